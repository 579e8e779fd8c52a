// Hard-stage meteors on a clock of the spawner's own: four phases that drop faster and end with
// deadly meteors.
#pragma once
#include "hazards/fever_end_spawner.h"
#include "platform/reflect.h"

namespace game {

class HardModeSpawner3 : public MeteorSpawnerBase {
public:
    sky::TemplateRef DeathMetror;
    float ChangeTime = 0;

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
    bool A = false, B = false, C = false, D = false;
    int SpawnNumber = 0;
};

}  // namespace game
