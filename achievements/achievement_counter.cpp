#include "achievements/achievement_counter.h"

#include "achievements/achievement_system2.h"
#include "platform/settings.h"
#include "player/player.h"

namespace game {

namespace {
constexpr int kGoldenEggRunTop = 85;  // achievement 30: golden eggs within one run

template <class T>
sky::Ref<T> FindOn(const char* objectName) {
    if (sky::GameObject* o = sky::Objects::Find(objectName).get()) return o->GetRef<T>();
    return {};
}
}  // namespace

void AchievementCounter::Awake() { Load(); }

void AchievementCounter::Start() {
    Player = FindOn<game::Player>("Player Character");
    Achieve = FindOn<AchievementSystem2>("Achievement System");
    JumpPushCount = -1;
    auto* a = Achieve.get();
    GoldenEggCount2 = (a && a->Achievement30) ? kGoldenEggRunTop : 0;
}

void AchievementCounter::Update() {
    if (auto* a = Achieve.get()) {
        a->PlayerHitCount = PlayerHitCount;
        a->PlayerJumpCount = PlayerJumpCount;
        a->PlayerJumpCount2 = PlayerJumpCount2;
        a->HiddenStageCount = HiddenStageCount;
        a->NormalStageCount = NormalStageCount;
        a->HardStageCount = HardStageCount;
        a->SPItemCount = SPItemCount;
        a->LifeItemCount = LifeItemCount;
        a->GoldenEggCount = GoldenEggCount;
        a->GoldenEggCount2 = GoldenEggCount2;
        a->DeathEnemyCount = DeathEnemyCount;
    }
    if (auto* p = Player.get()) {
        if (p->life <= 0 && !p->ButtonPushed) JumpPushCount = 1;
        if (p->ButtonPushed && (p->life <= 0 || p->life >= 1)) JumpPushCount = 0;
    }
    if (JumpPushCount >= 1) {
        PlayerJumpCount2 += 1;
        JumpPushCount = 1;
    }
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

void AchievementCounter::Load() {
    using sky::Settings::GetInt;
    PlayerJumpCount = GetInt("JumpCountA", PlayerJumpCount);
    PlayerJumpCount2 = GetInt("JumpCountB", PlayerJumpCount2);
    SPItemCount = GetInt("SPItemCount", SPItemCount);
    LifeItemCount = GetInt("LifeItemCount", LifeItemCount);
    HiddenStageCount = GetInt("HiddenStageCount", HiddenStageCount);
    GoldenEggCount = GetInt("GoldenEggCount", GoldenEggCount);
    NormalStageCount = GetInt("NormalStageCount", NormalStageCount);
    HardStageCount = GetInt("HardStageCount", HardStageCount);
    PlayerHitCount = GetInt("HitCount", PlayerHitCount);
    DeathEnemyCount = GetInt("DeathEnemyCount", DeathEnemyCount);
    GoldenEggCount2 = GetInt("GoldenEggCount2", GoldenEggCount2);
}

void AchievementCounter::Save() {
    using sky::Settings::RaiseInt;
    sky::Settings::Batch batch;  // all of a run's totals or none of them
    // The counter and AchievementSystem2 both write these keys, one of them with values the
    // achievement pass has capped: the store keeps the higher of what it holds and what is
    // written, so a total never goes down, whichever of them saves last.
    RaiseInt("JumpCountA", PlayerJumpCount);
    RaiseInt("JumpCountB", PlayerJumpCount2);
    RaiseInt("SPItemCount", SPItemCount);
    RaiseInt("LifeItemCount", LifeItemCount);
    RaiseInt("HiddenStageCount", HiddenStageCount);
    RaiseInt("GoldenEggCount", GoldenEggCount);
    RaiseInt("NormalStageCount", NormalStageCount);
    RaiseInt("HardStageCount", HardStageCount);
    RaiseInt("HitCount", PlayerHitCount);
    RaiseInt("DeathEnemyCount", DeathEnemyCount);
    // Only a full run of golden eggs is worth keeping; a poorer run leaves an earlier 85 alone.
    if (GoldenEggCount2 >= kGoldenEggRunTop) RaiseInt("GoldenEggCount2", GoldenEggCount2);
}

void AchievementCounter::Reflect(sky::TypeBuilder<AchievementCounter>& t) {
    using C = AchievementCounter;
    t.field("Player", &C::Player)
     .field("Achieve", &C::Achieve)
     .field("PlayerHitCount", &C::PlayerHitCount)
     .field("PlayerJumpCount", &C::PlayerJumpCount)
     .field("PlayerJumpCount2", &C::PlayerJumpCount2)
     .field("JumpPushCount", &C::JumpPushCount)
     .field("HiddenStageCount", &C::HiddenStageCount)
     .field("NormalStageCount", &C::NormalStageCount)
     .field("HardStageCount", &C::HardStageCount)
     .field("SPItemCount", &C::SPItemCount)
     .field("GoldenEggCount", &C::GoldenEggCount)
     .field("GoldenEggCount2", &C::GoldenEggCount2)
     .field("LifeItemCount", &C::LifeItemCount)
     .field("DeathEnemyCount", &C::DeathEnemyCount)
     .op("Load", &C::Load)
     .op("Save", &C::Save);
}

}  // namespace game
