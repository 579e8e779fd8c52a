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
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Only the JSON type's name: the values are read and written in platform/core/reflect.cpp, so a
// component's header does not pull the whole JSON library into every file that includes it.
#include <nlohmann/json_fwd.hpp>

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
    // Writes the field's value into `out`.
    std::function<void(const Component&, Json& out)> write;
    // The field's value as JSON.
    Json get(const Component& c) const;
};

// `arity` tells a caller whether the operation reads its argument. With 0, `call` ignores whatever
// it is given and reports success; with 1, a value of the wrong kind comes back as an error and
// the method is not run.
struct OpInfo {
    std::string name;
    int arity = 0;  // 0 or 1
    // Calls the operation; returns an empty string on success, else what was wrong with args.
    std::function<std::string(Component&, const Json& args)> call;
};

struct TypeInfo {
    std::string name;
    // std::type_index has no default constructor, so void stands in until Registry::add puts the
    // real class here.
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Linear search in declaration order, so the first of two equal names wins. The pointer leads
    // into the `fields` vector and goes stale if fields are added later; null means no such name.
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
//
// Codec<T> reads a field of type T from JSON (an empty string, or what was wrong) and writes it
// back. The value kinds are read and written in reflect.cpp; the kinds built of others (lists,
// component handles) are templates here that reach JSON only through the helpers in detail.

template <class T, class = void>
struct Codec;

namespace detail {
std::string describe(const Json& v);
void dumpComponent(const Component* c, Json& out);
void setNull(Json& out);
std::string readObject(ObjectRef& out, const Json& v, LoadContext& ctx, GameObject*& obj);
// A list: `resize` to its length, then `item` for each entry; "item i: ..." names a bad entry.
std::string readList(const Json& v, const std::function<void(size_t)>& resize,
                     const std::function<std::string(size_t, const Json&)>& item);
void writeList(Json& out, size_t count, const std::function<void(size_t, Json&)>& item);
// An operation's argument: the value itself, or the first of a list ("[3]"); `read` reads it.
std::string readArgument(const Json& args, const std::function<std::string(const Json&, LoadContext&)>& read);
}  // namespace detail

template <>
struct Codec<bool> {
    static constexpr const char* kName = "bool";
    static std::string read(bool& out, const Json& v, LoadContext&);
    static void write(const bool& v, Json& out);
};

template <>
struct Codec<int> {
    static constexpr const char* kName = "int";
    static std::string read(int& out, const Json& v, LoadContext&);
    static void write(const int& v, Json& out);
};

template <>
struct Codec<float> {
    static constexpr const char* kName = "float";
    static std::string read(float& out, const Json& v, LoadContext&);
    static void write(const float& v, Json& out);
};

template <>
struct Codec<std::string> {
    static constexpr const char* kName = "string";
    static std::string read(std::string& out, const Json& v, LoadContext&);
    static void write(const std::string& v, Json& out);
};

template <>
struct Codec<Vec2> {
    static constexpr const char* kName = "vector";
    static std::string read(Vec2& out, const Json& v, LoadContext&);
    static void write(const Vec2& v, Json& out);
};

template <>
struct Codec<Vec3> {
    static constexpr const char* kName = "vector";
    static std::string read(Vec3& out, const Json& v, LoadContext&);
    static void write(const Vec3& v, Json& out);
};

template <>
struct Codec<Color> {
    static constexpr const char* kName = "colour";
    static std::string read(Color& out, const Json& v, LoadContext&);
    static void write(const Color& c, Json& out);
};

template <>
struct Codec<ObjectRef> {
    static constexpr const char* kName = "object";
    static std::string read(ObjectRef& out, const Json& v, LoadContext& ctx);
    static void write(const ObjectRef& r, Json& out);
};

template <>
struct Codec<TemplateRef> {
    static constexpr const char* kName = "template";
    static std::string read(TemplateRef& out, const Json& v, LoadContext& ctx);
    static void write(const TemplateRef& t, Json& out);
};

template <>
struct Codec<std::map<std::string, std::string>> {
    static constexpr const char* kName = "map";
    static std::string read(std::map<std::string, std::string>& out, const Json& v, LoadContext&);
    static void write(const std::map<std::string, std::string>& m, Json& out);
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
    // A text label dumps as its text, a fill image as its fill amount, any other as its object.
    static void write(const Ref<T>& r, Json& out) {
        T* c = r.get();
        if constexpr (std::is_base_of_v<Text, T>) {
            if (c) Codec<std::string>::write(c->text, out);
            else detail::setNull(out);
        } else if constexpr (std::is_base_of_v<Image, T>) {
            if (c) Codec<float>::write(c->fillAmount, out);
            else detail::setNull(out);
        } else {
            detail::dumpComponent(c, out);
        }
    }
};

template <class E>
struct Codec<std::vector<E>> {
    static constexpr const char* kName = "list";
    static std::string read(std::vector<E>& out, const Json& v, LoadContext& ctx) {
        std::vector<E> tmp;
        std::string err = detail::readList(
            v, [&](size_t n) { tmp.resize(n); },
            [&](size_t i, const Json& item) { return Codec<E>::read(tmp[i], item, ctx); });
        if (err.empty()) out = std::move(tmp);
        return err;
    }
    static void write(const std::vector<E>& v, Json& out) {
        detail::writeList(out, v.size(), [&](size_t i, Json& item) { Codec<E>::write(v[i], item); });
    }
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
        f.write = [member](const Component& c, Json& out) {
            Codec<F>::write(static_cast<const C&>(c).*member, out);
        };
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
            OpArg<A> value{};
            auto read = [&value](const Json& v, LoadContext& ctx) { return Codec<OpArg<A>>::read(value, v, ctx); };
            if (auto err = detail::readArgument(args, read); !err.empty()) return err;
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
        // Runs before the type is entered in the lookup tables, so its fields and operations are
        // in place by the time find can return it.
        C::Reflect(b);
        TypeInfo& ref = *info;
        // Scene files name types: a second type of one name would take the first one's place.
        SKY_ASSERT(!byName_.count(info->name), "two component types registered under one name");
        byName_.emplace(info->name, info.get());  // the first of a name keeps it
        // Unlike the name table, this one takes the latest entry: a class registered under two
        // names is found by either name, but by C++ type it leads to the second.
        byCpp_[info->cppType] = info.get();
        // Moving empties `info`, so the raw pointers and `ref` above have to be taken first. They
        // stay valid because the TypeInfo itself does not move.
        types_.push_back(std::move(info));
        return ref;
    }
    const TypeInfo* find(std::string_view name) const {
        auto it = byName_.find(std::string(name));
        return it == byName_.end() ? nullptr : it->second;
    }
    // Matches the exact class; a type derived from a registered one is not found through its base.
    const TypeInfo* find(std::type_index t) const {
        auto it = byCpp_.find(t);
        return it == byCpp_.end() ? nullptr : it->second;
    }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    // The registry of the running game.
    static Registry& Get();

private:
    // Owns the records in registration order. The two maps below hold plain pointers into it,
    // which survive growth of the vector because each record is allocated on its own.
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byCpp_;
};

// The platform's own components: Rigidbody2D, BoxTrigger, SolidBox, SpriteRenderer,
// OrthoCamera, Animator, Canvas, RectTransform, Text, Image, Button, AudioSource.
void RegisterPlatformComponents(Registry& r);

// Calls a bound operation given as "Object/Component.Operation" (or "Component.Operation"
// relative to `self`). Returns an empty string on success, else what could not be found.
std::string CallOperation(std::string_view binding);
std::string CallOperation(std::string_view binding, const Json& args, GameObject* self = nullptr);

}  // namespace sky
