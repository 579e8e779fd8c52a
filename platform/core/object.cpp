// Scene objects: transforms, activation, component lookup, and the Objects services.
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/maths.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sky {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Null outside an engine's scope; the services below then give empty results or do nothing.
World* world() {
    Engine* e = Engine::current();
    return e ? &e->world() : nullptr;
}

// Local point -> parent space, through this object's own transform.
Vec3 ToParent(const Transform& t, Vec3 p) {
    // Scale first, then rotation, then position. With scale 2, rotation 90 and position (5, 0),
    // the local point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    float c = sky::Cos(t.localRotation * kDegToRad), s = sky::Sin(t.localRotation * kDegToRad);
    float x = p.x * t.localScale.x, y = p.y * t.localScale.y;
    return {t.localPosition.x + c * x - s * y, t.localPosition.y + s * x + c * y,
            t.localPosition.z + p.z * t.localScale.z};
}
}  // namespace

// Looks the object up afresh at each call in the current engine's world. Index 0 is the empty
// handle, and an object marked destroyed counts as gone even while the world still holds it.
GameObject* ObjectRef::get() const {
    if (id_.index == 0) return nullptr;
    World* w = world();
    if (!w) return nullptr;
    GameObject* o = w->Get(id_);
    return (o && !o->destroyed()) ? o : nullptr;
}

GameObject::~GameObject() = default;

void GameObject::setName(std::string n) {
    if (n == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(n);
    // Called after the change, so the world sees the new name on the object and gets the old one
    // beside it.
    if (world_) world_->Renamed(*this, old);
}

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool GameObject::ActiveThroughParents() const {
    const GameObject* o = this;
    while (o) {
        if (!o->active_ || o->destroyed_) return false;
        o = o->parent_.get();
    }
    return true;
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    if (world_) world_->OnActivationChanged(*this);
}

Vec3 GameObject::PositionThroughParents() const {
    Vec3 p = transform_.localPosition;
    // Goes from the nearest parent outwards; the order matters because each step turns and scales
    // the result of the one before.
    for (const GameObject* par = parent_.get(); par; par = par->parent_.get()) p = ToParent(par->transform_, p);
    return p;
}

// A plain sum that is not wrapped: 300 under a parent at 100 gives 400.
float GameObject::rotation() const {
    float r = transform_.localRotation;
    for (const GameObject* par = parent_.get(); par; par = par->parent_.get()) r += par->transform_.localRotation;
    return r;
}

// Multiplies axis by axis and ignores rotation.
Vec3 GameObject::ScaleThroughParents() const {
    Vec3 s = transform_.localScale;
    for (const GameObject* par = parent_.get(); par; par = par->parent_.get()) {
        s.x *= par->transform_.localScale.x;
        s.y *= par->transform_.localScale.y;
        s.z *= par->transform_.localScale.z;
    }
    return s;
}

// Undoes the parent's position, rotation and scale, in that order. Under a parent at (5, 0),
// turned by 90 and scaled by 2, the world point (5, 2) gives the difference (0, 2), turned back
// (2, 0), and local (1, 0). An axis with zero scale cannot be divided out and gets 0.
void GameObject::setPosition(Vec3 world) {
    const GameObject* par = parent_.get();
    if (!par) {
        transform_.localPosition = world;
        return;
    }
    Vec3 origin = par->position();
    float rot = par->rotation() * kDegToRad;
    Vec3 sc = par->lossyScale();
    float dx = world.x - origin.x, dy = world.y - origin.y;
    float c = sky::Cos(-rot), s = sky::Sin(-rot);
    float lx = c * dx - s * dy, ly = s * dx + c * dy;
    transform_.localPosition = {sc.x != 0 ? lx / sc.x : 0, sc.y != 0 ? ly / sc.y : 0,
                                sc.z != 0 ? (world.z - origin.z) / sc.z : 0};
}

void GameObject::setRotation(float worldDegrees) {
    const GameObject* par = parent_.get();
    transform_.localRotation = worldDegrees - (par ? par->rotation() : 0.f);
}

// The offset is along the object's own axes, so it is turned by the full rotation first; scale
// does not stretch it.
void GameObject::Translate(Vec3 offset) {
    float r = rotation() * kDegToRad;
    float c = sky::Cos(r), s = sky::Sin(r);
    TranslateWorld({c * offset.x - s * offset.y, s * offset.x + c * offset.y, offset.z});
}

void GameObject::TranslateThroughParents(Vec3 offset) {
    if (!parent_.get()) {
        transform_.localPosition += offset;
        return;
    }
    // The offset is in world axes, so under a parent it must be converted back through
    // setPosition.
    setPosition(position() + offset);
}

// A direct child matching the first segment is tried before anything deeper, and if the rest of
// the path fails below it, the next child of that name is tried. Only a path without a slash
// searches further down, so in "arm/hand" arm must be a direct child while hand may lie at any
// depth below it.
GameObject* GameObject::FindChild(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const ObjectRef& r : children_) {
        GameObject* c = r.get();
        if (!c) continue;
        if (c->name_ == head) {
            if (slash == std::string_view::npos) return c;
            if (GameObject* deeper = c->FindChild(path.substr(slash + 1))) return deeper;
        }
    }
    if (slash == std::string_view::npos) {
        for (const ObjectRef& r : children_)
            if (GameObject* c = r.get())
                if (GameObject* deeper = c->FindChild(path)) return deeper;
    }
    return nullptr;
}

// Compares the component's own type name exactly and gives the first match.
Component* GameObject::GetByTypeName(std::string_view type) const {
    for (auto& c : components_)
        if (c->type() && c->type()->name == type) return c.get();
    return nullptr;
}

// Routines belong to the world of the component's object.
void Component::StartCoroutine(Routine routine) {
    // Without an object or a world the routine is dropped.
    if (World* w = object_ ? object_->world_ : nullptr) w->StartRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
    if (World* w = object_ ? object_->world_ : nullptr) w->StopRoutines(*this);
}

namespace Objects {
ObjectRef Find(std::string_view nameOrPath) {
    World* w = world();
    return w ? w->FindPath(nameOrPath) : ObjectRef();
}
ObjectRef FindWithComponent(std::string_view typeName) {
    World* w = world();
    return w ? w->FindWithComponent(typeName) : ObjectRef();
}
void Destroy(ObjectRef obj) {
    if (GameObject* o = obj.get()) Destroy(o);
}
void Destroy(GameObject* obj) {
    World* w = world();
    if (w && obj && !obj->destroyed()) w->Destroy(*obj);
}
void DontDestroyOnLoad(GameObject& obj) {
    if (World* w = world()) w->MarkSurvivor(obj);
}
std::vector<ObjectRef> All() {
    std::vector<ObjectRef> out;
    // Handles are collected first, so a caller can destroy objects while going through the list.
    if (World* w = world()) w->ForEachObject([&](GameObject& o) { out.push_back(o.ref()); });
    return out;
}
int CountWithTag(std::string_view tag) {
    World* w = world();
    return w ? w->CountActiveWithTag(tag) : 0;
}
}  // namespace Objects

namespace SingleInstances {
Component* Find(std::type_index type) {
    World* w = world();
    return w ? w->singleInstance(type) : nullptr;
}

// The first claimant wins. A later one loses its whole object, not just the component, and gets
// false; the holder may claim again and gets true.
bool Claim(Component& self, std::type_index type) {
    World* w = world();
    if (!w || !self.object().get()) return true;  // not in a scene: nothing to keep
    if (Component* held = w->singleInstance(type); held && held != &self) {
        w->Destroy(self.gameObject());
        return false;
    }
    w->SetSingleInstance(type, self);
    w->MarkSurvivor(self.gameObject());
    return true;
}

// Unlike Claim, this takes only a vacant place: it destroys nothing and does not make the object a
// survivor.
void Offer(Component& self, std::type_index type) {
    World* w = world();
    if (!w || !self.object().get() || w->singleInstance(type)) return;
    w->SetSingleInstance(type, self);
}
}  // namespace SingleInstances

}  // namespace sky
