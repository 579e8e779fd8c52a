/*
 * Turns play counters into unlocked achievements. Start launches a routine that waits, runs one
 * pass and starts its own successor, so the checks go on for as long as routines run. A pass
 * compares each counter with its thresholds, and Unlock sets the flag and reports it to the games
 * service. Nothing in the pass clears a flag, so a counter that falls again does not lock an
 * achievement.
 */
#include "achievements/achievement_system2.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "achievements/stored_counters.h"
#include "platform/games_service.h"

namespace game {

namespace {
constexpr int kCount = 31;
constexpr float kPassSeconds = 0.5f;
}  // namespace

void AchievementSystem2::Awake() {
    Load();
    Instance.Claim(*this);
}

void AchievementSystem2::Start() {
    Load();
    StartCoroutine(Achievements());
}

sky::Routine AchievementSystem2::Achievements() {
    co_await sky::WaitForSeconds{kPassSeconds};
    RunPass();
    // Reached even when RunPass returns early, since that return leaves only the pass.
    StartCoroutine(Achievements());
}

bool* AchievementSystem2::Flag(int n) {
    bool* flags[kCount] = {
        &Achievement1,  &Achievement2,  &Achievement3,  &Achievement4,  &Achievement5,
        &Achievement6,  &Achievement7,  &Achievement8,  &Achievement9,  &Achievement10,
        &Achievement11, &Achievement12, &Achievement13, &Achievement14, &Achievement15,
        &Achievement16, &Achievement17, &Achievement18, &Achievement19, &Achievement20,
        &Achievement21, &Achievement22, &Achievement23, &Achievement24, &Achievement25,
        &Achievement26, &Achievement27, &Achievement28, &Achievement29, &Achievement30,
        &Achievement31};
    // Numbers outside 1..31 give null, which Unlock and Unlocked both test before use.
    return (n >= 1 && n <= kCount) ? flags[n - 1] : nullptr;
}

bool AchievementSystem2::Unlocked(int n) const {
    // The cast only lets a const method share Flag's table; nothing is written through the
    // pointer.
    const bool* f = const_cast<AchievementSystem2*>(this)->Flag(n);
    return f && *f;
}

void AchievementSystem2::Unlock(int n) {
    // Runs again on every pass while the counter stays at its threshold, so setting the flag and
    // sending the report are both repeated.
    if (bool* f = Flag(n)) *f = true;
    // The identifiers come from the build configuration; a short list only loses the report.
    auto& service = sky::GamesService::Get();
    const auto& ids = service.AchievementIds();
    if (n >= 1 && n <= static_cast<int>(ids.size())) service.ReportProgress(ids[n - 1], 100.0, {});
}

void AchievementSystem2::RunPass() {
    // Handles one counter with several rising thresholds, numbered upwards from first. An item
    // count of 60 against 25, 50, 100, 1000 unlocks 8 and 9 and stops at 100; a count of 1200
    // unlocks 8 to 11 and is cut to 1000. The counter comes by reference, so the cut reaches the
    // field.
    auto chain = [this](int& counter, int first, std::initializer_list<int> thresholds) {
        int n = first;
        // Needs at least one threshold, because it reads the last element.
        const int top = *(thresholds.end() - 1);
        for (int t : thresholds) {
            if (counter < t) return;  // the thresholds rise: nothing further can pass
            if (t == top) counter = top;
            Unlock(n++);
        }
    };
    // One threshold, one achievement; hold decides whether a higher count is cut back to the
    // threshold.
    auto single = [this](int& counter, int threshold, int n, bool hold) {
        if (counter < threshold) return;
        if (hold) counter = threshold;
        Unlock(n);
    };

    // Each chain uses as many consecutive numbers as it has thresholds, here 1 to 5. Adding a
    // threshold would run into the next line's achievement.
    chain(PlayerJumpCount, 1, {100, 500, 1000, 5000, 10000});
    single(PlayerJumpCount2, 1, 6, false);
    single(HiddenStageCount, 1, 7, true);
    chain(SPItemCount, 8, {25, 50, 100, 1000});
    chain(PlayerHitCount, 12, {10, 30, 50, 100});
    chain(GoldenEggCount, 16, {25, 50, 100, 500, 1500});
    single(NormalStageCount, 1, 21, true);
    single(HardStageCount, 1, 22, true);
    chain(LifeItemCount, 23, {10, 20, 30, 50, 100, 300});
    single(DeathEnemyCount, 1, 29, true);
    single(GoldenEggCount2, kGoldenEggRunTop, 30, true);

    // The last achievement needs all thirty others. It is tested after the counters, so the pass
    // that unlocks the thirtieth also unlocks this one.
    for (int n = 1; n <= 30; ++n)
        if (!*Flag(n)) return;
    Unlock(31);
}

void AchievementSystem2::Load() { LoadStoredCounters(*this); }

void AchievementSystem2::Save() { SaveStoredCounters(*this); }

void AchievementSystem2::Reflect(sky::TypeBuilder<AchievementSystem2>& t) {
    SKY_FIELDS(t,
        PlayerHitCount, PlayerJumpCount, PlayerJumpCount2, GameStartCheck, HiddenStageCount, NormalStageCount,
        HardStageCount, SPItemCount, GoldenEggCount, GoldenEggCount2, LifeItemCount, DeathEnemyCount,
        SavedPlayerHitCount, SavedPlayerJumpCount, SavedPlayerJumpCount2, SavedHiddenStageCount,
        SavedSPItemCount, Achievement1, Achievement2, Achievement3, Achievement4, Achievement5, Achievement6,
        Achievement7, Achievement8, Achievement9, Achievement10, Achievement11, Achievement12, Achievement13,
        Achievement14, Achievement15, Achievement16, Achievement17, Achievement18, Achievement19, Achievement20,
        Achievement21, Achievement22, Achievement23, Achievement24, Achievement25, Achievement26, Achievement27,
        Achievement28, Achievement29, Achievement30, Achievement31);
    SKY_OPS(t, Load, Save);
}

}  // namespace game
