/*
 * Shows the progress towards achievements 1 to 30 as a gauge and a percentage label each. Every
 * frame Update copies the counters out of the persistent system and hands each one, with its
 * threshold and unlocked flag, to one of two display rules: PartialGauge for totals that grow step
 * by step, YesNoGauge for those shown only as empty or full. The system alone decides what is
 * unlocked; this code just reads it.
 */
#include "achievements/achievement_menu_counter.h"

#include <cmath>
#include <string>

#include "achievements/achievement_system2.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

namespace {
using C = AchievementMenuCounter;
// Gauge of achievement n at entry n - 1. There is no entry for 31, which depends on the other
// thirty and has no counter of its own.
constexpr sky::Ref<sky::Image> C::* kGauges[30] = {
        &C::Achi1Gauge, &C::Achi2Gauge, &C::Achi3Gauge, &C::Achi4Gauge, &C::Achi5Gauge,
        &C::Achi6Gauge, &C::Achi7Gauge, &C::Achi8Gauge, &C::Achi9Gauge, &C::Achi10Gauge,
        &C::Achi11Gauge, &C::Achi12Gauge, &C::Achi13Gauge, &C::Achi14Gauge, &C::Achi15Gauge,
        &C::Achi16Gauge, &C::Achi17Gauge, &C::Achi18Gauge, &C::Achi19Gauge, &C::Achi20Gauge,
        &C::Achi21Gauge, &C::Achi22Gauge, &C::Achi23Gauge, &C::Achi24Gauge, &C::Achi25Gauge,
        &C::Achi26Gauge, &C::Achi27Gauge, &C::Achi28Gauge, &C::Achi29Gauge, &C::Achi30Gauge};
// Same order as kGauges, so that a gauge and its label belong to the same achievement.
constexpr sky::Ref<sky::Text> C::* kLabels[30] = {
        &C::Achi1GaugeText, &C::Achi2GaugeText, &C::Achi3GaugeText, &C::Achi4GaugeText,
        &C::Achi5GaugeText, &C::Achi6GaugeText, &C::Achi7GaugeText, &C::Achi8GaugeText,
        &C::Achi9GaugeText, &C::Achi10GaugeText, &C::Achi11GaugeText, &C::Achi12GaugeText,
        &C::Achi13GaugeText, &C::Achi14GaugeText, &C::Achi15GaugeText, &C::Achi16GaugeText,
        &C::Achi17GaugeText, &C::Achi18GaugeText, &C::Achi19GaugeText, &C::Achi20GaugeText,
        &C::Achi21GaugeText, &C::Achi22GaugeText, &C::Achi23GaugeText, &C::Achi24GaugeText,
        &C::Achi25GaugeText, &C::Achi26GaugeText, &C::Achi27GaugeText, &C::Achi28GaugeText,
        &C::Achi29GaugeText, &C::Achi30GaugeText};

// Half to even, spelled out so the label never depends on the floating-point rounding mode.
long RoundHalfEven(float v) {
    // Rounding down first keeps rest between 0 and 1 for negative values too.
    const float lower = std::floor(v);
    const float rest = v - lower;
    long n = static_cast<long>(lower);
    if (rest > 0.5f) return n + 1;
    if (rest < 0.5f) return n;
    // An exact half goes to the even neighbour: 12.5 stays at 12, while 37.5 becomes 38.
    return (n % 2 == 0) ? n : n + 1;
}
}  // namespace

void AchievementMenuCounter::Start() {
    // Inside this class the name means the field, which hides the type of the same name.
    play_rules::TakeFrom(AchievementSystem2, names::kAchievementSystem);
}

// n must lie in 1..30, as it is not checked here. The result is null when the scene reference is
// empty, so callers test it.
sky::Image* AchievementMenuCounter::Gauge(int n) const { return (this->*kGauges[n - 1]).get(); }
sky::Text* AchievementMenuCounter::Label(int n) const { return (this->*kLabels[n - 1]).get(); }

std::string AchievementMenuCounter::PercentLabel(float counter, float threshold) {
    // The threshold must not be zero. For example, 125 of 1000 gives 12.5 and the label "12%".
    const float percent = counter / threshold * 100.0f;
    return std::to_string(RoundHalfEven(percent)) + "%";
}

void AchievementMenuCounter::PartialGauge(int n, float counter, float threshold, bool unlocked) {
    // The counters hold whole numbers, so this means "below the threshold". Both the count and the
    // flag must agree before anything is drawn. In between, when the count has arrived but the
    // system's next pass has not yet set the flag, neither branch runs and the last display stays.
    if (counter <= threshold - 1 && !unlocked) {
        if (auto* g = Gauge(n)) g->fillAmount = counter / threshold;
        if (auto* l = Label(n)) l->text = PercentLabel(counter, threshold);
    }
    if (counter >= threshold && unlocked) {
        if (auto* g = Gauge(n)) g->fillAmount = 1;
        if (auto* l = Label(n)) l->text = "100%";
    }
}

void AchievementMenuCounter::YesNoGauge(int n, float counter, float threshold, bool unlocked) {
    // Counts between zero and the threshold match neither branch: 40 golden eggs of 85 leave the
    // gauge as it was instead of showing a part.
    if (counter <= 0 && !unlocked) {
        if (auto* g = Gauge(n)) g->fillAmount = 0;
        if (auto* l = Label(n)) l->text = "0%";
    }
    if (counter >= threshold && unlocked) {
        if (auto* g = Gauge(n)) g->fillAmount = 1;
        if (auto* l = Label(n)) l->text = "100%";
    }
}

void AchievementMenuCounter::Update() {
    auto* a = AchievementSystem2.get();
    if (!a) return;
    // The counts become floats so that dividing by a threshold keeps its fraction; with ints, 7 /
    // 25 would be 0.
    JumpCount = static_cast<float>(a->PlayerJumpCount);
    JumpCount2 = static_cast<float>(a->PlayerJumpCount2);
    SPCount = static_cast<float>(a->SPItemCount);
    Hitcount = static_cast<float>(a->PlayerHitCount);
    GoldenEggCount = static_cast<float>(a->GoldenEggCount);
    GoldenEggCount2 = static_cast<float>(a->GoldenEggCount2);
    LifeItemCount = static_cast<float>(a->LifeItemCount);
    NormalStageCount = static_cast<float>(a->NormalStageCount);
    HardStageCount = static_cast<float>(a->HardStageCount);
    HiddenStageCount = static_cast<float>(a->HiddenStageCount);
    DeathEnemyCount = static_cast<float>(a->DeathEnemyCount);

    // These thresholds must match the ones in AchievementSystem2::RunPass. If one were higher
    // here, a count between the two would already be unlocked yet still below this threshold, and
    // neither branch of PartialGauge would draw it.
    const float jumps[] = {100, 500, 1000, 5000, 10000};
    // One counter feeds several gauges. With 300 jumps, achievement 1 is full once unlocked, while
    // 2 to 5 show 60%, 30%, 6% and 3%.
    for (int i = 0; i < 5; ++i) PartialGauge(1 + i, JumpCount, jumps[i], a->Unlocked(1 + i));
    YesNoGauge(6, JumpCount2, 1, a->Unlocked(6));
    YesNoGauge(7, HiddenStageCount, 1, a->Unlocked(7));
    const float sp[] = {25, 50, 100, 1000};
    for (int i = 0; i < 4; ++i) PartialGauge(8 + i, SPCount, sp[i], a->Unlocked(8 + i));
    const float hits[] = {10, 30, 50, 100};
    for (int i = 0; i < 4; ++i) PartialGauge(12 + i, Hitcount, hits[i], a->Unlocked(12 + i));
    const float eggs[] = {25, 50, 100, 500, 1500};
    for (int i = 0; i < 5; ++i) PartialGauge(16 + i, GoldenEggCount, eggs[i], a->Unlocked(16 + i));
    YesNoGauge(21, NormalStageCount, 1, a->Unlocked(21));
    YesNoGauge(22, HardStageCount, 1, a->Unlocked(22));
    const float lives[] = {10, 20, 30, 50, 100, 300};
    for (int i = 0; i < 6; ++i) PartialGauge(23 + i, LifeItemCount, lives[i], a->Unlocked(23 + i));
    YesNoGauge(29, DeathEnemyCount, 1, a->Unlocked(29));
    // The system caps this count at its own threshold for achievement 30, so a larger number here
    // could never be reached and the gauge would never fill.
    YesNoGauge(30, GoldenEggCount2, 85, a->Unlocked(30));
}

void AchievementMenuCounter::Reflect(sky::TypeBuilder<AchievementMenuCounter>& t) {
    SKY_FIELDS(t,
        AchievementSystem2, JumpCount, JumpCount2, SPCount, Hitcount, GoldenEggCount, GoldenEggCount2,
        LifeItemCount, NormalStageCount, HardStageCount, HiddenStageCount, DeathEnemyCount, Achi1Gauge,
        Achi2Gauge, Achi3Gauge, Achi4Gauge, Achi5Gauge, Achi6Gauge, Achi7Gauge, Achi8Gauge, Achi9Gauge,
        Achi10Gauge, Achi11Gauge, Achi12Gauge, Achi13Gauge, Achi14Gauge, Achi15Gauge, Achi16Gauge, Achi17Gauge,
        Achi18Gauge, Achi19Gauge, Achi20Gauge, Achi21Gauge, Achi22Gauge, Achi23Gauge, Achi24Gauge, Achi25Gauge,
        Achi26Gauge, Achi27Gauge, Achi28Gauge, Achi29Gauge, Achi30Gauge, Achi1GaugeText, Achi2GaugeText,
        Achi3GaugeText, Achi4GaugeText, Achi5GaugeText, Achi6GaugeText, Achi7GaugeText, Achi8GaugeText,
        Achi9GaugeText, Achi10GaugeText, Achi11GaugeText, Achi12GaugeText, Achi13GaugeText, Achi14GaugeText,
        Achi15GaugeText, Achi16GaugeText, Achi17GaugeText, Achi18GaugeText, Achi19GaugeText, Achi20GaugeText,
        Achi21GaugeText, Achi22GaugeText, Achi23GaugeText, Achi24GaugeText, Achi25GaugeText, Achi26GaugeText,
        Achi27GaugeText, Achi28GaugeText, Achi29GaugeText, Achi30GaugeText);
}

}  // namespace game
