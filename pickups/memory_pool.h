// A fixed stock of inactive copies of one template, owned by a spawner.
//
// Every spawner of the game (items, obstacles, enemies, presets, backgrounds) makes its copies
// once and then only flips them between free and handed out, so nothing is created or
// destroyed while things scroll in and out. Copies are handed out lowest index first.
//
// This is a plain class, not a component: the spawner that owns it calls Create at set-up and
// Dispose when the application quits.
#pragma once
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/object.h"
#include "platform/scenes.h"

namespace game {

// Thrown when a pool's enumeration is asked to start over; it can only be walked once.
class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class MemoryPool {
public:
    // One record per copy. `active` is the pool's own mark: the pool shows the copy whenever it
    // sets the mark and hides it whenever it clears it, but a copy that other code hides or
    // destroys keeps its mark.
    struct Objects {
        bool active = false;
        sky::ObjectRef sceneObject;
    };

    // The walk over the handed-out copies, in index order. It takes the table's length on its
    // first step and re-reads the table on every step; it can be walked once only.
    class Enumerator {
    public:
        explicit Enumerator(const MemoryPool& pool) : pool_(&pool) {}
        // Steps to the next handed-out copy; false once the walk is over.
        bool MoveNext();
        // The copy reached by the last successful MoveNext.
        sky::ObjectRef Current() const { return current_; }
        // Starting over is not supported: always throws NotSupportedError.
        [[noreturn]] void Reset();

    private:
        enum class State { NotStarted, Walking, Done };
        State state_ = State::NotStarted;
        sky::ObjectRef current_;
        const MemoryPool* pool_;
        size_t count_ = 0;
        size_t index_ = 0;
    };

    // Lets `for (sky::ObjectRef o : pool)` walk a fresh enumeration.
    class Iterator {
    public:
        Iterator() = default;
        explicit Iterator(const MemoryPool& pool) : e_(pool) { advance(); }
        sky::ObjectRef operator*() const { return e_->Current(); }
        Iterator& operator++() { advance(); return *this; }
        bool operator==(const Iterator& o) const { return e_.has_value() == o.e_.has_value(); }

    private:
        void advance() { if (e_ && !e_->MoveNext()) e_.reset(); }
        std::optional<Enumerator> e_;
    };

    MemoryPool() = default;
    // Copying would let two owners destroy the same copies.
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    MemoryPool(MemoryPool&&) = default;
    MemoryPool& operator=(MemoryPool&&) = default;

    // (Re)builds the stock with `count` hidden copies of `original`, destroying the old stock.
    void Create(const sky::TemplateRef& original, int count);
    // Hands out the free copy with the lowest index (shown), or an empty handle.
    sky::ObjectRef NewObjects();
    // Takes a handed-out copy back (hidden). Objects not in the stock change nothing.
    void RemoveObjects(sky::ObjectRef obj);
    // Takes every handed-out copy back.
    void ClearItem();
    // Destroys every copy and drops the stock.
    void Dispose();
    // A fresh walk over the handed-out copies.
    Enumerator GetEnumerator() const { return Enumerator(*this); }
    Iterator begin() const { return Iterator(*this); }
    Iterator end() const { return Iterator(); }

    // The stock; absent until the first Create and after Dispose.
    std::optional<std::vector<Objects>> table;
};

// ---- slots -------------------------------------------------------------------------------------
// A pooling spawner keeps the copies it has out in an array of slots, one handle each; an empty
// slot holds nothing or a copy that was destroyed.

// `count` empty slots; none for a count of 0 or less.
inline std::vector<sky::ObjectRef> EmptySlots(int count) {
    return std::vector<sky::ObjectRef>(static_cast<size_t>(count > 0 ? count : 0));
}

// A copy that has scrolled to `x` or further left has left play.
inline auto PassedX(float x) {
    return [x](const sky::GameObject& o) { return o.position().x <= x; };
}

// One placement: a copy from `pool` goes into the first empty slot, at `at` (an exhausted stock
// hands out nothing: the slot stays empty and nothing is placed); then every copy of these slots
// that `gone` says has left play goes back to the stock and its slot is emptied. The take-back
// runs after the placement, and whether or not something was placed, so a full stock frees up.
template <class Gone>
void PlaceInSlots(MemoryPool& pool, std::vector<sky::ObjectRef>& slots, sky::Vec3 at, Gone&& gone) {
    for (sky::ObjectRef& slot : slots) {
        if (slot) continue;
        slot = pool.NewObjects();
        if (sky::GameObject* g = slot.get()) g->setPosition(at);
        break;
    }
    for (sky::ObjectRef& slot : slots) {
        sky::GameObject* g = slot.get();
        if (!g || !gone(static_cast<const sky::GameObject&>(*g))) continue;
        pool.RemoveObjects(slot);
        slot.reset();
    }
}

}  // namespace game
