// Value codecs, the registry of the running game, and calling bound operations by name.
#include "platform/reflect.h"

#include <nlohmann/json.hpp>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace sky {

namespace detail {
// Short wording of a value for error messages: strings are quoted, and lists and objects are only
// named, which keeps a large value out of the message.
std::string describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::string: return "\"" + v.get<std::string>() + "\"";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return v.dump();
    }
}

void dumpComponent(const Component* c, Json& out) {
    // A missing component, or one whose object is gone, is written as null, because gameObject()
    // below needs an object.
    if (!c || !c->object().get()) {
        out = nullptr;
        return;
    }
    GameObject& o = c->gameObject();
    out = Json{{"object", o.name()}, {"active", o.activeInHierarchy()}};
}

void setNull(Json& out) { out = nullptr; }

// Null clears the reference and counts as success. On an error out keeps its old value and obj is
// null, so obj tells the caller whether an object was really found.
std::string readObject(ObjectRef& out, const Json& v, LoadContext& ctx, GameObject*& obj) {
    obj = nullptr;
    if (v.is_null()) {
        out.reset();
        return {};
    }
    if (!v.is_string()) return "expected an object name, got " + describe(v);
    std::string path = v.get<std::string>();
    ObjectRef r = ctx.ResolveObject(path);
    if (!r.get()) return "no object named '" + path + "'";
    out = r;
    obj = r.get();
    return {};
}

std::string readList(const Json& v, const std::function<void(size_t)>& resize,
                     const std::function<std::string(size_t, const Json&)>& item) {
    if (!v.is_array()) return "expected a list, got " + describe(v);
    // The list is resized before its items are read, so a bad item leaves it at the new length
    // with the earlier items already stored. Positions in messages count from 0: "item 2" is the
    // third.
    resize(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        if (auto err = item(i, v[i]); !err.empty()) return "item " + std::to_string(i) + ": " + err;
    return {};
}

void writeList(Json& out, size_t count, const std::function<void(size_t, Json&)>& item) {
    out = Json::array();
    for (size_t i = 0; i < count; ++i) {
        // A fresh null value for each element, so an item callback that writes nothing leaves null
        // in its place.
        Json e;
        item(i, e);
        out.push_back(std::move(e));
    }
}

std::string readArgument(const Json& args, const std::function<std::string(const Json&, LoadContext&)>& read) {
    // An array stands for an argument list and gives its first element: [5, 6] reads 5 and an
    // empty array reads null. An operation that takes a list therefore needs it nested, as in [[1,
    // 2]], while a bare value is used as it is.
    const Json& v = args.is_array() ? (args.empty() ? Json() : args[0]) : args;
    // Operations get no way to look up references: an object name fails as not found and a
    // template name fails with the message below, while null still reads as an empty reference.
    struct NoRefs : LoadContext {
        ObjectRef ResolveObject(std::string_view) override { return {}; }
        TemplateRef ResolveTemplate(const std::string&, std::string& e) override {
            e = "templates cannot be passed to operations";
            return {};
        }
    } none;
    return read(v, none);
}
}  // namespace detail

Json FieldInfo::get(const Component& c) const {
    Json out;
    write(c, out);
    return out;
}

// ---- the value kinds -----------------------------------------------------------------------

std::string Codec<bool>::read(bool& out, const Json& v, LoadContext&) {
    if (!v.is_boolean()) return "expected true or false, got " + detail::describe(v);
    out = v.get<bool>();
    return {};
}
void Codec<bool>::write(const bool& v, Json& out) { out = v; }

std::string Codec<int>::read(int& out, const Json& v, LoadContext&) {
    if (v.is_number_integer()) {
        out = v.get<int>();
        return {};
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // A float passes if cutting off its fraction changes nothing: 3.0 is read as 3, while 3.5
        // becomes 3, differs, and is refused.
        if (d == static_cast<double>(static_cast<int>(d))) {
            out = static_cast<int>(d);
            return {};
        }
    }
    return "expected a whole number, got " + detail::describe(v);
}
void Codec<int>::write(const int& v, Json& out) { out = v; }

std::string Codec<float>::read(float& out, const Json& v, LoadContext&) {
    if (!v.is_number()) return "expected a number, got " + detail::describe(v);
    out = v.get<float>();
    return {};
}
void Codec<float>::write(const float& v, Json& out) { out = v; }

std::string Codec<std::string>::read(std::string& out, const Json& v, LoadContext&) {
    if (!v.is_string()) return "expected a string, got " + detail::describe(v);
    out = v.get<std::string>();
    return {};
}
void Codec<std::string>::write(const std::string& v, Json& out) { out = v; }

std::string Codec<Vec2>::read(Vec2& out, const Json& v, LoadContext&) {
    // A third element is accepted and ignored, so a three-number position can also fill a Vec2.
    if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() || !v[1].is_number())
        return "expected [x, y], got " + detail::describe(v);
    out = {v[0].get<float>(), v[1].get<float>()};
    return {};
}
void Codec<Vec2>::write(const Vec2& v, Json& out) { out = Json::array({v.x, v.y}); }

std::string Codec<Vec3>::read(Vec3& out, const Json& v, LoadContext&) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return "expected [x, y, z], got " + detail::describe(v);
    // The elements are checked before out is written, so a bad one leaves the old vector whole.
    // Two numbers are enough, and z is then 0.
    for (auto& e : v)
        if (!e.is_number()) return "expected [x, y, z], got " + detail::describe(v);
    out = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.f};
    return {};
}
void Codec<Vec3>::write(const Vec3& v, Json& out) { out = Json::array({v.x, v.y, v.z}); }

std::string Codec<ObjectRef>::read(ObjectRef& out, const Json& v, LoadContext& ctx) {
    GameObject* obj = nullptr;
    return detail::readObject(out, v, ctx, obj);
}
void Codec<ObjectRef>::write(const ObjectRef& r, Json& out) {
    GameObject* o = r.get();
    if (!o) out = nullptr;
    else out = Json{{"name", o->name()}, {"active", o->activeInHierarchy()}};
}

std::string Codec<TemplateRef>::read(TemplateRef& out, const Json& v, LoadContext& ctx) {
    if (v.is_null()) {
        out = {};
        return {};
    }
    if (!v.is_string()) return "expected a template name, got " + detail::describe(v);
    std::string err;
    // Unlike an object reference, out is overwritten even when the name does not resolve; the
    // context's message is returned as the error.
    out = ctx.ResolveTemplate(v.get<std::string>(), err);
    return err;
}
void Codec<TemplateRef>::write(const TemplateRef& t, Json& out) {
    if (t) out = t.name;
    else out = nullptr;
}

std::string Codec<std::map<std::string, std::string>>::read(std::map<std::string, std::string>& out,
                                                            const Json& v, LoadContext&) {
    if (!v.is_object()) return "expected an object of strings, got " + detail::describe(v);
    // Entries are gathered in a temporary map, so one bad entry leaves the old map untouched
    // instead of half replaced.
    std::map<std::string, std::string> tmp;
    for (auto& [k, e] : v.items()) {
        if (!e.is_string()) return "entry '" + k + "': expected a string";
        tmp[k] = e.get<std::string>();
    }
    out = std::move(tmp);
    return {};
}
void Codec<std::map<std::string, std::string>>::write(const std::map<std::string, std::string>& m, Json& out) {
    out = Json(m);
}

// Takes three or four numbers, or "#" with six or eight hex digits; without an alpha part the
// colour is opaque. Numbers are stored as given, with no clamping to 0-1.
std::string Codec<Color>::read(Color& out, const Json& v, LoadContext&) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        for (auto& e : v) if (!e.is_number()) return "expected [r, g, b, a] numbers 0-1";
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.f};
        return {};
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            // Reads two hex digits from position i, or gives -1 if either is no hex digit. In
            // "#ff8000" hex(3) reads "80" as 8 * 16 + 0 = 128, which becomes about 0.502 after the
            // division by 255.
            auto hex = [&](size_t i) -> int {
                int r = 0;
                for (size_t k = i; k < i + 2; ++k) {
                    char c = s[k];
                    r *= 16;
                    if (c >= '0' && c <= '9') r += c - '0';
                    else if (c >= 'a' && c <= 'f') r += c - 'a' + 10;
                    else if (c >= 'A' && c <= 'F') r += c - 'A' + 10;
                    else return -1;
                }
                return r;
            };
            int rr = hex(1), gg = hex(3), bb = hex(5), aa = s.size() == 9 ? hex(7) : 255;
            if (rr >= 0 && gg >= 0 && bb >= 0 && aa >= 0) {
                out = {rr / 255.f, gg / 255.f, bb / 255.f, aa / 255.f};
                return {};
            }
        }
    }
    return "expected a colour [r, g, b, a] or \"#rrggbb\", got " + detail::describe(v);
}
void Codec<Color>::write(const Color& c, Json& out) { out = Json::array({c.r, c.g, c.b, c.a}); }

// The registry belongs to the engine, so an engine must be current when this is called.
Registry& Registry::Get() { return Engine::current()->registry(); }

// These names are the ones a binding text uses: the part between the slash and the dot is looked
// up among them.
void RegisterPlatformComponents(Registry& r) {
    r.add<Rigidbody2D>("Rigidbody2D");
    r.add<BoxTrigger>("BoxTrigger");
    r.add<SolidBox>("SolidBox");
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<OrthoCamera>("OrthoCamera");
    r.add<Animator>("Animator");
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<RectMask>("RectMask");
    r.add<ScrollArea>("ScrollArea");
    r.add<AudioSource>("AudioSource");
}

// ---- bound operations ----------------------------------------------------------------------

void OperationBinding::Resolve(const std::string& text) {
    // Repeated calls with the same text skip the parsing. The flag is needed besides the text,
    // since an empty text would otherwise match a binding that was never resolved.
    if (resolved_ && text == text_) return;
    resolved_ = true;
    text_ = text;
    // The last slash ends the object path, so "UI/Menu/Button.Press" splits into target "UI/Menu",
    // type "Button" and operation "Press". Without a slash the target is empty and means the
    // caller's own object.
    size_t slash = text.rfind('/');
    target_ = slash == std::string::npos ? std::string() : text.substr(0, slash);
    std::string rest = slash == std::string::npos ? text : text.substr(slash + 1);
    // The dot is looked for after the slash, so dots in object names do no harm. The first one
    // splits, and whatever follows it is the operation's name.
    size_t dot = rest.find('.');
    wellFormed_ = dot != std::string::npos;
    typeName_ = wellFormed_ ? rest.substr(0, dot) : std::string();
    opName_ = wellFormed_ ? rest.substr(dot + 1) : std::string();
    Engine* e = Engine::current();
    // An unknown type, or no current engine, is not reported here. The pointers stay null and
    // CallResolved looks the operation up on the component it finds.
    type_ = wellFormed_ && e ? e->registry().find(typeName_) : nullptr;
    op_ = type_ ? type_->op(opName_) : nullptr;
}

namespace {
// The call a resolved binding names; the messages are those of reading the text afresh, in the
// same order: the form, then the object, its component, the operation.
std::string CallResolved(const OperationBinding& b, GameObject* self, const Json& args) {
    if (!b.wellFormed()) return "expected Object/Component.Operation, got '" + b.text() + "'";
    GameObject* obj = self;
    if (!b.target().empty()) {
        // A target of "*" takes an object that has the named component, whatever the object is
        // called. Objects are looked up at every call and not kept in the binding, so one that has
        // come or gone since is noticed.
        ObjectRef r = b.target() == "*" ? Objects::FindWithComponent(b.typeName()) : Objects::Find(b.target());
        obj = r.get();
        if (!obj) return "no object named '" + b.target() + "'";
    }
    if (!obj) return "no object for '" + b.text() + "'";
    Component* c = obj->GetByTypeName(b.typeName());
    if (!c) return "object '" + obj->name() + "' has no component '" + b.typeName() + "'";
    // The kept operation belongs to the kept type. If the component found has another type, or the
    // binding resolved to none, the operation is looked up by name on the component's own type.
    const OpInfo* info = c->type() == b.type() ? b.operation() : c->type()->op(b.operationName());
    if (!info) return "component '" + b.typeName() + "' has no operation '" + b.operationName() + "'";
    return info->call(*c, args);
}
}  // namespace

std::string OperationBinding::Call(const std::string& text, GameObject& self) {
    // Parsing is kept from call to call in this binding, so a component that holds one pays for it
    // again only when its text changes.
    Resolve(text);
    return CallResolved(*this, &self, Json());
}

std::string OperationBinding::Call(const std::string& text, GameObject& self, float argument) {
    Resolve(text);
    return CallResolved(*this, &self, Json(argument));
}

std::string CallOperation(std::string_view binding) { return CallOperation(binding, Json()); }

std::string CallOperation(std::string_view binding, const Json& args, GameObject* self) {
    // A temporary binding, so the text is parsed anew at every call. With a null self, a text
    // without a target ends in the "no object" message.
    OperationBinding b;
    b.Resolve(std::string(binding));
    return CallResolved(b, self, args);
}

}  // namespace sky
