// Meteors on the game manager's Hard-mode clock: from 100 s on, one every 3 s from one of three
// places; deadly ones from 160 s.
#pragma once
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"
#include "run/run_fwd.h"

namespace game {

class NewHardModeSpawner3 : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::Countdown> Countdown;
    sky::TemplateRef ChickenMetror;
    sky::TemplateRef DeathMetror;
    bool GameStart = false;
    bool SpawnOK = false;
    bool SpawnOK2 = false;  // master switch
    float SpawnDelay = 1;

    static constexpr float kReload = 3;

    void Start() override {}
    void Update() override;

    void SpawnMetror();
    void SpawnMetror2();
    void SpawnMetror3();
    void SpawnMetror4();

    static void Reflect(sky::TypeBuilder<NewHardModeSpawner3>& t);

private:
    void Drop(sky::Vec3 at);

    bool A = false;  // meteors
    bool B = false;  // deadly meteors
    int SpawnNumber = 0;
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game
