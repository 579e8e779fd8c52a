// Places the background panels: one kind every 6 s outside a Fever phase, another every 1.5 s
// during one. Each kind comes from a stock of its own template made at start; a panel that has
// scrolled past x = -25 goes back to its stock at the next spawn of its kind.
#pragma once
#include <vector>

#include "pickups/memory_pool.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class Player;

class BGSpawner : public sky::Component {
public:
    static constexpr float kSpawnDelay = 6.f;
    static constexpr float kFeverSpawnDelay = 1.5f;
    static constexpr sky::Vec3 kSpawnPosition{-2.5f, -2.3f, 15.f};
    static constexpr float kTakeBackX = -25.f;

    sky::Ref<game::Player> Player;
    sky::TemplateRef BGImage1;
    sky::TemplateRef BGImage2;
    sky::TemplateRef BGImage3;
    std::vector<sky::ObjectRef> BG1Array;
    std::vector<sky::ObjectRef> BG2Array;
    std::vector<sky::ObjectRef> BG3Array;
    int BG1MaxPool = 0;
    int BG2MaxPool = 0;
    int BG3MaxPool = 0;
    bool BGSpawnAble = false;
    bool BG1 = false;
    bool BG2 = false;
    bool BG3 = false;
    float SpawnDelay = 0;   // outside a Fever phase
    float SpawnDelay2 = 0;  // during a Fever phase
    // One stock per panel kind (Mpool: BGImage1, Mpool2: BGImage2, Mpool3: BGImage3), so each
    // kind places copies of its own template.
    MemoryPool Mpool;
    MemoryPool Mpool2;
    MemoryPool Mpool3;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    // Out of line: player/player.h is needed to read the controller.
    static void Reflect(sky::TypeBuilder<BGSpawner>& t);

private:
    void SpawnFirstKind();
    void SpawnSecondKind();
};

}  // namespace game
