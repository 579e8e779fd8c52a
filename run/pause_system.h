// Pause and the frame-counted 3-2-1-Go resume count. Pausing sets the global time scale to 0,
// so the resume count has to count frames rather than seconds.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_fwd.h"

namespace game {

class EnemySpawner;
class ObstacleSpawner;
class ObstacleSpawner2;

class PauseSystem : public sky::Component {
public:
    bool Paused = false;
    bool ResumeTimeStart = false;
    bool ResumeStart = false;
    bool ResumeStart2 = false;  // the release at the end of the resume count is still due
    bool ResumeStart3 = false;  // the per-frame step works only while this is set
    sky::ObjectRef Pause;       // the pause menu
    float ResumeTime = 0;       // frames left in the resume count
    float ResumeTimeCount = 0;
    sky::ObjectRef Count3;
    sky::ObjectRef Count2;
    sky::ObjectRef Count1;
    sky::ObjectRef CountGo;
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::EnemySpawner> EnemySpawner;
    sky::Ref<game::ObstacleSpawner> ObstacleSpawner;
    sky::Ref<game::ObstacleSpawner2> ObstacleSpawner2;

    static constexpr float kResumeFrames = 130;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void pausegame();
    void resumegame();

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<PauseSystem>& t);

private:
    void SetSpawning(bool on);
};

}  // namespace game
