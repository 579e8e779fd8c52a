// Rigid bodies, solid boxes and the trigger broad phase.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/trigger_system.h"
#include "platform/core/world.h"

namespace sky {

namespace {
float g_fixedDeltaTime = 1.f / 60.f;

struct Box { float minx, maxx, miny, maxy; };

Box WorldBox(const GameObject& o, Vec2 size, Vec2 offset) {
    Vec3 p = o.position();
    Vec3 s = o.lossyScale();
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    float hw = std::abs(size.x * s.x) * 0.5f, hh = std::abs(size.y * s.y) * 0.5f;
    return {cx - hw, cx + hw, cy - hh, cy + hh};
}
}  // namespace

void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) {
    if (mode == ForceMode::Force) pendingForce += force;
    else pendingImpulse += force;
}

namespace Physics {
Vec2 gravity() { return {0, -9.81f}; }
float fixedDeltaTime() { return g_fixedDeltaTime; }
void setFixedDeltaTime(float s) { if (s > 0) g_fixedDeltaTime = s; }
int triggerCount() {
    Engine* e = Engine::current();
    return e ? e->world().triggers().count() : 0;
}
}  // namespace Physics

void World::StepPhysics(float step) {
    const Vec2 g = Physics::gravity();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody2D* b = bodies_[i];
        if (!b->isLive()) continue;
        float invMass = b->mass > 0 ? 1.f / b->mass : 0.f;
        Vec2 v = b->velocity;
        v += g * (b->gravityScale * step);
        v += b->pendingForce * (invMass * step);
        v += b->pendingImpulse * invMass;
        b->pendingForce = {};
        b->pendingImpulse = {};
        if (b->constraints & FreezePositionX) v.x = 0;
        if (b->constraints & FreezePositionY) v.y = 0;
        GameObject& o = b->gameObject();
        Vec3 p = o.position();
        p.x += v.x * step;
        p.y += v.y * step;
        // Solid boxes push the body out along the shallower axis and stop it there.
        float hw = std::abs(b->colliderSize.x) * 0.5f, hh = std::abs(b->colliderSize.y) * 0.5f;
        for (SolidBox* s : solids_) {
            if (!s->isLive()) continue;
            Box sb = WorldBox(s->gameObject(), s->size, s->offset);
            float penLeft = (p.x + hw) - sb.minx, penRight = sb.maxx - (p.x - hw);
            float penDown = (p.y + hh) - sb.miny, penUp = sb.maxy - (p.y - hh);
            if (penLeft <= 0 || penRight <= 0 || penDown <= 0 || penUp <= 0) continue;
            float px = std::min(penLeft, penRight), py = std::min(penDown, penUp);
            if (py <= px) {
                if (penUp < penDown) { p.y += penUp; if (v.y < 0) v.y = 0; }
                else { p.y -= penDown; if (v.y > 0) v.y = 0; }
            } else {
                if (penRight < penLeft) { p.x += penRight; if (v.x < 0) v.x = 0; }
                else { p.x -= penLeft; if (v.x > 0) v.x = 0; }
            }
        }
        b->velocity = v;
        o.setPosition(p);
    }
    triggers_->Step();
}

// ---- triggers ------------------------------------------------------------------------------

void TriggerSystem::Add(BoxTrigger* t) {
    t->serial = nextSerial_++;
    entries_.push_back({t, 0, 0, 0, 0, 0, 0, 0, 0, false});
}

void TriggerSystem::Remove(BoxTrigger* t) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.t == t; });
    if (it == entries_.end()) return;
    *it = entries_.back();
    entries_.pop_back();
}

void TriggerSystem::Refresh() {
    for (Entry& e : entries_) {
        e.live = e.t->isLive();
        if (!e.live) continue;
        Box b = WorldBox(e.t->gameObject(), e.t->size, e.t->offset);
        e.minx = b.minx; e.maxx = b.maxx; e.miny = b.miny; e.maxy = b.maxy;
    }
}

static uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

namespace {
// Broad phase: a uniform grid in a hash table. Each live box is listed under every cell it
// touches; boxes sharing a cell are tested. A pair is kept only in the cell that holds the
// corner where both boxes begin, so a pair touching several cells is found once. Boxes that
// would touch very many cells are tested against everything instead. Linear in the boxes.
constexpr float kCell = 4.0f;
constexpr int kMaxSpan = 16;
constexpr int64_t kBias = 1 << 20;

// floor(v / kCell) without a library call (the baseline x86-64 has no rounding instruction).
inline int64_t CellOf(float v) {
    float q = v * (1.f / kCell);
    int64_t i = static_cast<int64_t>(q);
    return i - (q < static_cast<float>(i));
}
inline uint64_t CellId(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(cx + kBias) & 0x1FFFFF) << 21 | (static_cast<uint64_t>(cy + kBias) & 0x1FFFFF);
}
inline size_t HashCell(uint64_t id) { return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> 32); }
}  // namespace

void TriggerSystem::Step() {
    Refresh();
    current_.clear();
    large_.clear();
    nodes_.clear();
    size_t cellCount = 0;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.live) continue;
        e.cx0 = CellOf(e.minx);
        e.cx1 = CellOf(e.maxx);
        e.cy0 = CellOf(e.miny);
        e.cy1 = CellOf(e.maxy);
        int64_t sx = e.cx1 - e.cx0 + 1, sy = e.cy1 - e.cy0 + 1;
        if (sx > kMaxSpan || sy > kMaxSpan) continue;
        cellCount += static_cast<size_t>(sx * sy);
    }
    size_t want = 64;
    while (want < cellCount * 2) want <<= 1;
    if (table_.size() < want) table_.assign(want, Slot{0, -1});
    const size_t mask = table_.size() - 1;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.live) continue;
        const int64_t x0 = e.cx0, x1 = e.cx1, y0 = e.cy0, y1 = e.cy1;
        if (x1 - x0 >= kMaxSpan || y1 - y0 >= kMaxSpan) {
            large_.push_back(i);
            continue;
        }
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy) {
                uint64_t key = CellId(cx, cy) + 1;  // 0 marks an empty slot
                size_t h = HashCell(key) & mask;
                while (table_[h].key != 0 && table_[h].key != key) h = (h + 1) & mask;
                Slot& slot = table_[h];
                if (slot.key == 0) {
                    slot.key = key;
                    slot.head = -1;
                    occupied_.push_back(static_cast<uint32_t>(h));
                }
                nodes_.push_back({i, slot.head});
                slot.head = static_cast<int32_t>(nodes_.size() - 1);
            }
    }
    auto overlap = [](const Entry& a, const Entry& b) {
        return !(b.minx > a.maxx || a.minx > b.maxx || b.miny > a.maxy || a.miny > b.maxy);
    };
    auto add = [&](const Entry& a, const Entry& b) {
        if (&a.t->gameObject() == &b.t->gameObject()) return;
        current_.push_back({PairKey(a.t->serial, b.t->serial), a.t, b.t});
    };
    for (uint32_t slot : occupied_) {
        uint64_t cell = table_[slot].key - 1;
        for (int32_t p = table_[slot].head; p >= 0; p = nodes_[p].next) {
            const Entry& a = entries_[nodes_[p].entry];
            for (int32_t q = nodes_[p].next; q >= 0; q = nodes_[q].next) {
                const Entry& b = entries_[nodes_[q].entry];
                if (!overlap(a, b)) continue;
                if (CellId(CellOf(std::max(a.minx, b.minx)), CellOf(std::max(a.miny, b.miny))) != cell) continue;
                add(a, b);
            }
        }
        table_[slot].key = 0;
    }
    occupied_.clear();
    for (size_t k = 0; k < large_.size(); ++k) {
        const Entry& a = entries_[large_[k]];
        for (uint32_t j = 0; j < entries_.size(); ++j) {
            const Entry& b = entries_[j];
            if (!b.live || j == large_[k] || !overlap(a, b)) continue;
            // Two large boxes meet once: from the lower index.
            bool bLarge = std::find(large_.begin(), large_.end(), j) != large_.end();
            if (bLarge && j < large_[k]) continue;
            add(a, b);
        }
    }
    std::sort(current_.begin(), current_.end());
    scratchKeys_.clear();
    for (const Pair& p : current_) scratchKeys_.push_back(p.key);
    // New pairs: in current_ but not in the previous step's keys.
    size_t k = 0;
    const size_t prevCount = prevKeys_.size();
    std::vector<uint64_t> prev;  // swapped below; no allocation in the steady state
    prev.swap(prevKeys_);
    prevKeys_.swap(scratchKeys_);
    for (const Pair& p : current_) {
        while (k < prevCount && prev[k] < p.key) ++k;
        if (k < prevCount && prev[k] == p.key) continue;
        // Both sides are re-checked before each notice: an earlier handler may have removed one.
        if (!p.a->isLive() || !p.b->isLive()) continue;
        GameObject& oa = p.a->gameObject();
        GameObject& ob = p.b->gameObject();
        ObjectRef ra = oa.ref(), rb = ob.ref();
        for (size_t c = 0; c < oa.components().size() && ra.get() && rb.get(); ++c)
            oa.components()[c]->OnTriggerEnter2D(ob);
        for (size_t c = 0; c < ob.components().size() && ra.get() && rb.get(); ++c)
            ob.components()[c]->OnTriggerEnter2D(oa);
    }
    scratchKeys_.swap(prev);
}

std::vector<uint64_t> TriggerSystem::BruteForcePairs() const {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        if (!a.t->isLive()) continue;
        Box ba = WorldBox(a.t->gameObject(), a.t->size, a.t->offset);
        for (size_t j = i + 1; j < entries_.size(); ++j) {
            const Entry& b = entries_[j];
            if (!b.t->isLive() || &a.t->gameObject() == &b.t->gameObject()) continue;
            Box bb = WorldBox(b.t->gameObject(), b.t->size, b.t->offset);
            if (bb.minx > ba.maxx || ba.minx > bb.maxx || bb.miny > ba.maxy || ba.miny > bb.maxy) continue;
            out.push_back(PairKey(a.t->serial, b.t->serial));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sky
