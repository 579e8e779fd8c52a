// Box-trigger overlap tracking with a uniform-grid broad phase. Each pair of live triggers
// that begins to overlap is reported once, until they separate or one stops being live.
#pragma once
#include <cstdint>
#include <vector>

namespace sky {

class BoxTrigger;

class TriggerSystem {
public:
    void Add(BoxTrigger* t);
    void Remove(BoxTrigger* t);  // before the trigger's memory is released
    // Recomputes overlaps and calls OnTriggerEnter2D on both sides of each new pair.
    void Step();
    // Pairs overlapping now, as (serial, serial) keys; for tests.
    const std::vector<uint64_t>& currentPairs() const { return prevKeys_; }
    int count() const { return static_cast<int>(entries_.size()); }
    // Brute-force pairs for the current boxes, for tests of the broad phase.
    std::vector<uint64_t> BruteForcePairs() const;

private:
    struct Entry {
        BoxTrigger* t;
        float minx, maxx, miny, maxy;
        int64_t cx0, cx1, cy0, cy1;  // grid cells it touches (this step)
        bool live;
    };
    struct Pair {
        uint64_t key;
        BoxTrigger* a;
        BoxTrigger* b;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    void Refresh();
    std::vector<Entry> entries_;
    struct Node {
        uint32_t entry;
        int32_t next;
    };
    struct Slot {
        uint64_t key;  // cell id + 1; 0 when empty
        int32_t head;  // first node of the cell's list
    };
    std::vector<Slot> table_;  // open-addressing grid
    std::vector<uint32_t> occupied_;
    std::vector<Node> nodes_;
    std::vector<uint32_t> large_;       // entries too big for the grid
    std::vector<Pair> current_;
    std::vector<uint64_t> prevKeys_;
    std::vector<uint64_t> scratchKeys_;
    uint32_t nextSerial_ = 1;
};

}  // namespace sky
