// Settings for pooled sections; the only behaviour is giving back its pool when the game quits.
#pragma once
#include <vector>

#include "pickups/memory_pool.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_fwd.h"

namespace game {

class NewPresetSpawner : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::PauseSystem> PauseSystem;
    int PresetsMaxPool = 0;
    std::vector<sky::ObjectRef> Presets;
    bool SpawnOK = false;
    bool SpawnOK2 = false;
    bool SpawnOK3 = false;

    void OnApplicationQuit() override;

    static void Reflect(sky::TypeBuilder<NewPresetSpawner>& t);

private:
    MemoryPool Mpool;
    bool CorutineOK = false;
};

}  // namespace game
