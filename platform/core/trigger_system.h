// Box-trigger overlap tracking. Each pair of live triggers that begins to overlap is reported
// once, until they separate or one stops being live.
//
// The broad phase is a hierarchy of grids kept sorted from one step to the next. Each box sits
// in one cell, the one holding its lower-left corner, of the finest level whose cells are wider
// and taller than the box (levels double in size), so a box can only meet boxes of its own level
// in its cell and the eight around it. Every entry keeps a key (level, row, column), and the
// entries stay in key order across steps: as boxes move, few keys change and an insertion sort
// puts them back in a pass that reads the array front to back (after many changes, the changed
// ones are sorted apart and merged back). Triggers that are not live sleep after every level.
// The pairs of a level are then
// found in one walk over its entries, with a second cursor on the row above; a box of a coarser
// level looks up the finer levels' rows it covers. The passes read the arrays in order (those
// lookups aside) and nothing is sized by the area the boxes span, so the cost stays near linear
// in the boxes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/object.h"

namespace sky {

class BoxTrigger;

// A box in world space: the object's scaled frame, rotation ignored (triggers and solid boxes).
struct WorldRect {
    float minx, maxx, miny, maxy;
};
WorldRect WorldBox(const GameObject& o, Vec2 size, Vec2 offset);

class TriggerSystem {
public:
    void Add(BoxTrigger* t);
    void Remove(BoxTrigger* t);  // before the trigger's memory is released
    // Recomputes overlaps and calls OnTriggerEnter2D on both sides of each new pair, new pairs
    // in the order of their keys.
    void Step();
    // Pairs overlapping now, as (serial, serial) keys, in no particular order; for tests.
    const std::vector<uint64_t>& currentPairs() const { return pairKeys_; }
    int count() const { return static_cast<int>(triggers_.size()); }
    // Brute-force pairs for the current boxes, sorted, for tests of the broad phase.
    std::vector<uint64_t> BruteForcePairs() const;

    // Edges count as touching; a box with a NaN side overlaps nothing.
    struct Box {
        float minx, maxx, miny, maxy;
    };

private:
    struct Pair {
        uint64_t key;
        uint32_t a, b;  // in the flat arrays; a is told first
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    void Settle();
    void Refresh();
    struct Entry;
    Entry Take(size_t at) const;
    void Put(size_t at, const Entry& e);
    void Sort();
    void MergeMoved();
    void FindPairs();
    void PairsInLevel(size_t begin, size_t end);
    void PairsAcross(size_t big, int level, size_t begin, size_t end);
    void AddPair(size_t p, size_t q);  // two entries whose boxes overlap
    // Keys of the previous step, looked up by hash: which of this step's pairs are new.
    bool WasOverlapping(uint64_t key) const;
    void Remember(const std::vector<uint64_t>& keys);

    // The flat arrays, one entry per trigger, in the order triggers were added (a removed one's
    // place taken by the last).
    std::vector<BoxTrigger*> triggers_;
    std::vector<const GameObject*> owners_;
    std::vector<uint32_t> places_;  // each trigger's entry, or kUnplaced before its first step
    // The entries, in key order: the key (level, row, column), the box, and whose it is. A
    // trigger that is not live sleeps at the end with a box that overlaps nothing.
    struct Who {
        const GameObject* owner;  // two triggers of one object never pair
        uint32_t index;           // in the flat arrays
        uint32_t serial;
    };
    std::vector<uint64_t> keys_;
    std::vector<Box> boxes_;
    std::vector<Who> who_;
    // This step's boxes and keys in the flat arrays' order, before they go to the entries.
    struct Made {
        uint64_t key;
        Box box;
    };
    std::vector<Made> made_;
    // Whose key changed this step (by the flat arrays' index), and how many: the entries that
    // may be out of order. All the others still are in order.
    std::vector<uint8_t> moved_;
    size_t movedCount_ = 0;
    struct Entry {
        uint64_t key;
        Box box;
        Who who;
    };
    std::vector<Entry> movers_;
    size_t unplaced_ = 0;  // triggers added since the last step
    size_t gone_ = 0;      // entries whose trigger was removed since the last step
    std::vector<Pair> pairs_;
    std::vector<uint64_t> pairKeys_;
    std::vector<Pair> fresh_;
    std::vector<uint64_t> seen_;  // open-addressed set of the previous step's keys (0: free)
    uint32_t nextSerial_ = 1;
};

}  // namespace sky
