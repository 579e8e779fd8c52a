// The object store and the frame order. Internal to the runtime and its backends.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/assert.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/time.h"

namespace sky {

class Engine;
class Rigidbody2D;
class BoxTrigger;
class SolidBox;
class TriggerSystem;
class Animator;
class AudioSource;
class Canvas;

class World {
public:
    explicit World(Engine& engine);
    ~World();

    // Makes an empty object (active, no components, no parent). Its creation steps run when
    // Awaken is called for it (the loader does this once all fields are applied).
    GameObject& CreateObject(std::string name);
    Component& AddComponent(GameObject& obj, std::unique_ptr<Component> c, const TypeInfo* type);
    template <class T>
    T& Add(GameObject& obj);
    void SetParent(GameObject& child, GameObject* parent);
    // Runs the creation steps (Awake) of the object and its children that are live and have not
    // run them yet; inactive ones run theirs when first activated.
    void Awaken(GameObject& root);

    // The object a handle names, or nullptr once it is gone (every handle read comes here).
    GameObject* Get(ObjectId id) const {
        if (id.index == 0) return nullptr;
        SKY_ASSERT(id.engine == engineId_, "an object handle from another engine");
        // Slots are never given back, so an index past them is a handle this world never made.
        SKY_ASSERT(id.index <= slots_.size(), "an object handle this world never gave out");
        if (id.engine != engineId_ || id.index > slots_.size()) return nullptr;
        const Slot& s = slots_[id.index - 1];
        return s.generation == id.generation ? s.obj.get() : nullptr;
    }
    void Destroy(GameObject& obj);  // the object and its children
    void MarkSurvivor(GameObject& obj);
    // Destroys every object not marked to survive (at the end of this frame).
    void ClearScene();

    // Lookups by name and by component type go through indexes kept as objects are made,
    // renamed and destroyed; each gives the first match in creation order.
    ObjectRef FindByName(std::string_view name) const;
    // A "/"-separated path of names from a root ("Canvas/Pause Menu"), or a plain name found
    // anywhere; "*" paths are handled by the caller.
    ObjectRef FindPath(std::string_view path) const;
    ObjectRef FindWithComponent(std::string_view typeName) const;
    // Every existing (not destroyed) object, in creation order.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    int CountActiveWithTag(std::string_view tag) const;
    size_t objectCount() const { return liveObjects_; }

    // The frame, in DESIGN order; `physicsSteps` fixed steps run before the start phase.
    void RunFrame();
    // Called when activation changes, to send enable/disable notices.
    void OnActivationChanged(GameObject& obj);

    // Routines.
    void StartRoutine(Component& owner, Routine r);
    void StopRoutines(Component& owner);
    size_t routineCount() const { return routines_.size(); }

    TriggerSystem& triggers() { return *triggers_; }
    // Every component in creation order (destroyed ones leave at the end of the frame).
    const std::vector<Component*>& componentsInOrder() const { return components_; }
    // Platform components by kind, in creation order, for the backends and the frame steps.
    const std::vector<Rigidbody2D*>& bodies() const { return bodies_; }
    const std::vector<SolidBox*>& solids() const { return solids_; }
    const std::vector<SpriteRenderer*>& sprites() const { return sprites_; }
    const std::vector<OrthoCamera*>& cameras() const { return cameras_; }
    const std::vector<Animator*>& animators() const { return animators_; }
    const std::vector<AudioSource*>& audioSources() const { return audio_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // The single instance of each type (SingleInstance<T> in platform/object.h), or null once
    // its object is gone.
    Component* singleInstance(std::type_index type) const;
    void SetSingleInstance(std::type_index type, Component& c);

    std::unordered_map<std::string, Material> materials;
    Engine& engine() { return engine_; }

private:
    struct Slot {
        std::unique_ptr<GameObject> obj;
        uint32_t generation = 1;
    };
    struct RoutineEntry {
        Component* owner;
        ObjectRef ownerObj;
        Routine::Handle handle;
        long startedFrame;
    };
    friend class GameObject;  // tells of renames
    void Renamed(GameObject& obj, const std::string& oldName);
    std::vector<GameObject*>& Named(const std::string& name);
    void DestroyNow(GameObject& obj);
    void FlushDestroyed();
    void StepPhysics(float step);
    void RunRoutines();
    void UpdateVisibility();
    void AwakenComponent(Component& c);

    Engine& engine_;
    const uint32_t engineId_;  // stamped on every handle this world gives out
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<ObjectId> order_;  // creation order
    std::vector<Component*> components_;  // creation order
    std::vector<Rigidbody2D*> bodies_;
    std::vector<SolidBox*> solids_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<OrthoCamera*> cameras_;
    std::vector<Animator*> animators_;
    std::vector<AudioSource*> audio_;
    std::vector<Canvas*> canvases_;
    // Objects by name and components by type name, each list in creation order. Destroyed ones
    // are skipped by the lookups and leave at the end of the frame.
    std::map<std::string, std::vector<GameObject*>, std::less<>> byName_;
    std::map<std::string, std::vector<Component*>, std::less<>> byType_;
    uint64_t nextSerial_ = 1;
    std::vector<std::pair<const std::string, std::vector<GameObject*>>*> names_;  // scratch of the flush
    std::vector<std::vector<Component*>*> types_;
    std::vector<Component*> startScratch_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<RoutineEntry> routines_;
    std::vector<RoutineEntry> newRoutines_;
    std::unique_ptr<TriggerSystem> triggers_;
    struct Single {
        std::type_index type;
        ObjectId object;
        Component* component;
    };
    std::vector<Single> singles_;  // a handful: a list will do
    float physicsAccumulator_ = 0;
    size_t liveObjects_ = 0;
    bool walking_ = false;
    bool componentsDirty_ = false;
};

template <class T>
T& World::Add(GameObject& obj) {
    auto c = std::make_unique<T>();
    T& ref = *c;
    AddComponent(obj, std::move(c), nullptr);
    return ref;
}

}  // namespace sky
