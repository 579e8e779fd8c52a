// The slot walk every background spawner shares: the new copy goes into the first empty slot,
// then every panel of these slots that has scrolled far enough left goes back to its stock.
#pragma once
#include <vector>

#include "pickups/memory_pool.h"
#include "platform/object.h"

namespace game::scenery_detail {

inline std::vector<sky::ObjectRef> EmptySlots(int count) {
    return std::vector<sky::ObjectRef>(static_cast<size_t>(count > 0 ? count : 0));
}

inline void SpawnIntoSlots(MemoryPool& pool, std::vector<sky::ObjectRef>& slots, sky::Vec3 at, float takeBackX) {
    for (sky::ObjectRef& slot : slots) {
        if (slot) continue;  // an empty slot holds nothing or a destroyed copy
        // An exhausted stock hands out nothing: the slot stays empty and nothing is placed.
        slot = pool.NewObjects();
        if (sky::GameObject* g = slot.get()) g->setPosition(at);
        break;
    }
    for (sky::ObjectRef& slot : slots) {
        sky::GameObject* g = slot.get();
        if (!g || g->position().x > takeBackX) continue;
        pool.RemoveObjects(slot);
        slot.reset();
    }
}

}  // namespace game::scenery_detail
