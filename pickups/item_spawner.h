// Places score eggs, life items and SP items ahead of the chicken on three timers, once the
// start count is over. Every item comes from a stock made at set-up; nothing is created or
// destroyed during play.
#pragma once
#include <vector>

#include "pickups/memory_pool.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"
#include "run/run_fwd.h"

namespace game {

class ItemSpawner : public sky::Component {
public:
    sky::Ref<game::Player> Player;          // found on "Player Character"
    sky::Ref<game::Countdown> Countdown;    // found on "Countdown System"
    sky::Ref<game::GameManeger> GameManeger;  // scene; its HardModeTime picks the SP range
    float MinY = 0;
    float MaxY = 0;
    bool HiddenStage = false;
    bool GameStart = false;
    sky::TemplateRef ScoreItem1;
    sky::TemplateRef ScoreItem2;
    sky::TemplateRef LifeItem;
    sky::TemplateRef SPItem;
    // The items of each kind that are out; an empty slot holds nothing (or a destroyed copy).
    std::vector<sky::ObjectRef> Score1Array;
    std::vector<sky::ObjectRef> Score2Array;
    std::vector<sky::ObjectRef> LifeArray;
    std::vector<sky::ObjectRef> SPArray;
    int Score1MaxPool = 0;
    int Score2MaxPool = 0;
    int LifeMaxPool = 0;
    int SPMaxPool = 0;
    bool CanSpawnItem = false;   // the start count is over
    bool CanSpawnItem2 = false;  // master switch from the scene
    bool Score1 = false;
    bool Score2 = false;
    bool Life = false;
    bool SP = false;
    float ItemSpawnDelay = 0;   // shared by both score-egg kinds
    float ItemSpawnDelay2 = 0;  // life items
    float ItemSpawnDelay3 = 0;  // SP items
    float SpawnDelay = 0;
    float SpawnDelay2 = 0;
    float SpawnDelay3 = 0;
    // One stock per kind, so each spawn places its own kind: Mpool score egg 1, Mpool2 score
    // egg 2, Mpool3 life items, Mpool4 SP items.
    MemoryPool Mpool;
    MemoryPool Mpool2;
    MemoryPool Mpool3;
    MemoryPool Mpool4;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    void Score1Spawn();
    void Score2Spawn();
    void HPSpawn();
    void SPSpawn();

    static void Reflect(sky::TypeBuilder<ItemSpawner>& t);

private:
    // Places one copy from `pool` in the first free slot at (-13, y, 2), then takes back
    // every item of these slots that has scrolled to x <= -27.
    static void Spawn(MemoryPool& pool, std::vector<sky::ObjectRef>& slots, float y);
};

}  // namespace game
