// Hard-stage meteors on a clock of the spawner's own: four phases that drop faster and end with
// deadly meteors.
#pragma once
#include "hazards/fever_end_spawner.h"
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class HardModeSpawner3 : public FeverEndSpawner {
public:
    sky::TemplateRef ChickenMetror;
    sky::TemplateRef DeathMetror;
    bool ObstacleSpawnAble = false;  // start permission and fever-end permission at once
    bool ObstacleSpawnAble2 = false;
    bool ObstacleSpawnOK = false;
    float SpawnDelayFever = 5;
    float SpawnDelayFeverTime = 0;  // kept for the scenes; nothing reads it
    float SpawnDelay = 1;
    float ChangeTime = 0;

    static constexpr float kFeverReload = 5;

    void Start() override;
    void Update() override;

    void SpawnMetror();
    void SpawnMetror2();
    void SpawnMetror3();
    void SpawnMetror4();
    void SpawnMetror5();
    void SpawnMetror6();
    void SpawnMetror7();
    void SpawnMetror8();
    void SpawnMetror9();
    void SpawnMetror10();
    void SpawnMetror11();
    void SpawnMetror12();
    void DeathMetror1();
    void DeathMetror2();
    void DeathMetror3();
    void DeathMetror4();

    static void Reflect(sky::TypeBuilder<HardModeSpawner3>& t);

private:
    void Drop(const sky::TemplateRef& t, sky::Vec3 at, float reload);

    bool A = false, B = false, C = false, D = false;
    int SpawnNumber = 0;
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game
