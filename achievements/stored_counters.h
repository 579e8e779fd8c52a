// The play counters that AchievementCounter (the run's count) and AchievementSystem2 (the
// persistent holder) both keep, each with the settings key it is stored under: one table for
// both classes' Load and Save and for the counter's copy of its values into the holder. The two
// classes name these fields alike, so the table is written once, for either class.
#pragma once
#include <array>
#include <cstddef>

#include "platform/settings.h"

namespace game {

// Golden eggs within one run: achievement 30 asks for this many, and a run's count is only
// worth keeping once it got there.
inline constexpr int kGoldenEggRunTop = 85;

template <class C>
struct StoredCounter {
    const char* key;
    int C::*field;
    bool fullRunOnly;  // saved only once it reaches kGoldenEggRunTop
};

template <class C>
inline constexpr std::array<StoredCounter<C>, 11> kStoredCounters = {{
    {"JumpCountA", &C::PlayerJumpCount, false},
    {"JumpCountB", &C::PlayerJumpCount2, false},
    {"SPItemCount", &C::SPItemCount, false},
    {"LifeItemCount", &C::LifeItemCount, false},
    {"HiddenStageCount", &C::HiddenStageCount, false},
    {"GoldenEggCount", &C::GoldenEggCount, false},
    {"NormalStageCount", &C::NormalStageCount, false},
    {"HardStageCount", &C::HardStageCount, false},
    {"HitCount", &C::PlayerHitCount, false},
    {"DeathEnemyCount", &C::DeathEnemyCount, false},
    {"GoldenEggCount2", &C::GoldenEggCount2, true},
}};

// Every counter from the store; a key the store lacks leaves the counter as it is.
template <class C>
void LoadStoredCounters(C& c) {
    for (const auto& s : kStoredCounters<C>) c.*s.field = sky::Settings::GetInt(s.key, c.*s.field);
}

// Every counter to the store, in one transaction: all of them or none. The counter and the
// holder both write these keys, one of them with values the achievement pass has capped; the
// store keeps the higher of what it holds and what is written, so a total never goes down,
// whichever of them saves last. Only a full run of golden eggs is kept; a poorer run leaves an
// earlier 85 alone.
template <class C>
void SaveStoredCounters(const C& c) {
    sky::Settings::Batch batch;
    for (const auto& s : kStoredCounters<C>)
        if (!s.fullRunOnly || c.*s.field >= kGoldenEggRunTop) sky::Settings::RaiseInt(s.key, c.*s.field);
}

// Every counter of `from` into the same counter of `to`.
template <class From, class To>
void CopyStoredCounters(const From& from, To& to) {
    for (std::size_t i = 0; i < kStoredCounters<From>.size(); ++i)
        to.*kStoredCounters<To>[i].field = from.*kStoredCounters<From>[i].field;
}

}  // namespace game
