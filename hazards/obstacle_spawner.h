// Places buildings far ahead, one every 10 seconds once a minute has passed. Each kind has its own
// stock of copies and its own slots; a placement also takes back the copies of its kind that have
// gone past x = 20.
#pragma once
#include <array>
#include <vector>

#include "hazards/fever_end_spawner.h"
#include "pickups/memory_pool.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class ObstacleSpawner : public ObstacleSpawnerBase {
public:
    // SpawnOK, the start permission, is also cleared and set by the pause system.
    std::vector<sky::ObjectRef> Buliding1, Buliding2, Buliding3, Buliding4, Buliding5, Buliding6,
        Buliding7, Buliding8;
    sky::TemplateRef Bulid1, Bulid2, Bulid3, Bulid4, Bulid5, Bulid6, Bulid7, Bulid8;
    int Buliding1MaxPool = 0, Buliding2MaxPool = 0, Buliding3MaxPool = 0, Buliding4MaxPool = 0,
        Buliding5MaxPool = 0, Buliding6MaxPool = 0, Buliding7MaxPool = 0, Buliding8MaxPool = 0;
    float SpawnDelay = 10;
    float SpawnStartTime = 0;

    static constexpr float kReload = 10;
    static constexpr float kStartWait = 60;
    static constexpr sky::Vec3 kPlace{135, -9, 2};
    static constexpr float kTakeBackX = 20;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    void SpawnObstacle1();
    void SpawnObstacle2();
    void SpawnObstacle3();
    void SpawnObstacle4();
    void SpawnObstacle5();
    void SpawnObstacle6();
    void SpawnObstacle7();
    void SpawnObstacle8();

    static void Reflect(sky::TypeBuilder<ObstacleSpawner>& t);

private:
    void Place(int kind);  // 0-based kind
    std::vector<sky::ObjectRef>& Slots(int kind);
    int MaxPool(int kind) const;
    const sky::TemplateRef& Template(int kind) const;

    // One stock per kind, so every placement operation puts out its own building.
    std::array<MemoryPool, 8> Mpool;
};

}  // namespace game
