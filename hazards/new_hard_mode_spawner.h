// Enemies on the game manager's Hard-mode clock: from 10 s on, one every 1.5 s; deadly ones from
// 160 s.
#pragma once
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class Countdown;
class GameManeger;

class NewHardModeSpawner : public sky::Component {
public:
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::GameManeger> GameManeger;
    sky::TemplateRef Enemy1;
    sky::TemplateRef Enemy2;  // not used
    sky::TemplateRef DeathEnemy;
    bool SpawnOK = false;
    bool SpawnOK2 = false;  // master switch
    bool GameStart = false;
    bool A = false, B = false, C = false;  // phase flags; their starting values come from the scene
    float EnemySpawnDelay = 0;

    static constexpr float kReload = 1.5f;

    void Start() override;
    void Update() override;

    void SpawnEnemy1();
    void SpawnEnemy2();
    void SpawnEnemy3();

    static void Reflect(sky::TypeBuilder<NewHardModeSpawner>& t);

private:
    void Place(const sky::TemplateRef& t, float x);
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game
