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
    entries_.push_back({t, 0, 0, 0, 0, false});
    order_.push_back(static_cast<uint32_t>(entries_.size() - 1));
}

void TriggerSystem::Remove(BoxTrigger* t) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.t == t; });
    if (it == entries_.end()) return;
    uint32_t idx = static_cast<uint32_t>(it - entries_.begin());
    uint32_t last = static_cast<uint32_t>(entries_.size() - 1);
    // Swap-remove, and keep the sorted order pointing at the right entries.
    entries_[idx] = entries_[last];
    entries_.pop_back();
    order_.erase(std::find(order_.begin(), order_.end(), idx));
    for (auto& o : order_) if (o == last) o = idx;
}

void TriggerSystem::Refresh() {
    for (Entry& e : entries_) {
        e.live = e.t->isLive();
        if (!e.live) continue;
        Box b = WorldBox(e.t->gameObject(), e.t->size, e.t->offset);
        e.minx = b.minx; e.maxx = b.maxx; e.miny = b.miny; e.maxy = b.maxy;
    }
    // Insertion sort: the order changes little from one step to the next.
    for (size_t i = 1; i < order_.size(); ++i) {
        uint32_t v = order_[i];
        float key = entries_[v].live ? entries_[v].minx : std::numeric_limits<float>::infinity();
        size_t j = i;
        while (j > 0) {
            const Entry& prev = entries_[order_[j - 1]];
            float pk = prev.live ? prev.minx : std::numeric_limits<float>::infinity();
            if (pk <= key) break;
            order_[j] = order_[j - 1];
            --j;
        }
        order_[j] = v;
    }
}

static uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

void TriggerSystem::Step() {
    Refresh();
    current_.clear();
    for (size_t i = 0; i < order_.size(); ++i) {
        const Entry& a = entries_[order_[i]];
        if (!a.live) break;  // the rest are not live (sorted last)
        for (size_t j = i + 1; j < order_.size(); ++j) {
            const Entry& b = entries_[order_[j]];
            if (!b.live || b.minx > a.maxx) break;
            if (b.miny > a.maxy || a.miny > b.maxy) continue;
            if (&a.t->gameObject() == &b.t->gameObject()) continue;
            current_.push_back({PairKey(a.t->serial, b.t->serial), a.t, b.t});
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
