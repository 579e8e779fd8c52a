/*
 * Follows what a single run achieves and carries the totals between storage, this component and
 * the persistent system. Awake loads the totals before Start sets the per-run values, and that
 * order matters. Each Update first passes the counters on to the system, then works out whether
 * the run was lost without the jump button, so a change made here reaches the system one frame
 * later.
 */
#include "achievements/achievement_counter.h"

#include "achievements/achievement_system2.h"
#include "achievements/stored_counters.h"
#include "player/player.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void AchievementCounter::Awake() { Load(); }

void AchievementCounter::Start() {
    Player = play_rules::FindOn<game::Player>(names::kPlayerCharacter);
    Achieve = play_rules::FindOn<AchievementSystem2>(names::kAchievementSystem);
    JumpPushCount = -1;
    auto* a = Achieve.get();
    // Replaces whatever Load brought in: the run's egg count begins at 0, or at the cap once
    // achievement 30 is unlocked.
    GoldenEggCount2 = (a && a->Achievement30) ? kGoldenEggRunTop : 0;
}

void AchievementCounter::Update() {
    if (auto* a = Achieve.get()) CopyStoredCounters(*this, *a);
    if (auto* p = Player.get()) {
        if (p->life <= 0 && !p->ButtonPushed) JumpPushCount = 1;
        if (p->ButtonPushed && (p->life <= 0 || p->life >= 1)) JumpPushCount = 0;
    }
    if (JumpPushCount >= 1) {
        PlayerJumpCount2 += 1;
        JumpPushCount = 1;
    }
    // JumpPushCount can stay at 1 for many frames and the block above adds one each time, so this
    // brings 1 + 1 back to 1.
    if (PlayerJumpCount2 >= 1) PlayerJumpCount2 = 1;
    if (GoldenEggCount2 >= kGoldenEggRunTop) GoldenEggCount2 = kGoldenEggRunTop;
}

void AchievementCounter::OnApplicationQuit() {
    Save();
    if (auto* a = Achieve.get()) a->Save();
}

void AchievementCounter::OnApplicationPause(bool paused) {
    if (!paused) return;
    Save();
    if (auto* a = Achieve.get()) a->Save();
}

void AchievementCounter::Load() { LoadStoredCounters(*this); }

void AchievementCounter::Save() { SaveStoredCounters(*this); }

void AchievementCounter::Reflect(sky::TypeBuilder<AchievementCounter>& t) {
    SKY_FIELDS(t,
        Player, Achieve, PlayerHitCount, PlayerJumpCount, PlayerJumpCount2, JumpPushCount, HiddenStageCount,
        NormalStageCount, HardStageCount, SPItemCount, GoldenEggCount, GoldenEggCount2, LifeItemCount,
        DeathEnemyCount);
    SKY_OPS(t, Load, Save);
}

}  // namespace game
