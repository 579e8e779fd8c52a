// Reflection: every component declares its fields and public operations once, by name, in a
// static Reflect function next to the class. That one list drives scene and template loading,
// button bindings, the headless runner's set/dump/call and the debug inspector.
//
//   static void Reflect(sky::TypeBuilder<GameManeger>& t) {
//       SKY_FIELDS(t, EasyMode, NormalMode);   // platform/fields.h
//       SKY_OPS(t, restartmenu);
//   }
//   registry.add<GameManeger>("GameManeger");
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assert.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/ui.h"

namespace sky {

using Json = nlohmann::json;

// Resolves names met while applying field values.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // The object named by a path, or an empty handle.
    virtual ObjectRef ResolveObject(std::string_view path) = 0;
    // A template by name; on failure returns empty and sets `error`.
    virtual TemplateRef ResolveTemplate(const std::string& name, std::string& error) = 0;
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages: "bool", "int", "float", "string", "vector", ...
    // Applies a JSON value; returns an empty string on success, else what was wrong.
    std::function<std::string(Component&, const Json&, LoadContext&)> set;
    std::function<Json(const Component&)> get;
};

struct OpInfo {
    std::string name;
    int arity = 0;  // 0 or 1
    // Calls the operation; returns an empty string on success, else what was wrong with args.
    std::function<std::string(Component&, const Json& args)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields) if (f.name == n) return &f;
        return nullptr;
    }
    const OpInfo* op(std::string_view n) const {
        for (auto& o : ops) if (o.name == n) return &o;
        return nullptr;
    }
};

// ---- value codecs -------------------------------------------------------------------------

template <class T, class = void>
struct Codec;

namespace detail {
std::string describe(const Json& v);
Json dumpObject(const ObjectRef& r);
Json dumpComponent(const Component* c);
std::string readObject(ObjectRef& out, const Json& v, LoadContext& ctx, GameObject*& obj);
}  // namespace detail

template <>
struct Codec<bool> {
    static constexpr const char* kName = "bool";
    static std::string read(bool& out, const Json& v, LoadContext&) {
        if (!v.is_boolean()) return "expected true or false, got " + detail::describe(v);
        out = v.get<bool>();
        return {};
    }
    static Json write(const bool& v) { return v; }
};

template <>
struct Codec<int> {
    static constexpr const char* kName = "int";
    static std::string read(int& out, const Json& v, LoadContext&) {
        if (v.is_number_integer()) { out = v.get<int>(); return {}; }
        if (v.is_number_float()) {
            double d = v.get<double>();
            if (d == static_cast<double>(static_cast<int>(d))) { out = static_cast<int>(d); return {}; }
        }
        return "expected a whole number, got " + detail::describe(v);
    }
    static Json write(const int& v) { return v; }
};

template <>
struct Codec<float> {
    static constexpr const char* kName = "float";
    static std::string read(float& out, const Json& v, LoadContext&) {
        if (!v.is_number()) return "expected a number, got " + detail::describe(v);
        out = v.get<float>();
        return {};
    }
    static Json write(const float& v) { return v; }
};

template <>
struct Codec<std::string> {
    static constexpr const char* kName = "string";
    static std::string read(std::string& out, const Json& v, LoadContext&) {
        if (!v.is_string()) return "expected a string, got " + detail::describe(v);
        out = v.get<std::string>();
        return {};
    }
    static Json write(const std::string& v) { return v; }
};

template <>
struct Codec<Vec2> {
    static constexpr const char* kName = "vector";
    static std::string read(Vec2& out, const Json& v, LoadContext&) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() || !v[1].is_number())
            return "expected [x, y], got " + detail::describe(v);
        out = {v[0].get<float>(), v[1].get<float>()};
        return {};
    }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
    static constexpr const char* kName = "vector";
    static std::string read(Vec3& out, const Json& v, LoadContext&) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) return "expected [x, y, z], got " + detail::describe(v);
        for (auto& e : v) if (!e.is_number()) return "expected [x, y, z], got " + detail::describe(v);
        out = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.f};
        return {};
    }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct Codec<Color> {
    static constexpr const char* kName = "colour";
    static std::string read(Color& out, const Json& v, LoadContext&);
    static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct Codec<ObjectRef> {
    static constexpr const char* kName = "object";
    static std::string read(ObjectRef& out, const Json& v, LoadContext& ctx) {
        GameObject* obj = nullptr;
        return detail::readObject(out, v, ctx, obj);
    }
    static Json write(const ObjectRef& r) { return detail::dumpObject(r); }
};

template <class T>
struct Codec<Ref<T>> {
    static constexpr const char* kName = "component";
    static std::string read(Ref<T>& out, const Json& v, LoadContext& ctx) {
        ObjectRef o;
        GameObject* obj = nullptr;
        if (auto err = detail::readObject(o, v, ctx, obj); !err.empty()) return err;
        if (!obj) { out.reset(); return {}; }
        T* c = obj->template Get<T>();
        if (!c) return "object '" + obj->name() + "' has no component of the required type";
        out = Ref<T>(c);
        return {};
    }
    static Json write(const Ref<T>& r) {
        T* c = r.get();
        if constexpr (std::is_base_of_v<Text, T>) {
            return c ? Json(c->text) : Json(nullptr);
        } else if constexpr (std::is_base_of_v<Image, T>) {
            return c ? Json(c->fillAmount) : Json(nullptr);
        } else {
            return detail::dumpComponent(c);
        }
    }
};

template <>
struct Codec<TemplateRef> {
    static constexpr const char* kName = "template";
    static std::string read(TemplateRef& out, const Json& v, LoadContext& ctx) {
        if (v.is_null()) { out = {}; return {}; }
        if (!v.is_string()) return "expected a template name, got " + detail::describe(v);
        std::string err;
        out = ctx.ResolveTemplate(v.get<std::string>(), err);
        return err;
    }
    static Json write(const TemplateRef& t) { return t ? Json(t.name) : Json(nullptr); }
};

template <class E>
struct Codec<std::vector<E>> {
    static constexpr const char* kName = "list";
    static std::string read(std::vector<E>& out, const Json& v, LoadContext& ctx) {
        if (!v.is_array()) return "expected a list, got " + detail::describe(v);
        std::vector<E> tmp(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            if (auto err = Codec<E>::read(tmp[i], v[i], ctx); !err.empty())
                return "item " + std::to_string(i) + ": " + err;
        out = std::move(tmp);
        return {};
    }
    static Json write(const std::vector<E>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<E>::write(e));
        return a;
    }
};

template <>
struct Codec<std::map<std::string, std::string>> {
    static constexpr const char* kName = "map";
    static std::string read(std::map<std::string, std::string>& out, const Json& v, LoadContext&) {
        if (!v.is_object()) return "expected an object of strings, got " + detail::describe(v);
        std::map<std::string, std::string> tmp;
        for (auto& [k, e] : v.items()) {
            if (!e.is_string()) return "entry '" + k + "': expected a string";
            tmp[k] = e.get<std::string>();
        }
        out = std::move(tmp);
        return {};
    }
    static Json write(const std::map<std::string, std::string>& m) { return Json(m); }
};

// ---- builder and registry -------------------------------------------------------------------

template <class A>
using OpArg = std::remove_cvref_t<A>;

template <class C>
class TypeBuilder {
public:
    using Reflected = C;  // what SKY_FIELDS and SKY_OPS take the members of
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        FieldInfo f;
        f.name = name;
        f.typeName = Codec<F>::kName;
        f.set = [member](Component& c, const Json& v, LoadContext& ctx) {
            return Codec<F>::read(static_cast<C&>(c).*member, v, ctx);
        };
        f.get = [member](const Component& c) { return Codec<F>::write(static_cast<const C&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class Owner>
    TypeBuilder& op(const char* name, void (Owner::*fn)()) {
        OpInfo o;
        o.name = name;
        o.arity = 0;
        o.call = [fn](Component& c, const Json&) {
            (static_cast<C&>(c).*fn)();
            return std::string();
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    template <class Owner, class A>
    TypeBuilder& op(const char* name, void (Owner::*fn)(A)) {
        OpInfo o;
        o.name = name;
        o.arity = 1;
        o.call = [fn](Component& c, const Json& args) -> std::string {
            const Json& v = args.is_array() ? (args.empty() ? Json() : args[0]) : args;
            OpArg<A> value{};
            struct NoRefs : LoadContext {
                ObjectRef ResolveObject(std::string_view) override { return {}; }
                TemplateRef ResolveTemplate(const std::string&, std::string& e) override {
                    e = "templates cannot be passed to operations";
                    return {};
                }
            } none;
            if (auto err = Codec<OpArg<A>>::read(value, v, none); !err.empty()) return err;
            (static_cast<C&>(c).*fn)(value);
            return {};
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

private:
    TypeInfo& info_;
};

class Registry {
public:
    template <class C>
    TypeInfo& add(const char* name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cppType = typeid(C);
        info->make = [] { return std::unique_ptr<Component>(new C()); };
        TypeBuilder<C> b(*info);
        C::Reflect(b);
        TypeInfo& ref = *info;
        // Scene files name types: a second type of one name would take the first one's place.
        SKY_ASSERT(!byName_.count(info->name), "two component types registered under one name");
        byName_.emplace(info->name, info.get());  // the first of a name keeps it
        byCpp_[info->cppType] = info.get();
        types_.push_back(std::move(info));
        return ref;
    }
    const TypeInfo* find(std::string_view name) const {
        auto it = byName_.find(std::string(name));
        return it == byName_.end() ? nullptr : it->second;
    }
    const TypeInfo* find(std::type_index t) const {
        auto it = byCpp_.find(t);
        return it == byCpp_.end() ? nullptr : it->second;
    }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    // The registry of the running game.
    static Registry& Get();

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byCpp_;
};

// The platform's own components: Rigidbody2D, BoxTrigger, SolidBox, SpriteRenderer,
// OrthoCamera, Animator, Canvas, RectTransform, Text, Image, Button, AudioSource.
void RegisterPlatformComponents(Registry& r);

// Calls a bound operation given as "Object/Component.Operation" (or "Component.Operation"
// relative to `self`). Returns an empty string on success, else what could not be found.
std::string CallOperation(std::string_view binding, const Json& args = Json(), GameObject* self = nullptr);

}  // namespace sky
