// Box-trigger overlap tracking: the flat arrays, the sorted grids of the broad phase and the
// enter notices.
#include "platform/core/trigger_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/world.h"
#include "platform/physics.h"

namespace sky {

namespace {
// Always inlined: returned through memory, the box would be written in two parts and read back
// as one, which the processor cannot forward and waits for, in the broad phase's busiest loop.
[[gnu::always_inline]] inline TriggerSystem::Box BoxOf(const GameObject& o, Vec2 size, Vec2 offset) {
    Vec3 p = o.position();
    Vec3 s = o.lossyScale();
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    float hw = std::abs(size.x * s.x) * 0.5f, hh = std::abs(size.y * s.y) * 0.5f;
    return {cx - hw, cx + hw, cy - hh, cy + hh};
}
}  // namespace

WorldRect WorldBox(const GameObject& o, Vec2 size, Vec2 offset) {
    const TriggerSystem::Box b = BoxOf(o, size, offset);
    return {b.minx, b.maxx, b.miny, b.maxy};
}

namespace {

constexpr uint32_t kUnplaced = UINT32_MAX;  // a trigger with no entry yet
constexpr uint32_t kGone = UINT32_MAX;      // an entry whose trigger was removed
constexpr uint64_t kUnkeyed = UINT64_MAX;   // an entry not placed yet
constexpr uint64_t kAsleep = UINT64_MAX - 1;  // a trigger not live, or a box with a NaN side: after all the levels

// The levels' cells are 2^(level + kFinestExp) units square: 0.25 to 4,096. A box as wide or as
// tall as the coarsest cell, or with an infinite side, goes in the last level, whose boxes are
// tested against every box.
constexpr int kFinestExp = -2;
constexpr int kGridLevels = 15;
constexpr int kEverywhere = kGridLevels;
constexpr float kCoarsest = 4096.f;
static_assert(kCoarsest == static_cast<float>(1 << (kGridLevels - 1 + kFinestExp)));

// A key: the level in the top 4 bits, then the row and the column, 30 bits each. Rows and
// columns are held within [2, 2^30 - 2], so a neighbour's is always in its field.
constexpr int kLevelShift = 60;
constexpr int kRowShift = 30;
constexpr uint64_t kRow = uint64_t{1} << kRowShift;
constexpr int64_t kCellBias = int64_t{1} << 29;
constexpr double kCellLimit = static_cast<double>(kCellBias - 2);

constexpr double InverseCell(int level) {
    double v = 1;
    for (int e = level + kFinestExp; e > 0; --e) v *= 0.5;
    for (int e = level + kFinestExp; e < 0; ++e) v *= 2;
    return v;
}
constexpr double kInverseCell[kGridLevels] = {
    InverseCell(0), InverseCell(1), InverseCell(2),  InverseCell(3),  InverseCell(4),
    InverseCell(5), InverseCell(6), InverseCell(7),  InverseCell(8),  InverseCell(9),
    InverseCell(10), InverseCell(11), InverseCell(12), InverseCell(13), InverseCell(14),
};

// floor(v / cell) at a level, biased into a key's field. Scaling by a power of two is exact in
// double, so a box's cell is exactly the one its corner is in; the rounding uses no library call
// (the baseline x86-64 has no rounding instruction).
inline uint64_t CellOf(float v, int level) {
    double q = static_cast<double>(v) * kInverseCell[level];
    if (!(q > -kCellLimit)) q = -kCellLimit;  // NaN too
    if (q > kCellLimit) q = kCellLimit;
    int64_t i = static_cast<int64_t>(q);
    i -= q < static_cast<double>(i);
    return static_cast<uint64_t>(i + kCellBias);
}

// The finest level whose cell is wider and taller than the box (strictly, so that rounding in
// the box's width can never hide a box wider than its cell).
inline int LevelOf(const TriggerSystem::Box& b) {
    const float w = b.maxx - b.minx, h = b.maxy - b.miny;
    if (!(w < kCoarsest) || !(h < kCoarsest)) return kEverywhere;  // NaN: an infinite side
    const float extent = std::max(w, h);
    uint32_t bits;  // std::bit_cast, which the browser build's library does not have
    std::memcpy(&bits, &extent, sizeof bits);
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 126;  // frexp's
    return std::max(0, exponent - kFinestExp);
}

inline uint64_t KeyOf(const TriggerSystem::Box& b) {
    const int level = LevelOf(b);
    const uint64_t key = static_cast<uint64_t>(level) << kLevelShift;
    if (level == kEverywhere) return key;
    return key | CellOf(b.miny, level) << kRowShift | CellOf(b.minx, level);
}

inline uint64_t LevelStart(int level) { return static_cast<uint64_t>(level) << kLevelShift; }

// The box of a trigger that is not live: every comparison with NaN is false, so it meets nothing.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr TriggerSystem::Box kNoBox{kNaN, kNaN, kNaN, kNaN};
inline bool Real(const TriggerSystem::Box& b) { return b.minx <= b.maxx && b.miny <= b.maxy; }

inline bool Overlap(const TriggerSystem::Box& a, const TriggerSystem::Box& b) {
    return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}

// Which side of a new pair hears of it first is the one the game has always told first, so that
// recorded runs play the same: a box 16 cells of 4 units or more across before a smaller one,
// otherwise the one earlier in the flat arrays. The cells are counted as that grid did.
bool ToldFirst(const TriggerSystem::Box& b) {
    auto cell = [](float v) -> int64_t {
        float q = v * 0.25f;
        if (!(q > -1e9f)) return -1000000000;
        if (q > 1e9f) return 1000000000;
        int32_t i = static_cast<int32_t>(q);
        return i - (q < static_cast<float>(i));
    };
    return cell(b.maxx) - cell(b.minx) >= 16 || cell(b.maxy) - cell(b.miny) >= 16;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

inline size_t Hash(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32); }

}  // namespace

void TriggerSystem::Add(BoxTrigger* t) {
    t->serial = nextSerial_++;
    t->triggerIndex = static_cast<uint32_t>(triggers_.size());
    triggers_.push_back(t);
    owners_.push_back(&t->gameObject());
    places_.push_back(kUnplaced);
    ++unplaced_;
}

void TriggerSystem::Remove(BoxTrigger* t) {
    const uint32_t i = t->triggerIndex;
    if (i >= triggers_.size() || triggers_[i] != t) return;
    if (places_[i] == kUnplaced) {
        --unplaced_;
    } else {
        who_[places_[i]].index = kGone;  // dropped at the next step
        ++gone_;
    }
    // The last takes its place in the flat arrays (and its entry is told where it went).
    const uint32_t last = static_cast<uint32_t>(triggers_.size() - 1);
    if (i != last) {
        triggers_[i] = triggers_[last];
        owners_[i] = owners_[last];
        places_[i] = places_[last];
        if (places_[i] != kUnplaced) who_[places_[i]].index = i;
        triggers_[i]->triggerIndex = i;
    }
    triggers_.pop_back();
    owners_.pop_back();
    places_.pop_back();
}

TriggerSystem::Entry TriggerSystem::Take(size_t at) const { return {keys_[at], boxes_[at], who_[at]}; }

// An entry written to its place, and its trigger told where it is.
void TriggerSystem::Put(size_t at, const Entry& e) {
    keys_[at] = e.key;
    boxes_[at] = e.box;
    who_[at] = e.who;
    places_[e.who.index] = static_cast<uint32_t>(at);
}

// The entries of removed triggers go, those of added ones join at the end (sorted in later).
void TriggerSystem::Settle() {
    if (gone_) {
        size_t w = 0;
        for (size_t r = 0; r < keys_.size(); ++r) {
            if (who_[r].index == kGone) continue;
            if (w != r) Put(w, Take(r));
            ++w;
        }
        keys_.resize(w);
        boxes_.resize(w);
        who_.resize(w);
        gone_ = 0;
    }
    if (unplaced_) {
        for (uint32_t i = 0; i < triggers_.size(); ++i)
            if (places_[i] == kUnplaced) {
                places_[i] = static_cast<uint32_t>(keys_.size());
                keys_.push_back(kUnkeyed);
                boxes_.push_back(kNoBox);
                who_.push_back({owners_[i], i, triggers_[i]->serial});
            }
        unplaced_ = 0;
    }
}

// This step's boxes and keys, made in the flat arrays' order (mostly the order the objects were
// made in, and so the order they lie in memory), then handed to the entries. A trigger that is
// not live, and a box that can meet nothing, sleep after every level, where no pass reads them
// (a scene's pooled objects wait switched off, often as many as those in play).
void TriggerSystem::Refresh() {
    const uint32_t n = static_cast<uint32_t>(triggers_.size());
    made_.resize(n);
    // What a trigger reads is asked for some triggers ahead, so that it is on its way while the
    // boxes before it are made: the trigger (its flag, object and box) and its object's transform
    // with the flags and the parent handle just before it. A hint: a wrong guess costs only time.
    constexpr uint32_t kAhead = 8;
    for (uint32_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* t = reinterpret_cast<const char*>(triggers_[i + kAhead]);
            __builtin_prefetch(t);
            __builtin_prefetch(t + sizeof(BoxTrigger) - 1);
            const char* transform = reinterpret_cast<const char*>(&owners_[i + kAhead]->transform());
            __builtin_prefetch(transform - 56);
            __builtin_prefetch(transform);
            __builtin_prefetch(transform + sizeof(Transform) - 1);
        }
        const BoxTrigger* t = triggers_[i];
        Made& m = made_[i];
        if (!t->isLive()) {
            m = {kAsleep, kNoBox};
            continue;
        }
        const Box b = BoxOf(*owners_[i], t->size, t->offset);
        m = Real(b) ? Made{KeyOf(b), b} : Made{kAsleep, kNoBox};
    }
    moved_.resize(n);
    movedCount_ = 0;
    for (size_t p = 0; p < keys_.size(); ++p) {
        const uint32_t i = who_[p].index;
        const Made& m = made_[i];
        const bool moved = m.key != keys_[p];
        keys_[p] = m.key;
        moved_[i] = moved;
        movedCount_ += moved;
        boxes_[p] = m.box;
    }
}

// Back into key order. From one step to the next few keys change and an insertion sort does it
// in one pass; after many changes (a scene's first step, boxes jumping across the area) it hands
// over to a merge, whose cost is linear in the entries whatever moved.
void TriggerSystem::Sort() {
    if (!movedCount_) return;
    const size_t n = keys_.size();
    size_t budget = n / 8 + 64;  // entries moved before the insertion sort stops paying
    for (size_t i = 1; i < n; ++i) {
        if (keys_[i - 1] <= keys_[i]) continue;
        const Entry e = Take(i);
        size_t j = i;
        do {
            Put(j, Take(j - 1));
            --j;
        } while (j > 0 && keys_[j - 1] > e.key);
        Put(j, e);
        if (i - j > budget) return MergeMoved();
        budget -= i - j;
    }
}

// The entries whose key changed are taken out and sorted by themselves; the others are still in
// order among themselves (an insertion sort cut short only reorders), and the two are merged
// from the back, so no entry is written before it has been read.
void TriggerSystem::MergeMoved() {
    const size_t n = keys_.size();
    movers_.clear();
    size_t kept = 0;
    for (size_t r = 0; r < n; ++r) {
        if (moved_[who_[r].index]) {
            movers_.push_back(Take(r));
            continue;
        }
        if (kept != r) Put(kept, Take(r));
        ++kept;
    }
    std::sort(movers_.begin(), movers_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (size_t out = n, m = movers_.size(); m > 0;) {
        --out;
        if (kept > 0 && keys_[kept - 1] > movers_[m - 1].key) Put(out, Take(--kept));
        else Put(out, movers_[--m]);
    }
}

void TriggerSystem::AddPair(size_t p, size_t q) {
    const Who& a = who_[p];
    const Who& b = who_[q];
    if (a.owner == b.owner) return;
    const bool firstA = ToldFirst(boxes_[p]), firstB = ToldFirst(boxes_[q]);
    const bool swap = firstA != firstB ? firstB : b.index < a.index;
    pairs_.push_back({PairKey(a.serial, b.serial), swap ? b.index : a.index, swap ? a.index : b.index});
}

// One level's entries: the boxes of each cell against each other, against the next cell of the
// row and against the three cells above, which a second cursor finds as the walk goes. Each pair
// of neighbouring cells is so looked at once. Mostly only the keys are read: a box only where
// there is one to test it against.
void TriggerSystem::PairsInLevel(size_t begin, size_t end) {
    const uint64_t* keys = keys_.data();
    size_t up = begin;
    for (size_t r = begin; r < end;) {
        const uint64_t key = keys[r];
        size_t e = r + 1;
        while (e < end && keys[e] == key) ++e;
        auto against = [&](size_t q) {
            for (size_t p = r; p < e; ++p)
                if (Overlap(boxes_[p], boxes_[q])) AddPair(p, q);
        };
        for (size_t p = r; p + 1 < e; ++p)
            for (size_t q = p + 1; q < e; ++q)
                if (Overlap(boxes_[p], boxes_[q])) AddPair(p, q);
        for (size_t q = e; q < end && keys[q] == key + 1; ++q) against(q);
        const uint64_t lo = key + kRow - 1, hi = key + kRow + 1;
        while (up < end && keys[up] < lo) ++up;
        for (size_t q = up; q < end && keys[q] <= hi; ++q) against(q);
        r = e;
    }
}

// A box against the entries of a finer level: those whose corner lies in a cell from one left of
// and below its own corner's to its far corner's, row by row, or the whole level when that is
// fewer entries than the rows would cost to look up (or to count, for a level of a few).
void TriggerSystem::PairsAcross(size_t big, int level, size_t begin, size_t end) {
    const Box& b = boxes_[big];
    if (end - begin <= 16) {
        for (size_t q = begin; q < end; ++q)
            if (Overlap(boxes_[q], b)) AddPair(q, big);
        return;
    }
    const uint64_t x0 = CellOf(b.minx, level) - 1, x1 = CellOf(b.maxx, level);
    const uint64_t y0 = CellOf(b.miny, level) - 1, y1 = CellOf(b.maxy, level);
    if ((y1 - y0 + 1) * 16 >= end - begin) {
        for (size_t q = begin; q < end; ++q)
            if (Overlap(boxes_[q], b)) AddPair(q, big);
        return;
    }
    const uint64_t base = LevelStart(level);
    const auto first = keys_.begin() + static_cast<ptrdiff_t>(begin), last = keys_.begin() + static_cast<ptrdiff_t>(end);
    for (uint64_t y = y0; y <= y1; ++y) {
        const uint64_t lo = base | y << kRowShift | x0, hi = base | y << kRowShift | x1;
        for (size_t q = static_cast<size_t>(std::lower_bound(first, last, lo) - keys_.begin()); q < end && keys_[q] <= hi; ++q)
            if (Overlap(boxes_[q], b)) AddPair(q, big);
    }
}

void TriggerSystem::FindPairs() {
    pairs_.clear();
    // Where each level's entries begin; the last level is the boxes too big for any grid, and
    // the sleeping entries come after it.
    size_t start[kGridLevels + 2];
    for (int level = 0; level <= kEverywhere; ++level)
        start[level] = static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), LevelStart(level)) - keys_.begin());
    start[kEverywhere + 1] = static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), kAsleep) - keys_.begin());
    int finer[kGridLevels];  // the levels below this one that hold boxes
    int finerCount = 0;
    for (int level = 0; level < kGridLevels; ++level) {
        if (start[level] == start[level + 1]) continue;
        PairsInLevel(start[level], start[level + 1]);
        for (size_t p = start[level]; finerCount && p < start[level + 1]; ++p)
            for (int k = 0; k < finerCount; ++k) PairsAcross(p, finer[k], start[finer[k]], start[finer[k] + 1]);
        finer[finerCount++] = level;
    }
    const size_t everywhere = start[kEverywhere], n = start[kEverywhere + 1];
    for (size_t p = everywhere; p < n; ++p)
        for (size_t q = 0; q < n; ++q)
            if ((q < everywhere || q > p) && Overlap(boxes_[p], boxes_[q])) AddPair(p, q);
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
    Settle();
    Refresh();
    Sort();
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
        // (Triggers are only removed at the end of a frame, so the indices hold through the step.)
        const BoxTrigger* ta = triggers_[p.a];
        const BoxTrigger* tb = triggers_[p.b];
        if (!ta->isLive() || !tb->isLive()) continue;
        GameObject& oa = ta->gameObject();
        GameObject& ob = tb->gameObject();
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
        const Box ba = BoxOf(a->gameObject(), a->size, a->offset);
        for (size_t j = i + 1; j < triggers_.size(); ++j) {
            const BoxTrigger* b = triggers_[j];
            if (!b->isLive() || &a->gameObject() == &b->gameObject()) continue;
            if (!Overlap(ba, BoxOf(b->gameObject(), b->size, b->offset))) continue;
            out.push_back(PairKey(a->serial, b->serial));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sky
