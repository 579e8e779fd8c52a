// The object store and the frame order:
// input (before RunFrame) -> physics steps with trigger notices -> start steps -> updates ->
// routines -> late updates -> presentation (animation, music, leave-view notices) -> deferred
// destruction (the engine then changes scene if one was asked for).
#include "platform/core/world.h"

#include <algorithm>

#include "platform/animation.h"
#include "platform/assert.h"
#include "platform/audio.h"
#include "platform/core/engine.h"
#include "platform/core/presentation.h"
#include "platform/core/trigger_system.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace sky {

World::World(Engine& engine)
    : engine_(engine), engineId_(engine.id()), triggers_(std::make_unique<TriggerSystem>()) {
    // Slots hold their objects by pointer, so growth past this reserve moves the slots but leaves
    // GameObject addresses as they were.
    slots_.reserve(1024);
    components_.reserve(4096);
}

World::~World() {
    // Routines first: their frames may hold handles but never own objects.
    for (auto& r : routines_) if (r.handle) r.handle.destroy();
    for (auto& r : newRoutines_) if (r.handle) r.handle.destroy();
    routines_.clear();
    newRoutines_.clear();
    for (auto& s : slots_) s.obj.reset();
}

GameObject& World::CreateObject(std::string name) {
    uint32_t index;
    // Indices in ids start at 1: the first object gets index 1 and lives in slots_[0]. A freed
    // slot is reused before the store grows.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slots_.push_back({});
        index = static_cast<uint32_t>(slots_.size());
    }
    Slot& slot = slots_[index - 1];
    slot.obj.reset(new GameObject());
    GameObject& o = *slot.obj;
    o.name_ = std::move(name);
    // FlushDestroyed raises the generation when it empties a slot, so this id differs from the one
    // the slot's previous object had.
    o.id_ = {index, slot.generation, engineId_};
    o.world_ = this;
    o.serial_ = nextSerial_++;
    // Appended even when the slot is a reused one, so order_ follows creation, not slot numbers.
    order_.push_back(o.id_);
    Named(o.name_).push_back(&o);  // the newest comes last
    ++liveObjects_;
    return o;
}

// Takes ownership of the component, enters it in each index the frame walks use, then wakes it if
// its object is already awake and active. FlushDestroyed must prune every list filled here.
Component& World::AddComponent(GameObject& obj, std::unique_ptr<Component> c, const TypeInfo* type) {
    Component& ref = *c;
    ref.object_ = &obj;
    ref.object_ref_ = obj.ref();
    // Without a given type, the registry is asked by the component's runtime class. If type_ stays
    // null, the component is left out of byType_ and FindWithComponent cannot find it.
    ref.type_ = type ? type : engine_.registry().find(std::type_index(typeid(ref)));
    obj.components_.push_back(std::move(c));
    components_.push_back(&ref);
    if (ref.type_) {
        auto it = byType_.find(ref.type_->name);
        if (it == byType_.end()) it = byType_.emplace(ref.type_->name, std::vector<Component*>()).first;
        it->second.push_back(&ref);
    }
    // The casts are unchecked, so kind() must match the real class. A new kind that needs its own
    // list also needs a prune in FlushDestroyed.
    switch (ref.kind()) {
        case ComponentKind::Rigidbody2D: bodies_.push_back(static_cast<Rigidbody2D*>(&ref)); break;
        case ComponentKind::BoxTrigger: triggers_->Add(static_cast<BoxTrigger*>(&ref)); break;
        case ComponentKind::SolidBox: solids_.push_back(static_cast<SolidBox*>(&ref)); break;
        case ComponentKind::SpriteRenderer: sprites_.push_back(static_cast<SpriteRenderer*>(&ref)); break;
        case ComponentKind::OrthoCamera: cameras_.push_back(static_cast<OrthoCamera*>(&ref)); break;
        case ComponentKind::Animator: animators_.push_back(static_cast<Animator*>(&ref)); break;
        case ComponentKind::AudioSource: audio_.push_back(static_cast<AudioSource*>(&ref)); break;
        case ComponentKind::Canvas: canvases_.push_back(static_cast<Canvas*>(&ref)); break;
        case ComponentKind::Button:
        case ComponentKind::Other: break;
    }
    // An object that has already run its creation steps wakes a component added later at once.
    if (obj.awoken_ && obj.activeInHierarchy()) AwakenComponent(ref);
    return ref;
}

// Leaves the old parent's list, then joins the end of the new one; a null parent makes the child a
// root. The parent chain must stay free of loops, since the climbs to a root stop only at an
// object without a parent.
void World::SetParent(GameObject& child, GameObject* parent) {
    if (GameObject* old = child.parent_.get()) {
        auto& v = old->children_;
        v.erase(std::remove(v.begin(), v.end(), child.ref()), v.end());
    }
    child.parent_ = parent ? parent->ref() : ObjectRef();
    if (parent) parent->children_.push_back(child.ref());
}

// Runs Awake once, then OnEnable if the component is live, and queues it for Start. Each flag is
// set before its callback, so a nested call does not repeat that callback.
void World::AwakenComponent(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have destroyed the object. The component can still be read here, as memory is
    // released in FlushDestroyed.
    if (!c.object_ || c.object_->destroyed()) return;
    bool live = c.isLive();
    if (live && !c.wasLive_) {
        c.wasLive_ = true;
        c.OnEnable();
    }
    // The same component can be queued twice: one added during Awake is woken by AddComponent and
    // met again by Awaken's loop. RunFrame skips the second entry because started_ is set by then.
    if (!c.started_) pendingStart_.push_back(&c);
}

// Wakes an object's components before its children, depth first. An inactive branch is left alone
// until OnActivationChanged finds it live.
void World::Awaken(GameObject& root) {
    if (root.destroyed() || !root.activeInHierarchy()) return;
    // Set before the loop, so that AddComponent wakes at once whatever a creation step adds to
    // this object.
    root.awoken_ = true;
    ObjectRef self = root.ref();
    // Index loops: a creation step may add components or children.
    for (size_t i = 0; i < root.components_.size(); ++i) {
        AwakenComponent(*root.components_[i]);
        if (!self.get()) return;
    }
    for (size_t i = 0; i < root.children_.size(); ++i)
        if (GameObject* c = root.children_[i].get()) Awaken(*c);
}

// Compares each component's present state with wasLive_ and sends a notice only where they differ.
// A first activation goes through Awaken instead, which runs the creation steps too.
void World::OnActivationChanged(GameObject& obj) {
    if (obj.destroyed()) return;
    bool live = obj.activeInHierarchy();
    if (live && !obj.awoken_) {
        Awaken(obj);
        return;
    }
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        bool now = c.isLive();
        if (now && !c.awoken_) {
            // Reached by a component added while its already awoken object was inactive, when
            // AddComponent did not wake it.
            AwakenComponent(c);
        } else if (now && !c.wasLive_) {
            c.wasLive_ = true;
            c.OnEnable();
        } else if (!now && c.wasLive_) {
            c.wasLive_ = false;
            // Switching off ends the routines instead of pausing them; enabling the component
            // again does not bring them back.
            StopRoutines(c);
            c.OnDisable();
        }
    }
    // A child whose own flag is off was not live before the parent changed and is not live after,
    // so its branch is skipped.
    for (size_t i = 0; i < obj.children_.size(); ++i)
        if (GameObject* c = obj.children_[i].get())
            if (c->active_) OnActivationChanged(*c);
}

// Sends the notices and marks the tree now, but leaves the memory and most indexes to
// FlushDestroyed, so pointers held by the current walk stay usable.
void World::Destroy(GameObject& obj) {
    // Keeps an object from entering destroyQueue_ twice, for instance when a child is destroyed
    // before its parent.
    if (obj.destroyed_) return;
    bool wasLive = obj.activeInHierarchy();
    for (auto& c : obj.components_) {
        if (wasLive && c->wasLive_) {
            c->wasLive_ = false;
            c->OnDisable();
        }
        StopRoutines(*c);
    }
    obj.destroyed_ = true;
    destroyQueue_.push_back(&obj);
    for (const ObjectRef& r : obj.children_)
        if (GameObject* c = r.get()) Destroy(*c);
}

// Marks the root, since ClearScene judges roots alone: marking one child keeps the whole tree it
// hangs in.
void World::MarkSurvivor(GameObject& obj) {
    GameObject* root = &obj;
    while (GameObject* p = root->parent_.get()) root = p;
    root->survive_ = true;
}

void World::ClearScene() {
    for (ObjectId id : order_) {
        GameObject* o = Get(id);
        // Children are passed over here and share their root's fate, through the recursion in
        // Destroy.
        if (!o || o->destroyed_ || o->parent_.get()) continue;
        if (!o->survive_) Destroy(*o);
    }
}

std::vector<GameObject*>& World::Named(const std::string& name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) it = byName_.emplace(name, std::vector<GameObject*>()).first;
    return it->second;
}

// Expects obj.name_ to hold the new name already; oldName serves to find the list to leave.
void World::Renamed(GameObject& obj, const std::string& oldName) {
    if (auto it = byName_.find(oldName); it != byName_.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
        if (v.empty()) byName_.erase(it);
    }
    // Into its place by creation order: a lookup must find what a walk in that order would.
    auto& v = Named(obj.name_);
    // With serials 3 and 8 under the new name, an object with serial 5 goes in front of 8, giving
    // 3, 5, 8.
    auto at = std::upper_bound(v.begin(), v.end(), obj.serial_,
                               [](uint64_t serial, const GameObject* o) { return serial < o->serial_; });
    v.insert(at, &obj);
}

// Returns the earliest created match. Destroyed objects stay listed until the end of the frame, so
// they are stepped over.
ObjectRef World::FindByName(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return {};
    for (GameObject* o : it->second)
        if (!o->destroyed_) return o->ref();
    return {};
}

// Splits at the first slash: for "A/B/C", each object named "A" is asked in creation order for the
// child "B/C", and the first that has it wins.
ObjectRef World::FindPath(std::string_view path) const {
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) return FindByName(path);
    if (auto it = byName_.find(path.substr(0, slash)); it != byName_.end()) {
        for (GameObject* o : it->second) {
            if (o->destroyed_) continue;
            if (GameObject* c = o->FindChild(path.substr(slash + 1))) return c->ref();
        }
    }
    // A name that itself holds a slash.
    return FindByName(path);
}

// Matches the exact registered name and follows the order components were added, which can differ
// from the order their objects were created.
ObjectRef World::FindWithComponent(std::string_view typeName) const {
    auto it = byType_.find(typeName);
    if (it == byType_.end()) return {};
    for (Component* c : it->second)
        if (!c->object_->destroyed_) return c->object_->ref();
    return {};
}

// Visits in creation order, which StateHash depends on for a repeatable result.
void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    for (ObjectId id : order_)
        if (GameObject* o = Get(id); o && !o->destroyed_) fn(*o);
}

int World::CountActiveWithTag(std::string_view tag) const {
    int n = 0;
    for (ObjectId id : order_)
        if (GameObject* o = Get(id); o && !o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) ++n;
    return n;
}

Component* World::singleInstance(std::type_index type) const {
    for (const Single& s : singles_) {
        if (s.type != type) continue;
        // The object is looked up by id before the component pointer is handed out, because the
        // entry outlives the object and its pointer may be stale.
        GameObject* o = Get(s.object);
        return o && !o->destroyed_ ? s.component : nullptr;
    }
    return nullptr;
}

// Keeps one entry per type; a later instance replaces the earlier one.
void World::SetSingleInstance(std::type_index type, Component& c) {
    for (Single& s : singles_)
        if (s.type == type) {
            s.object = c.object_ref_.id();
            s.component = &c;
            return;
        }
    singles_.push_back({type, c.object_ref_.id(), &c});
}

// ---- routines ----------------------------------------------------------------------------

void World::StartRoutine(Component& owner, Routine r) {
    // From here the world owns the coroutine frame and must destroy it, either just below if it
    // finishes at once, or in FlushDestroyed or the destructor.
    Routine::Handle h = r.release();
    if (!h) return;
    h.resume();  // runs at once up to its first wait
    if (h.done()) {
        h.destroy();
        return;
    }
    // Started between frames, it first resumes in the coming frame; started inside a frame,
    // in the next one.
    RoutineEntry e{&owner, owner.object(), h, walking_ ? engine_.frameCount() : engine_.frameCount() - 1};
    (walking_ ? newRoutines_ : routines_).push_back(e);
}

void World::StopRoutines(Component& owner) {
    // Marked here, released at the end of the frame: the routine may be the one running now.
    for (auto& r : routines_) if (r.owner == &owner) r.owner = nullptr;
    for (auto& r : newRoutines_) if (r.owner == &owner) r.owner = nullptr;
}

void World::RunRoutines() {
    const float dt = engine_.deltaTime();
    const long frame = engine_.frameCount();
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& r = routines_[i];
        if (!r.owner) continue;
        // The object's handle is tested before owner is followed, as owner is a plain pointer into
        // that object.
        if (!r.ownerObj.get() || !r.owner->isLive()) {
            r.owner = nullptr;
            continue;
        }
        // One started or resumed in frame 10 holds 10 and must wait for 11. One started between
        // frames while the count reads 10 holds 9, so it may run in frame 10.
        if (r.startedFrame >= frame) continue;
        auto& p = r.handle.promise();
        bool due;
        if (p.waitFrame) {
            due = true;
        } else {
            // With a dt of 0.016, a wait of 0.04 falls to 0.024, then 0.008, then below zero, so
            // it is due on the third frame. The overshoot is not carried into the next wait.
            p.waitSeconds -= dt;
            due = p.waitSeconds <= 0;
        }
        if (!due) continue;
        // Cleared before resuming, because the routine sets its next wait while it runs and
        // clearing afterwards would wipe it.
        p.waitFrame = false;
        p.waitSeconds = 0;
        Routine::Handle h = r.handle;
        h.resume();
        // `r` may have moved if the vector grew; look it up again by index.
        RoutineEntry& again = routines_[i];
        // If the routine stopped itself while running, its owner is already null; the other branch
        // leaves that alone, so it is still released.
        if (h.done()) again.owner = nullptr;
        else again.startedFrame = frame;
    }
}

// ---- the frame ---------------------------------------------------------------------------

void World::RunFrame() {
    // Sends routines started from here on to newRoutines_, so routines_ does not grow while
    // RunRoutines walks it.
    walking_ = true;
    const float fixed = engine_.fixedDeltaTime();
    physicsAccumulator_ += engine_.unscaledDeltaTime() * engine_.timeScale();
    int steps = 0;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries about 0.01 over. The
    // small allowance lets a sum that rounding left just short still count as a full step.
    while (physicsAccumulator_ + 1e-6f >= fixed && steps < 8) {
        StepPhysics(fixed);
        physicsAccumulator_ -= fixed;
        ++steps;
    }
    if (steps == 8) physicsAccumulator_ = 0;  // a capped backlog: drop what is left

    // Start steps; components made by a start step start in the same phase.
    for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
        // The batch is moved aside so that a start step can add to pendingStart_ without
        // disturbing this loop.
        startScratch_.swap(pendingStart_);
        pendingStart_.clear();
        for (Component* c : startScratch_) {
            if (c->started_ || !c->object_ || c->object_->destroyed()) continue;
            if (!c->isLive()) {
                // Not live yet: it goes back in the queue and is tried again in later frames.
                pendingStart_.push_back(c);
                continue;
            }
            c->started_ = true;
            c->Start();
        }
        startScratch_.clear();
        bool onlyWaiting = true;
        // Stops the rounds once nothing queued could start; otherwise inactive components would be
        // requeued until the round limit.
        for (Component* c : pendingStart_) if (c->isLive()) { onlyWaiting = false; break; }
        if (onlyWaiting) break;
    }

    size_t n = components_.size();  // components made during this walk wait for the next frame
    // Walked by index because an update may add components and make the vector reallocate. Entries
    // are removed in FlushDestroyed, so positions hold throughout the walk.
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isLive()) c->Update();
    }
    RunRoutines();
    if (!newRoutines_.empty()) {
        // Joined after the walk, so a routine started by an update or another routine is not
        // resumed again in this frame.
        routines_.insert(routines_.end(), newRoutines_.begin(), newRoutines_.end());
        newRoutines_.clear();
    }
    n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isLive()) c->LateUpdate();
    }

    // Presentation state.
    const float adt = engine_.deltaTime(), udt = engine_.unscaledDeltaTime();
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        // Animators on unscaled time keep their pace when the time scale slows or stops the game.
        if (a->isLive()) AdvanceAnimator(*a, a->unscaledTime ? udt : adt);
    }
    for (AudioSource* s : audio_) SyncAudio(*s);
    UpdateVisibility();
    walking_ = false;
    // Comes last because the walks above use raw component pointers, which this call may release.
    FlushDestroyed();
}

void World::UpdateVisibility() {
    struct View { float minx, maxx, miny, maxy; };
    View views[8];
    int nv = 0;
    for (OrthoCamera* cam : cameras_) {
        // At most eight live cameras count; further ones are ignored.
        if (!cam->isLive() || nv == 8) continue;
        Vec3 p = cam->gameObject().position();
        Vec2 h = cam->halfExtents();
        views[nv++] = {p.x - h.x, p.x + h.x, p.y - h.y, p.y + h.y};
    }
    if (nv == 0) return;  // no camera: nothing can leave the view
    for (size_t i = 0; i < sprites_.size(); ++i) {
        SpriteRenderer* r = sprites_[i];
        if (!r->isLive()) continue;
        GameObject& o = r->gameObject();
        Vec3 p = o.position();
        Vec3 s = o.lossyScale();
        // Taking the absolute value keeps a mirrored sprite's extent positive: size 2 at scale -3
        // gives a half-width of 3. Rotation is not considered.
        float hw = std::abs(r->size.x * s.x) * 0.5f, hh = std::abs(r->size.y * s.y) * 0.5f;
        bool seen = false;
        for (int v = 0; v < nv && !seen; ++v)
            seen = p.x + hw >= views[v].minx && p.x - hw <= views[v].maxx && p.y + hh >= views[v].miny &&
                   p.y - hh <= views[v].maxy;
        bool was = r->visible_, known = r->visibleKnown_;
        r->visible_ = seen;
        r->visibleKnown_ = true;
        // A notice marks a change, with one exception: a sprite that is outside every view at its
        // first check is told OnBecameInvisible.
        if (known && was == seen) continue;
        if (!known && seen) continue;  // first sighting: no notice, as when created in view
        ObjectRef self = o.ref();
        for (size_t k = 0; k < o.components_.size() && self.get(); ++k) {
            if (seen) o.components_[k]->OnBecameVisible();
            else o.components_[k]->OnBecameInvisible();
        }
    }
}

// Releases finished routines, then removes destroyed objects from every index, and frees their
// memory last. The order matters, since the pruning reads flags inside the objects it is removing.
void World::FlushDestroyed() {
    // Routines whose owners stopped are released here, where none of them is running.
    auto dead = [](const RoutineEntry& r) { return r.owner == nullptr; };
    for (auto& r : routines_) if (dead(r) && r.handle) { r.handle.destroy(); r.handle = {}; }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
    if (destroyQueue_.empty()) return;

    std::vector<GameObject*> queue;
    // Taking the queue over leaves destroyQueue_ empty, so anything destroyed while this runs
    // waits for the next flush.
    queue.swap(destroyQueue_);
    for (GameObject* o : queue) {
        for (auto& c : o->components_) {
            Component* p = c.get();
            // Remove reads the trigger's own index, so it has to run while the trigger still
            // exists.
            if (p->kind() == ComponentKind::BoxTrigger) triggers_->Remove(static_cast<BoxTrigger*>(p));
        }
    }
    auto gone = [](Component* c) { return c->object_->destroyed_; };
    // The indexes lose the destroyed: one pass over each list that held any.
    names_.clear();
    types_.clear();
    for (GameObject* o : queue) {
        if (auto it = byName_.find(o->name_); it != byName_.end()) names_.push_back(&*it);
        for (auto& c : o->components_)
            if (c->type_)
                if (auto it = byType_.find(c->type_->name); it != byType_.end()) types_.push_back(&it->second);
    }
    // Objects that share a name add the same entry repeatedly. Sorting by address brings repeats
    // together, so fifty destroyed namesakes cost one pass over their list.
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
    for (auto* entry : names_) {
        auto& v = entry->second;
        // remove_if keeps the survivors in sequence, preserving the creation order that FindByName
        // and Renamed rely on.
        v.erase(std::remove_if(v.begin(), v.end(), [](GameObject* g) { return g->destroyed_; }), v.end());
        if (v.empty()) byName_.erase(std::string(entry->first));  // a copy: the key goes with the entry
    }
    std::sort(types_.begin(), types_.end());
    types_.erase(std::unique(types_.begin(), types_.end()), types_.end());
    // Emptied type lists stay in byType_, ready for the next component of that type.
    for (auto* v : types_) v->erase(std::remove_if(v->begin(), v->end(), gone), v->end());
    components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone), pendingStart_.end());
    auto prune = [&](auto& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [](auto* c) { return c->gameObject().destroyed(); }), v.end());
    };
    prune(bodies_); prune(solids_); prune(sprites_); prune(cameras_); prune(animators_); prune(audio_);
    prune(canvases_);
    for (GameObject* o : queue) {
        // The parent may be in the same queue; it can still be reached because no slot has been
        // emptied yet.
        if (GameObject* par = o->parent_.get()) {
            auto& v = par->children_;
            v.erase(std::remove(v.begin(), v.end(), o->ref()), v.end());
        }
    }
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [&](ObjectId id) { GameObject* o = Get(id); return !o || o->destroyed_; }),
                 order_.end());
    for (GameObject* o : queue) {
        uint32_t index = o->id_.index;
        Slot& s = slots_[index - 1];
        s.obj.reset();
        // Makes ids of the released object differ from those of the slot's next one.
        ++s.generation;
        // The last slot freed is the first reused: after 3 and then 7 are freed, CreateObject
        // takes 7.
        freeSlots_.push_back(index);
        --liveObjects_;
    }
}

}  // namespace sky
