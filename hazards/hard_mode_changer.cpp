/*
 * Scrolls a trigger object through the run and rewrites the game manager's mode flags when the
 * chicken touches it. Update reads the same flags back to choose the object's speeds, so the
 * manager is the state shared by contact and movement. Each frame moves first and works out gate
 * and speed afterwards, so a change in either shows one frame later.
 */
#include "hazards/hard_mode_changer.h"

#include "achievements/achievement_counter.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void HardModeChanger::Reflect(sky::TypeBuilder<HardModeChanger>& t) {
    using S = HardModeChanger;
    t.field("GameManeger", &S::GameManeger)
     .field("Countdown", &S::Countdown)
     .field("PauseSystem", &S::PauseSystem)
     .field("Player", &S::Player)
     .field("AchievementCounter", &S::AchievementCounter)
     .field("A", &S::A)
     .field("B", &S::B)
     .field("Presets", &S::Presets)
     .field("HardModeObjects", &S::HardModeObjects)
     .field("GameStart", &S::GameStart)
     .field("movespeed", &S::movespeed)
     .field("movespeed3", &S::movespeed3)
     .field("NormalSpeed", &S::NormalSpeed)
     .field("FeverSpeed", &S::FeverSpeed);
}

void HardModeChanger::Start() {
    AchievementCounter = play_rules::FindOn<game::AchievementCounter>(names::kAchievementCounter);
    // Both speeds stay at zero until Update finds the two mode flags set together.
    NormalSpeed = 0;
    FeverSpeed = 0;
}

void HardModeChanger::Update() {
    gameObject().Translate({-sky::Time::deltaTime() * movespeed * movespeed3, 0, 0});
    if (auto* gm = GameManeger.get()) {
        if (gm->HardMode && gm->HiddenMode) {
            NormalSpeed = 5;
            FeverSpeed = 15;
            play_rules::Show(HardModeObjects, true);
        }
        // With exactly one of the two flags set the speeds stay as they were.
        if (!gm->HardMode && !gm->HiddenMode) {
            NormalSpeed = 0;
            FeverSpeed = 0;
        }
    }
    play_rules::UpdateStartGate(movespeed3, GameStart, Countdown.get(), PauseSystem.get());
    // Without a player the last movespeed stays in force.
    if (auto* p = Player.get()) movespeed = play_rules::SpeedForFeverFlag(NormalSpeed, FeverSpeed, *p);
}

void HardModeChanger::RecordHardStage() {
    // Set, not added to, so repeated contacts still leave 1.
    if (auto* a = AchievementCounter.get()) a->HardStageCount = 1;
}

void HardModeChanger::OnTriggerEnter2D(sky::GameObject& other) {
    if (A && other.CompareTag("Player")) {
        RecordHardStage();
        if (auto* gm = GameManeger.get()) {
            gm->EasyMode = false;
            gm->NormalMode = false;
            gm->HardMode = true;
            gm->HiddenMode = false;
        }
    }
    // Tested after A, not instead of it: with both switches on, the hidden stage's flags are the
    // ones that remain.
    if (B && other.CompareTag("Player")) {
        RecordHardStage();
        if (auto* gm = GameManeger.get()) {
            gm->EasyMode = false;
            gm->NormalMode = false;
            gm->HardMode = false;
            gm->HiddenMode = true;
        }
    }
}

}  // namespace game
