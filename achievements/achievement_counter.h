// The play scene's counter of what the player does in a run (jumps, hits, items, golden eggs,
// stages reached). It starts from the stored totals, is counted up by the chicken's controller
// and contact handling, mirrors every value into the persistent AchievementSystem2 each frame,
// and writes the totals back when the run is left.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class AchievementSystem2;

class AchievementCounter : public sky::Component {
public:
    sky::Ref<game::Player> Player;               // found on "Player Character" at start
    sky::Ref<game::AchievementSystem2> Achieve;  // found on "Achievement System" at start
    int PlayerHitCount = 0;
    int PlayerJumpCount = 0;
    int PlayerJumpCount2 = 0;  // 1 once a run was lost without touching the jump button
    int JumpPushCount = 0;     // -1 run started, 0 button touched, 1 lost untouched
    int HiddenStageCount = 0;
    int NormalStageCount = 0;
    int HardStageCount = 0;
    int SPItemCount = 0;
    int GoldenEggCount = 0;
    int GoldenEggCount2 = 0;  // golden eggs of this run, capped at 85
    int LifeItemCount = 0;
    int DeathEnemyCount = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Closing the window or being sent to the background mid-run must not lose the run.
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

    void Load();
    void Save();

    static void Reflect(sky::TypeBuilder<AchievementCounter>& t);
};

}  // namespace game
