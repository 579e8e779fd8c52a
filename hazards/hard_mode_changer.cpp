/*
 * Scrolls an object whose speed depends on the hard and hidden flags, and switches those flags
 * when the player enters its trigger. Update moves with the previous frame's speed and gate, then
 * picks new speeds from the flags. A and B choose which stage the trigger selects.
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
#include "run/stage_tuning.h"

namespace game {

void HardModeChanger::Reflect(sky::TypeBuilder<HardModeChanger>& t) {
    SKY_FIELDS(t,
        GameManeger, Countdown, PauseSystem, Player, AchievementCounter, A, B, Presets, HardModeObjects,
        GameStart, movespeed, movespeed3, NormalSpeed, FeverSpeed);
}

void HardModeChanger::Start() {
    AchievementCounter = play_rules::FindOn<game::AchievementCounter>(names::kAchievementCounter);
    NormalSpeed = 0;
    FeverSpeed = 0;
}

void HardModeChanger::Update() {
    gameObject().Translate({-sky::Time::deltaTime() * movespeed * movespeed3, 0, 0});
    if (auto* gm = GameManeger.get()) {
        if (gm->HardMode && gm->HiddenMode) {
            NormalSpeed = stage_tuning::kHardCity.normal;
            FeverSpeed = stage_tuning::kHardCity.fever;
            // Runs again every frame while both flags are set, not just once on the change.
            play_rules::Show(HardModeObjects, true);
        }
        // With exactly one of the two flags set the speeds stay as they were.
        if (!gm->HardMode && !gm->HiddenMode) {
            NormalSpeed = 0;
            FeverSpeed = 0;
        }
    }
    play_rules::UpdateStartGate(movespeed3, GameStart, Countdown.get(), PauseSystem.get());
    if (auto* p = Player.get()) movespeed = play_rules::SpeedForFeverFlag(NormalSpeed, FeverSpeed, *p);
}

void HardModeChanger::RecordHardStage() {
    // Sets 1 instead of adding, so entering again records nothing more.
    if (auto* a = AchievementCounter.get()) a->HardStageCount = 1;
}

// The two tests are independent: with A and B both set, B runs last and the hidden stage wins. The
// achievement is recorded even when there is no game manager to switch.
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
