// Box-trigger overlap tracking. Each pair of live triggers that begins to overlap is reported
// once, until they separate or one stops being live.
//
// The boxes sit in one flat array, refreshed from the objects' transforms at each step; the
// broad phase and the pair tests read only that array. The broad phase is a uniform grid: each
// box is listed under the cells it touches, the lists laid out one after the other, and boxes
// sharing a cell are tested. Cells map straight to a table when the boxes are close together
// and through a hash when they are spread out. Linear in the boxes.
#pragma once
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

    struct Box {
        float minx, maxx, miny, maxy;
    };

private:
    struct Pair {
        uint64_t key;
        BoxTrigger* a;
        BoxTrigger* b;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    struct Cells {
        int32_t x0, x1, y0, y1;  // the grid cells a box touches, this step
        uint32_t index;
    };
    // This step's grid: a straight table of the cells the boxes span, or a hash of them.
    struct Grid {
        bool direct = false;
        int32_t x0 = 0, y0 = 0;  // the table's first cell
        int64_t width = 0;
        size_t size = 0;  // slots
    };
    void Refresh();
    void FindPairs();
    Grid GatherCells();
    template <class Fn>
    void ForCells(const Grid& g, const Cells& c, bool claim, Fn&& fn);
    void SortIntoCells(const Grid& g);
    void TestCell(uint32_t begin, uint32_t end, int32_t cx, int32_t cy);
    void AddPair(uint32_t a, uint32_t b);
    // Keys of the previous step, looked up by hash: which of this step's pairs are new.
    bool WasOverlapping(uint64_t key) const;
    void Remember(const std::vector<uint64_t>& keys);

    // The flat arrays, one entry per trigger, in the same order.
    std::vector<BoxTrigger*> triggers_;
    std::vector<Box> boxes_;
    std::vector<const GameObject*> owners_;  // two triggers of one object never pair
    std::vector<uint32_t> serials_;
    // This step's live boxes that fit the grid, and the rest (too big: tested against all).
    std::vector<uint32_t> live_;
    std::vector<uint32_t> large_;
    std::vector<uint8_t> isLarge_;
    std::vector<Cells> cells_;
    // The grid: a count, then a list end, for each slot (a hashed slot is free while its count
    // is 0); the cells' keys when hashed; the lists of boxes, one cell after another.
    std::vector<uint32_t> slots_;
    std::vector<uint64_t> slotKeys_;
    struct Item {
        Box box;
        uint32_t index;
    };
    std::vector<Item> items_;
    std::vector<Pair> pairs_;
    std::vector<uint64_t> pairKeys_;
    std::vector<Pair> fresh_;
    std::vector<uint64_t> seen_;  // open-addressed set of the previous step's keys (0: free)
    uint32_t nextSerial_ = 1;
};

}  // namespace sky
