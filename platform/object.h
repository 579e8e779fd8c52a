// Scene objects, components and the handles that refer to them.
//
// Objects and their components are owned by the runtime. Everything else holds handles:
// an ObjectRef is an index, a generation and the engine whose world made it, and reads as empty
// as soon as its target is destroyed (in the same frame; the memory itself is released at the
// end of the frame) and in every other engine. A Ref<T> is an object handle plus the component
// on it, so it empties with its object.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/types.h"

namespace sky {

class GameObject;
class Component;
struct TypeInfo;
class Routine;
class World;

struct ObjectId {
    uint32_t index = 0;  // 0 is the null handle
    uint32_t generation = 0;
    uint32_t engine = 0;  // the engine whose world made it; read in another, it is a mistake
    constexpr bool operator==(const ObjectId&) const = default;
};

class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(ObjectId id) : id_(id) {}
    // The object, or nullptr when the handle is empty, its target was destroyed, or no engine
    // is in scope. Read in another engine than the one that made it, it is a programmer's
    // mistake (an assertion) and reads as empty.
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

// Handle to a component of type T on some object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* c);  // defined below, once Component is complete
    T* get() const { return object_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectRef object() const { return object_; }
    void reset() { object_.reset(); ptr_ = nullptr; }

private:
    ObjectRef object_;
    T* ptr_ = nullptr;
};

// Local transform: position, z rotation in degrees and scale relative to the parent.
struct Transform {
    Vec3 localPosition;
    float localRotation = 0;  // degrees about the screen axis
    Vec3 localScale{1, 1, 1};
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    // Show and hide. An object is live only while it and all its parents are active.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const {
        return parent_.id().index == 0 ? active_ && !destroyed_ : ActiveThroughParents();
    }
    void SetActive(bool on);

    // Transform. World values walk the parent chain.
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Vec3 position() const { return parent_.id().index == 0 ? transform_.localPosition : PositionThroughParents(); }
    void setPosition(Vec3 world);
    Vec3 localPosition() const { return transform_.localPosition; }
    void setLocalPosition(Vec3 p) { transform_.localPosition = p; }
    float rotation() const;  // world z rotation, degrees
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const { return parent_.id().index == 0 ? transform_.localScale : ScaleThroughParents(); }
    // Moves by an offset given in the object's own (rotated) frame.
    void Translate(Vec3 offset);
    // Moves by an offset given in world axes.
    void TranslateWorld(Vec3 offset) {
        if (parent_.id().index == 0) transform_.localPosition += offset;
        else TranslateThroughParents(offset);
    }
    // Rotates about the screen axis by the given degrees.
    void Rotate(float degrees) { transform_.localRotation += degrees; }

    ObjectRef parent() const { return parent_; }
    const std::vector<ObjectRef>& children() const { return children_; }
    // Direct or deeper child by name, or by a "/"-separated path of names.
    GameObject* FindChild(std::string_view path) const;

    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> GetRef() const { return Ref<T>(Get<T>()); }
    Component* GetByTypeName(std::string_view type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    ObjectRef ref() const { return ObjectRef(id_); }
    bool destroyed() const { return destroyed_; }
    bool survivesSceneLoad() const { return survive_; }

private:
    friend class World;
    friend class Component;  // reaches the world of its object
    GameObject() = default;
    // The world values of an object with a parent (a root's are its own, inline above).
    bool ActiveThroughParents() const;
    Vec3 PositionThroughParents() const;
    Vec3 ScaleThroughParents() const;
    void TranslateThroughParents(Vec3 offset);
    World* world_ = nullptr;  // the world that made it, which finds it by name
    uint64_t serial_ = 0;     // creation order, across the world's life
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool destroyed_ = false;
    bool survive_ = false;
    bool awoken_ = false;
    ObjectId id_;
    ObjectRef parent_;
    std::vector<ObjectRef> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// The platform's own component kinds, which the runtime keeps lists of; every game component is
// Other. Each platform class names its kind once, in its kind() override.
enum class ComponentKind : uint8_t {
    Other, Rigidbody2D, BoxTrigger, SolidBox, SpriteRenderer, OrthoCamera, Animator, AudioSource, Canvas, Button
};

// A behaviour attached to a scene object. Lifecycle hooks, all on the main thread:
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Creation step: once, when the object is made (or first activated), after every field of
    // the scene or template has been applied. No delta time.
    virtual void Awake() {}
    // Once before the first Update, in the frame's start phase.
    virtual void Start() {}
    // Every frame while the object is live and the component enabled; dt is Time::deltaTime()
    // (scaled by the global time scale, 0 while it is 0).
    virtual void Update() {}
    // Every frame after all Updates and routines.
    virtual void LateUpdate() {}
    // Another enabled trigger began to overlap one of this object's triggers (physics step,
    // scaled time). The handle may be checked before use; it is valid for this call.
    virtual void OnTriggerEnter2D(GameObject& /*other*/) {}
    // A renderer of this object left (or entered) the view of every camera.
    virtual void OnBecameInvisible() {}
    virtual void OnBecameVisible() {}
    // The application is being sent to the background (true) or brought back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The application is about to quit.
    virtual void OnApplicationQuit() {}
    // The object (or component) became live / stopped being live.
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    // Which platform kind this is (Other for the game's own), for the runtime's lists.
    virtual ComponentKind kind() const { return ComponentKind::Other; }

    GameObject& gameObject() const { return *object_; }
    ObjectRef object() const { return object_ref_; }
    bool enabled = true;
    const TypeInfo* type() const { return type_; }
    // Live: enabled, and its object active in the hierarchy and not destroyed.
    bool isLive() const { return enabled && object_ && !object_->destroyed() && object_->activeInHierarchy(); }

    // Resumable routines owned by this component: they stop when the object is destroyed or
    // deactivated. The routine runs at once up to its first wait.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

private:
    friend class World;
    GameObject* object_ = nullptr;
    ObjectRef object_ref_;
    const TypeInfo* type_ = nullptr;
    bool started_ = false;
    bool awoken_ = false;
    bool wasLive_ = false;
};

template <class T>
Ref<T>::Ref(T* c) : ptr_(c) {
    if (c) object_ = static_cast<const Component*>(c)->object();
}

// Scene-wide services on objects.
namespace Objects {
// First live-or-inactive object of that name in the loaded scenes (including survivors), or
// null. A "/"-separated path walks through children.
ObjectRef Find(std::string_view nameOrPath);
// First object that carries a component of the given type name.
ObjectRef FindWithComponent(std::string_view typeName);
// Requests destruction: the handle reads empty at once, memory is released at frame end.
void Destroy(ObjectRef obj);
void Destroy(GameObject* obj);
// Keeps the object (a root) alive across scene loads.
void DontDestroyOnLoad(GameObject& obj);
// Every object that exists (live or not, not destroyed), in creation order.
std::vector<ObjectRef> All();
// How many active objects carry that tag.
int CountWithTag(std::string_view tag);
}  // namespace Objects

// ---- single instances ----------------------------------------------------------------------
// A component the game keeps one of and reaches from anywhere declares, where a class-wide
// reference would be,
//
//   static inline const sky::SingleInstance<ScoreManager> Instance;
//   void ScoreManager::Awake() { if (!Instance.Claim(*this)) return; ... }
//
// The instance itself is held by the engine in scope, one of each type per engine, so each
// session of a process has its own; it reads as empty once its object is destroyed.
namespace SingleInstances {
// The live instance of `type` that the current engine holds, or null.
Component* Find(std::type_index type);
// The survivor rule: see SingleInstance::Claim.
bool Claim(Component& self, std::type_index type);
// The first-come rule: see SingleInstance::Offer.
void Offer(Component& self, std::type_index type);
}  // namespace SingleInstances

template <class T>
class SingleInstance {
public:
    T* get() const { return static_cast<T*>(SingleInstances::Find(typeid(T))); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator Ref<T>() const { return Ref<T>(get()); }

    // The rule of an instance that survives scene loads, run at creation: when the engine
    // already holds a live one, `self` destroys its own object and false comes back; otherwise
    // `self` becomes the instance, its object is kept across scene loads, and true comes back.
    bool Claim(T& self) const { return SingleInstances::Claim(self, typeid(T)); }
    // The rule of an instance per scene: `self` becomes the instance unless a live one is held.
    void Offer(T& self) const { SingleInstances::Offer(self, typeid(T)); }
};

}  // namespace sky
