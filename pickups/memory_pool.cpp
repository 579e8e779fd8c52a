/*
 * Builds a table of hidden copies once, then hands them out and takes them back by changing each
 * record's mark together with the copy's visibility. Handing out and taking back both search the
 * table from index 0, so their cost grows with the stock. Create goes through Dispose first, and
 * without a table the hand-out, take-back and clearing calls change nothing.
 */
#include "pickups/memory_pool.h"

namespace game {

bool MemoryPool::Enumerator::MoveNext() {
    if (state_ == State::Done) return false;
    if (state_ == State::NotStarted) {
        if (!pool_->table) {
            state_ = State::Done;
            return false;
        }
        count_ = pool_->table->size();
        index_ = 0;
        state_ = State::Walking;
    }
    // The table may have been rebuilt or dropped since the walk began.
    while (index_ < count_) {
        // The index moves on before the record is examined, so the next call resumes just after
        // the copy returned here.
        size_t i = index_++;
        // Skips instead of stopping: if a walk began with 5 records and the table now has 3,
        // indices 3 and 4 are passed over. Records beyond the starting length are not visited.
        if (!pool_->table || i >= pool_->table->size()) continue;
        const Objects& rec = (*pool_->table)[i];
        if (rec.active) {
            current_ = rec.sceneObject;
            return true;
        }
    }
    state_ = State::Done;
    current_.reset();
    return false;
}

void MemoryPool::Enumerator::Reset() {
    throw NotSupportedError("a pool's enumeration cannot be restarted");
}

void MemoryPool::Create(const sky::TemplateRef& original, int count) {
    // The old copies must be destroyed while the table still holds their handles; emplace would
    // drop those handles and leave the objects in the scene.
    Dispose();
    table.emplace();
    // A count of 0 or less leaves a table that exists but is empty, so NewObjects finds nothing to
    // hand out.
    if (count <= 0) return;
    table->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Objects rec;
        rec.active = false;
        sky::ObjectRef copy = original ? sky::Scenes::Instantiate(original) : sky::ObjectRef();
        if (sky::GameObject* obj = copy.get()) {
            rec.sceneObject = copy;
            obj->SetActive(false);
        }
        table->push_back(rec);
    }
}

sky::ObjectRef MemoryPool::NewObjects() {
    if (!table) return {};
    for (Objects& rec : *table) {
        if (rec.active) continue;
        rec.active = true;
        if (sky::GameObject* obj = rec.sceneObject.get()) obj->SetActive(true);
        return rec.sceneObject;
    }
    return {};
}

void MemoryPool::RemoveObjects(sky::ObjectRef obj) {
    // The handle is dereferenced further down, so an empty one has to leave here.
    if (!table || !obj) return;
    for (Objects& rec : *table) {
        if (rec.sceneObject == obj) {
            rec.active = false;
            obj->SetActive(false);
            return;
        }
    }
}

void MemoryPool::ClearItem() {
    if (!table) return;
    for (Objects& rec : *table) {
        if (!rec.active) continue;
        rec.active = false;
        if (sky::GameObject* obj = rec.sceneObject.get()) obj->SetActive(false);
    }
}

void MemoryPool::Dispose() {
    if (!table) return;
    for (Objects& rec : *table)
        if (rec.sceneObject) sky::Objects::Destroy(rec.sceneObject);
    table.reset();
}

}  // namespace game
