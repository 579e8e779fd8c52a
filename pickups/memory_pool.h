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

}  // namespace game
