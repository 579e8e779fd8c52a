/*
 * Walks the world's objects in creation order and folds their state into one 64-bit number, so two
 * simulations can be compared by a single value. Hasher carries the running value, which makes the
 * order of the Add calls part of the result. Survives lets the narrower scope leave whole object
 * trees out.
 */
#include "platform/core/state_hash.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/reflect.h"

namespace sky {

namespace {
// FNV-1a over the bytes of each piece.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Add(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    void Add(const std::string& s) {
        Add(s.data(), s.size());
        // The closing zero marks the boundary: "ab" then "c" feeds different bytes from "a" then
        // "bc".
        Add("\0", 1);
    }
    void Add(float f) { Add(&f, sizeof f); }
};
}  // namespace

namespace {
bool Survives(const GameObject& o) {
    // Climbs to the root first, because World::MarkSurvivor puts its mark there.
    const GameObject* root = &o;
    while (const GameObject* p = root->parent().get()) root = p;
    return root->survivesSceneLoad();
}
}  // namespace

uint64_t StateHash(Engine& e, HashScope scope) {
    Hasher h;
    e.world().ForEachObject([&](GameObject& o) {
        if (scope == HashScope::Run && Survives(o)) return;
        h.Add(o.name());
        h.Add(o.tag());
        bool active = o.activeSelf();
        h.Add(&active, 1);
        const Transform& t = o.transform();
        h.Add(t.localPosition.x);
        h.Add(t.localPosition.y);
        h.Add(t.localPosition.z);
        h.Add(t.localRotation);
        h.Add(t.localScale.x);
        h.Add(t.localScale.y);
        for (auto& c : o.components()) {
            if (!c->type()) continue;
            h.Add(c->type()->name);
            for (auto& f : c->type()->fields) h.Add(f.get(*c).dump());
        }
    });
    h.Add(e.timeScale());
    return h.h;
}

}  // namespace sky
