// Obstacles on the game manager's Hard-mode clock: from 40 s on, one of seven kinds every 2 s.
#pragma once
#include "hazards/obstacle_kinds.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_fwd.h"

namespace game {

class NewHardModeSpawner2 : public sky::Component, public ObstacleKinds {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::GameManeger> GameManeger;
    bool GameStart = false;
    bool SpawnOK = false;
    bool SpawnOK2 = false;  // master switch
    float StartTime = 0;  // not used

    static constexpr float kReload = 2;

    NewHardModeSpawner2() : ObstacleKinds(kReload) {}

    void Update() override;

    static void Reflect(sky::TypeBuilder<NewHardModeSpawner2>& t);

private:
    int SpawnNumber = 0;
};

}  // namespace game
