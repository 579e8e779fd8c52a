// Places the far city panels from one stock: every 15 s outside a Fever phase, every 10 s
// during one, never closer than a panel's width to the one placed before. A panel past
// x = -53.5 goes back to the stock at the next spawn.
#pragma once
#include <vector>

#include "pickups/memory_pool.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class Player;

class NewBGSpawner : public sky::Component {
public:
    static constexpr float kSpawnDelay = 15.f;
    static constexpr float kFeverSpawnDelay = 10.f;
    static constexpr sky::Vec3 kSpawnPosition{14.5f, 0, 15.f};
    static constexpr float kTakeBackX = -53.5f;

    sky::Ref<game::Player> Player;
    sky::TemplateRef CityBG;
    std::vector<sky::ObjectRef> CityBGArray;
    int CityBGMaxPool = 0;
    bool BGSpawnAble = false;
    float SpawnDelay = 0;
    float SpawnDelay2 = 0;
    MemoryPool Mpool;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    // Out of line: player/player.h is needed to read the controller.
    static void Reflect(sky::TypeBuilder<NewBGSpawner>& t);

private:
    // No panel of the slots is still within its own width of the spawn point.
    bool HasRoom() const;
};

}  // namespace game
