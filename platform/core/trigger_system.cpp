// Box-trigger overlap tracking: the flat arrays, the grid broad phase and the enter notices.
#include "platform/core/trigger_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/core/world.h"
#include "platform/physics.h"

namespace sky {

WorldRect WorldBox(const GameObject& o, Vec2 size, Vec2 offset) {
    Vec3 p = o.position();
    Vec3 s = o.lossyScale();
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    float hw = std::abs(size.x * s.x) * 0.5f, hh = std::abs(size.y * s.y) * 0.5f;
    return {cx - hw, cx + hw, cy - hh, cy + hh};
}

void TriggerSystem::Add(BoxTrigger* t) {
    t->serial = nextSerial_++;
    t->triggerIndex = static_cast<uint32_t>(triggers_.size());
    triggers_.push_back(t);
    boxes_.push_back({});
    owners_.push_back(nullptr);
    serials_.push_back(t->serial);
}

void TriggerSystem::Remove(BoxTrigger* t) {
    uint32_t i = t->triggerIndex;
    if (i >= triggers_.size() || triggers_[i] != t) return;
    // The last takes its place; the order of the list decides nothing (notices go by key).
    uint32_t last = static_cast<uint32_t>(triggers_.size() - 1);
    triggers_[i] = triggers_[last];
    boxes_[i] = boxes_[last];
    owners_[i] = owners_[last];
    serials_[i] = serials_[last];
    triggers_[i]->triggerIndex = i;
    triggers_.pop_back();
    boxes_.pop_back();
    owners_.pop_back();
    serials_.pop_back();
}

void TriggerSystem::Refresh() {
    live_.clear();
    for (uint32_t i = 0; i < triggers_.size(); ++i) {
        const BoxTrigger* t = triggers_[i];
        if (!t->isLive()) continue;
        const GameObject& o = t->gameObject();
        WorldRect b = WorldBox(o, t->size, t->offset);
        boxes_[i] = {b.minx, b.maxx, b.miny, b.maxy};
        owners_[i] = &o;
        live_.push_back(i);
    }
}

static uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

namespace {
// A pair is kept only in the cell that holds the corner where both boxes begin, so a pair
// touching several cells is found once. Boxes that would touch very many cells are tested
// against everything instead.
constexpr float kCell = 4.0f;
constexpr int kMaxSpan = 16;

// floor(v / kCell) without a library call (the baseline x86-64 has no rounding instruction),
// held to a range every later sum fits in (NaN goes to the bottom of it).
inline int32_t CellOf(float v) {
    float q = v * (1.f / kCell);
    if (!(q > -1e9f)) return -1000000000;
    if (q > 1e9f) return 1000000000;
    int32_t i = static_cast<int32_t>(q);
    return i - (q < static_cast<float>(i));
}
inline uint64_t CellKey(int32_t cx, int32_t cy) {
    return static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32 | static_cast<uint32_t>(cy);
}
inline size_t Hash(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32); }
}  // namespace

// The cells each live box touches and the extent they span; boxes too big for the grid are set
// aside to be tested against everything.
TriggerSystem::Grid TriggerSystem::GatherCells() {
    large_.clear();
    isLarge_.assign(triggers_.size(), 0);
    cells_.clear();
    int32_t gx0 = INT32_MAX, gx1 = INT32_MIN, gy0 = INT32_MAX, gy1 = INT32_MIN;
    size_t refs = 0;  // cells touched, counted once per box
    for (uint32_t i : live_) {
        const Box& b = boxes_[i];
        int32_t x0 = CellOf(b.minx), x1 = CellOf(b.maxx), y0 = CellOf(b.miny), y1 = CellOf(b.maxy);
        if (int64_t{x1} - x0 >= kMaxSpan || int64_t{y1} - y0 >= kMaxSpan) {
            isLarge_[i] = 1;
            large_.push_back(i);
            continue;
        }
        cells_.push_back({x0, x1, y0, y1, i});
        refs += static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1);
        gx0 = std::min(gx0, x0);
        gx1 = std::max(gx1, x1);
        gy0 = std::min(gy0, y0);
        gy1 = std::max(gy1, y1);
    }
    // Close together: a slot for each cell of the extent, row by row. Spread out: a hash table
    // at least twice the number of cells touched.
    Grid g;
    g.x0 = gx0;
    g.y0 = gy0;
    g.width = refs ? int64_t{gx1} - gx0 + 1 : 0;
    const int64_t height = refs ? int64_t{gy1} - gy0 + 1 : 0;
    g.direct = refs && g.width * height <= static_cast<int64_t>(2 * refs + 64);
    g.size = 64;
    if (g.direct) g.size = static_cast<size_t>(g.width * height);
    else while (g.size < refs * 2) g.size <<= 1;
    return g;
}

// Calls `fn(slot)` for each cell a box touches. The counting pass (`claim`) gives a hashed cell a
// slot, stopping at its key or at a free slot; the filling pass, where a slot's number is no
// longer a count, only looks for the key the cell was given.
template <class Fn>
void TriggerSystem::ForCells(const Grid& g, const Cells& c, bool claim, Fn&& fn) {
    if (g.direct) {
        size_t row = static_cast<size_t>((c.y0 - g.y0) * g.width + (c.x0 - g.x0));
        for (int32_t cy = c.y0; cy <= c.y1; ++cy, row += static_cast<size_t>(g.width))
            for (int32_t dx = 0; dx <= c.x1 - c.x0; ++dx) fn(row + static_cast<size_t>(dx));
        return;
    }
    const size_t mask = g.size - 1;
    for (int32_t cy = c.y0; cy <= c.y1; ++cy)
        for (int32_t cx = c.x0; cx <= c.x1; ++cx) {
            const uint64_t key = CellKey(cx, cy);
            size_t slot = Hash(key) & mask;
            if (claim) {
                while (slots_[slot] != 0 && slotKeys_[slot] != key) slot = (slot + 1) & mask;
                slotKeys_[slot] = key;
            } else {
                while (slotKeys_[slot] != key) slot = (slot + 1) & mask;
            }
            fn(slot);
        }
}

// A counting sort of the boxes into their cells: counted, then each count turned into where the
// cell's list begins (lists one after the other in slot order), then the lists filled, which
// leaves each slot holding where its list ends. The lists hold copies of the boxes, so the tests
// read memory in order.
void TriggerSystem::SortIntoCells(const Grid& g) {
    slots_.assign(g.size, 0);
    if (!g.direct) slotKeys_.resize(std::max(slotKeys_.size(), g.size));
    for (const Cells& c : cells_) ForCells(g, c, true, [&](size_t slot) { ++slots_[slot]; });
    uint32_t at = 0;
    for (uint32_t& slot : slots_) {
        const uint32_t n = slot;
        slot = at;
        at += n;
    }
    items_.resize(at);
    for (const Cells& c : cells_) {
        const Item item{boxes_[c.index], c.index};
        ForCells(g, c, false, [&](size_t slot) { items_[slots_[slot]++] = item; });
    }
}

namespace {
bool Overlap(const TriggerSystem::Box& a, const TriggerSystem::Box& b) {
    return !(b.minx > a.maxx || a.minx > b.maxx || b.miny > a.maxy || a.miny > b.maxy);
}
}  // namespace

void TriggerSystem::AddPair(uint32_t a, uint32_t b) {
    if (owners_[a] == owners_[b]) return;
    pairs_.push_back({PairKey(serials_[a], serials_[b]), triggers_[a], triggers_[b]});
}

// The boxes listed in one cell, (cx, cy), against each other.
void TriggerSystem::TestCell(uint32_t begin, uint32_t end, int32_t cx, int32_t cy) {
    for (uint32_t p = begin; p + 1 < end; ++p) {
        const Box& a = items_[p].box;
        for (uint32_t q = p + 1; q < end; ++q) {
            const Box& b = items_[q].box;
            if (!Overlap(a, b)) continue;
            if (CellOf(std::max(a.minx, b.minx)) != cx || CellOf(std::max(a.miny, b.miny)) != cy) continue;
            AddPair(items_[p].index, items_[q].index);
        }
    }
}

void TriggerSystem::FindPairs() {
    pairs_.clear();
    const Grid g = GatherCells();
    SortIntoCells(g);
    uint32_t begin = 0;
    for (size_t slot = 0; slot < g.size; ++slot) {
        const uint32_t end = slots_[slot];
        if (end - begin > 1) {
            if (g.direct) {
                TestCell(begin, end, static_cast<int32_t>(g.x0 + static_cast<int64_t>(slot) % g.width),
                         static_cast<int32_t>(g.y0 + static_cast<int64_t>(slot) / g.width));
            } else {
                const uint64_t key = slotKeys_[slot];
                TestCell(begin, end, static_cast<int32_t>(static_cast<uint32_t>(key >> 32)),
                         static_cast<int32_t>(static_cast<uint32_t>(key)));
            }
        }
        begin = end;
    }
    for (uint32_t a : large_) {
        for (uint32_t b : live_) {
            // Two large boxes meet once: from the lower index.
            if (b == a || (isLarge_[b] && b < a) || !Overlap(boxes_[a], boxes_[b])) continue;
            AddPair(a, b);
        }
    }
}

bool TriggerSystem::WasOverlapping(uint64_t key) const {
    if (seen_.empty()) return false;
    const size_t mask = seen_.size() - 1;
    for (size_t h = Hash(key) & mask; seen_[h] != 0; h = (h + 1) & mask)
        if (seen_[h] == key) return true;
    return false;
}

void TriggerSystem::Remember(const std::vector<uint64_t>& keys) {
    // Keys are never 0: serials start at 1.
    size_t size = 64;
    while (size < keys.size() * 2) size <<= 1;
    seen_.assign(size, 0);
    const size_t mask = size - 1;
    for (uint64_t key : keys) {
        size_t h = Hash(key) & mask;
        while (seen_[h] != 0) h = (h + 1) & mask;
        seen_[h] = key;
    }
}

void TriggerSystem::Step() {
    Refresh();
    FindPairs();
    // New pairs: overlapping now but not at the previous step, told in the order of their keys.
    fresh_.clear();
    pairKeys_.clear();
    for (const Pair& p : pairs_) {
        pairKeys_.push_back(p.key);
        if (!WasOverlapping(p.key)) fresh_.push_back(p);
    }
    Remember(pairKeys_);
    std::sort(fresh_.begin(), fresh_.end());
    for (const Pair& p : fresh_) {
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
}

std::vector<uint64_t> TriggerSystem::BruteForcePairs() const {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < triggers_.size(); ++i) {
        const BoxTrigger* a = triggers_[i];
        if (!a->isLive()) continue;
        WorldRect ba = WorldBox(a->gameObject(), a->size, a->offset);
        for (size_t j = i + 1; j < triggers_.size(); ++j) {
            const BoxTrigger* b = triggers_[j];
            if (!b->isLive() || &a->gameObject() == &b->gameObject()) continue;
            WorldRect bb = WorldBox(b->gameObject(), b->size, b->offset);
            if (bb.minx > ba.maxx || ba.minx > bb.maxx || bb.miny > ba.maxy || ba.miny > bb.maxy) continue;
            out.push_back(PairKey(a->serial, b->serial));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sky
