/*
 * Runs a stage gate that, when the player touches it, switches the mode and starts a timed change
 * of scenery. The contact sets the mode flags and lets CountTime run; Update then compares that
 * clock with three limits to start the fade, swap the pictures and fade back, and switch the
 * object off. The fade flags carry the phase from one frame's checks to the next frame's tint
 * step.
 */
#include "scenery/new_bg_changer.h"

#include "achievements/achievement_counter.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_rules.h"
#include "scenery/tint_fade.h"

namespace game {

void NewBGChanger::Start() {
    AchievementCounter = play_rules::FindOn<game::AchievementCounter>(names::kAchievementCounter);
    Red = Green = Blue = 1;
    ChangeDelayTime = 1.5f;
    ChangeTime = 0;
}

void NewBGChanger::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    // Writes all three flags together so that one mode is left on; MusicManager picks no new stage
    // tune while two of them are set. HiddenMode is not touched.
    auto setModes = [this](bool easy, bool normal, bool hard) {
        if (auto* gm = GameManeger.get()) {
            gm->EasyMode = easy;
            gm->NormalMode = normal;
            gm->HardMode = hard;
        }
    };
    // Normal and Hard are tested separately: with both set, CycleNumber rises by 2 and the Hard
    // flags, written last, stand.
    if (Normal) {
        // The count picks the picture set: a gate whose CycleNumber is 1 goes to 2 and will show
        // City2 and Buliding2.
        CycleNumber += 1;
        if (auto* a = AchievementCounter.get()) a->NormalStageCount = 1;
        CanCountTime = true;
        setModes(false, true, false);
    }
    if (Hard) {
        CycleNumber += 1;
        if (auto* a = AchievementCounter.get()) a->HardStageCount = 1;
        CanCountTime = true;
        setModes(false, false, true);
    }
}

void NewBGChanger::ShowPictureSet() {
    // Both pointers are set in each case that reaches the loops, since the default case returns,
    // so they are not null when read below.
    const std::string* city = nullptr;
    const std::string* building = nullptr;
    switch (CycleNumber) {
        case 0:
        case 1: city = &City1; building = &Buliding1; break;
        case 2: city = &City2; building = &Buliding2; break;
        case 3: city = &City3; building = &Buliding3; break;
        default: return;  // past the last set nothing changes
    }
    for (auto* r : {BG.get(), BG2.get()})
        if (r) r->sprite = *city;
    for (auto* r : {BulidngBG1.get(), BulidngBG2.get(), BulidngBG3.get()})
        if (r) r->sprite = *building;
}

void NewBGChanger::ApplyTint() {
    // Alpha stays 1, so the fade changes the brightness of the pictures and not their opacity.
    const sky::Color c{Red, Green, Blue, 1};
    for (auto* r : {BG.get(), BG2.get(), BulidngBG1.get(), BulidngBG2.get(), BulidngBG3.get()})
        if (r) r->color = c;
}

void NewBGChanger::Update() {
    const float dt = sky::Time::deltaTime();
    // The move uses the speed and gate left by the previous frame.
    gameObject().Translate({-dt * movespeed * movespeed3, 0, 0});

    const auto* gm = GameManeger.get();
    const bool hard = gm && gm->HardMode;
    // Worked out anew each frame, so a switch to Hard mode takes effect without a restart, and
    // values set from outside are overwritten. Without a game manager both speeds are 0.
    NormalSpeed = hard ? kHardNormalSpeed : 0.f;
    FeverSpeed = hard ? kHardFeverSpeed : 0.f;

    // The clock stands at 0 until a contact sets CanCountTime, so none of the timed steps can
    // begin early through time already passed.
    if (CanCountTime) CountTime += dt;
    else CountTime = 0;

    scenery_detail::StepTintFade(Red, Green, Blue, FadeIn, FadeOut, dt);

    play_rules::UpdateStartGate(movespeed3, GameStart, Countdown.get(), PauseSystem.get(),
                                play_rules::MissingPause::Running);
    // Without a player the last speed is kept.
    if (auto* p = Player.get()) movespeed = play_rules::SpeedForFeverFlag(NormalSpeed, FeverSpeed, *p);

    // CountTime only grows during the change, so a limit once passed stays passed. After
    // kChangeAfter, FadeIn is raised here and cleared below in each frame, and the next tint step
    // sees only FadeOut.
    if (CountTime >= kFadeInAfter) FadeIn = true;
    if (CountTime >= kChangeAfter) {
        // Repeated in each frame from here to the end; CycleNumber picks the same set again, so
        // the repeats change nothing.
        ShowPictureSet();
        FadeIn = false;
        FadeOut = true;
    }
    if (CountTime >= kEndAfter) {
        CanCountTime = false;
        // The rest of this call still runs, so ApplyTint writes the tint once more, and the
        // renderers are left with that colour when this object's updates stop.
        gameObject().SetActive(false);
    }
    ApplyTint();
}

void NewBGChanger::Reflect(sky::TypeBuilder<NewBGChanger>& t) {
    t.field("Easy", &NewBGChanger::Easy)
     .field("Normal", &NewBGChanger::Normal)
     .field("Hard", &NewBGChanger::Hard)
     .field("GameManeger", &NewBGChanger::GameManeger)
     .field("Player", &NewBGChanger::Player)
     .field("Countdown", &NewBGChanger::Countdown)
     .field("PauseSystem", &NewBGChanger::PauseSystem)
     .field("AchievementCounter", &NewBGChanger::AchievementCounter)
     .field("BackGround1", &NewBGChanger::BackGround1)
     .field("BackGround2", &NewBGChanger::BackGround2)
     .field("BackGround3", &NewBGChanger::BackGround3)
     .field("BG", &NewBGChanger::BG)
     .field("BG2", &NewBGChanger::BG2)
     .field("BulidngBG1", &NewBGChanger::BulidngBG1)
     .field("BulidngBG2", &NewBGChanger::BulidngBG2)
     .field("BulidngBG3", &NewBGChanger::BulidngBG3)
     .field("City1", &NewBGChanger::City1)
     .field("City2", &NewBGChanger::City2)
     .field("City3", &NewBGChanger::City3)
     .field("Buliding1", &NewBGChanger::Buliding1)
     .field("Buliding2", &NewBGChanger::Buliding2)
     .field("Buliding3", &NewBGChanger::Buliding3)
     .field("CycleNumber", &NewBGChanger::CycleNumber)
     .field("movespeed", &NewBGChanger::movespeed)
     .field("movespeed3", &NewBGChanger::movespeed3)
     .field("NormalSpeed", &NewBGChanger::NormalSpeed)
     .field("FeverSpeed", &NewBGChanger::FeverSpeed)
     .field("GameStart", &NewBGChanger::GameStart)
     .field("ChangeDelayTime", &NewBGChanger::ChangeDelayTime)
     .field("ChangeTime", &NewBGChanger::ChangeTime)
     .field("CountTime", &NewBGChanger::CountTime)
     .field("CanCountTime", &NewBGChanger::CanCountTime)
     .field("Red", &NewBGChanger::Red)
     .field("Green", &NewBGChanger::Green)
     .field("Blue", &NewBGChanger::Blue)
     .field("FadeIn", &NewBGChanger::FadeIn)
     .field("FadeOut", &NewBGChanger::FadeOut);
}

}  // namespace game
