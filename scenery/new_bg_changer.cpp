#include "scenery/new_bg_changer.h"

#include "achievements/achievement_counter.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_rules.h"
#include "run/stage_tuning.h"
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
    // The tint fades the layers out and back in, showing the sky behind them while the pictures
    // change, rather than their colour to black and back: a skyline gone pitch black against a
    // bright sky for a second and a half read as a fault. The three channels move together; the
    // red one is the layers' opacity.
    const sky::Color c{1, 1, 1, Red};
    for (auto* r : {BG.get(), BG2.get(), BulidngBG1.get(), BulidngBG2.get(), BulidngBG3.get()})
        if (r) r->color = c;
}

void NewBGChanger::Update() {
    const float dt = sky::Time::deltaTime();
    // The move uses the speed and gate left by the previous frame.
    gameObject().Translate({-dt * movespeed * movespeed3, 0, 0});

    const auto* gm = GameManeger.get();
    const bool hard = gm && gm->HardMode;
    NormalSpeed = hard ? stage_tuning::kHardCity.normal : 0.f;
    FeverSpeed = hard ? stage_tuning::kHardCity.fever : 0.f;

    if (CanCountTime) CountTime += dt;
    else CountTime = 0;

    scenery_detail::StepTintFade(Red, Green, Blue, FadeIn, FadeOut, dt);

    play_rules::UpdateStartGate(movespeed3, GameStart, Countdown.get(), PauseSystem.get(),
                                play_rules::MissingPause::Running);
    if (auto* p = Player.get()) movespeed = play_rules::SpeedForFeverFlag(NormalSpeed, FeverSpeed, *p);

    if (CountTime >= kFadeInAfter) FadeIn = true;
    if (CountTime >= kChangeAfter) {
        ShowPictureSet();
        FadeIn = false;
        FadeOut = true;
    }
    if (CountTime >= kEndAfter) {
        CanCountTime = false;
        gameObject().SetActive(false);
    }
    ApplyTint();
}

void NewBGChanger::Reflect(sky::TypeBuilder<NewBGChanger>& t) {
    SKY_FIELDS(t,
        Easy, Normal, Hard, GameManeger, Player, Countdown, PauseSystem, AchievementCounter, BackGround1,
        BackGround2, BackGround3, BG, BG2, BulidngBG1, BulidngBG2, BulidngBG3, City1, City2, City3, Buliding1,
        Buliding2, Buliding3, CycleNumber, movespeed, movespeed3, NormalSpeed, FeverSpeed, GameStart,
        ChangeDelayTime, ChangeTime, CountTime, CanCountTime, Red, Green, Blue, FadeIn, FadeOut);
}

}  // namespace game
