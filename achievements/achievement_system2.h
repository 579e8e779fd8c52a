// The persistent holder of the play counters and of the 31 unlocked flags. One instance lives
// for the whole application; every half second of game time its routine "Achievements" tests
// the counters against the thresholds, sets the flags and reports them to the games service.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace game {

class AchievementSystem2 : public sky::Component {
public:
    // The surviving instance (one per engine); reads empty once its object is gone.
    static inline const sky::SingleInstance<AchievementSystem2> Instance;

    int PlayerHitCount = 0;
    int PlayerJumpCount = 0;
    int PlayerJumpCount2 = 0;
    bool GameStartCheck = false;
    int HiddenStageCount = 0;
    int NormalStageCount = 0;
    int HardStageCount = 0;
    int SPItemCount = 0;
    int GoldenEggCount = 0;
    int GoldenEggCount2 = 0;
    int LifeItemCount = 0;
    int DeathEnemyCount = 0;
    int SavedPlayerHitCount = 0;
    int SavedPlayerJumpCount = 0;
    int SavedPlayerJumpCount2 = 0;
    int SavedHiddenStageCount = 0;
    int SavedSPItemCount = 0;

    bool Achievement1 = false, Achievement2 = false, Achievement3 = false, Achievement4 = false,
         Achievement5 = false, Achievement6 = false, Achievement7 = false, Achievement8 = false,
         Achievement9 = false, Achievement10 = false, Achievement11 = false, Achievement12 = false,
         Achievement13 = false, Achievement14 = false, Achievement15 = false, Achievement16 = false,
         Achievement17 = false, Achievement18 = false, Achievement19 = false, Achievement20 = false,
         Achievement21 = false, Achievement22 = false, Achievement23 = false, Achievement24 = false,
         Achievement25 = false, Achievement26 = false, Achievement27 = false, Achievement28 = false,
         Achievement29 = false, Achievement30 = false, Achievement31 = false;

    AchievementSystem2() = default;

    void Awake() override;
    void Start() override;

    void Load();
    void Save();

    // The routine: one pass half a second from now, which starts the next.
    sky::Routine Achievements();

    // Flag of achievement n (1..31); false for any other n.
    bool Unlocked(int n) const;

    static void Reflect(sky::TypeBuilder<AchievementSystem2>& t);

private:
    void RunPass();
    void Unlock(int n);
    bool* Flag(int n);
};

}  // namespace game
