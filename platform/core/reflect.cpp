// Value codecs, the registry of the running game, and calling bound operations by name.
#include "platform/reflect.h"

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace sky {

namespace detail {
// Text for the "got ..." end of an error message. Lists and objects are only named by kind, so a
// large value cannot swamp the line; numbers fall to the default and are dumped as written.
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

// A reference whose object is gone is written as JSON null, the same value readObject takes as "no
// object".
Json dumpObject(const ObjectRef& r) {
    GameObject* o = r.get();
    if (!o) return nullptr;
    return Json{{"name", o->name()}, {"active", o->activeInHierarchy()}};
}

Json dumpComponent(const Component* c) {
    // The object reference is tested first because gameObject() yields a reference, which leaves
    // no way to report that the object is gone.
    if (!c || !c->object().get()) return nullptr;
    GameObject& o = c->gameObject();
    return Json{{"object", o.name()}, {"active", o.activeInHierarchy()}};
}

// Returns the error text, empty on success. An empty result with obj still null means the file
// asked for no object, so callers must not take a null obj for a failure. On an error out keeps
// its old value.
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
}  // namespace detail

std::string Codec<Color>::read(Color& out, const Json& v, LoadContext&) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Every element is checked before the first get, which would throw on a string; out is
        // therefore written whole or not at all.
        for (auto& e : v) if (!e.is_number()) return "expected [r, g, b, a] numbers 0-1";
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.f};
        return {};
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // The length is settled before any digit is read, so hex never indexes past the end: 7 is
        // #rrggbb, 9 adds two alpha digits.
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            // Value of the two hex digits at i, or -1 when either is not one; 0 is a valid channel
            // and cannot mark the failure. "80" gives 8 * 16 + 0 = 128.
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
            // "#ff8000" gives 255, 128, 0 and the default alpha 255, so the colour is about {1,
            // 0.502, 0, 1}.
            int rr = hex(1), gg = hex(3), bb = hex(5), aa = s.size() == 9 ? hex(7) : 255;
            if (rr >= 0 && gg >= 0 && bb >= 0 && aa >= 0) {
                out = {rr / 255.f, gg / 255.f, bb / 255.f, aa / 255.f};
                return {};
            }
        }
    }
    // Also reached by a list of the wrong length and by a string with a bad digit, which fall
    // through the branches above.
    return "expected a colour [r, g, b, a] or \"#rrggbb\", got " + detail::describe(v);
}

// The registry belongs to the running engine, so an engine must exist before this is called.
Registry& Registry::Get() { return Engine::current()->registry(); }

// The strings are the names that the Component part of a binding is looked up by, so renaming one
// breaks scene text that still uses the old name.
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
    // Parsing and registry lookups are reused until the text changes. The flag is needed besides
    // the comparison, since a fresh binding could otherwise match an empty text without having
    // been resolved.
    if (resolved_ && text == text_) return;
    resolved_ = true;
    text_ = text;
    // The last slash splits, so the object part may be a path, and the dot is sought only after
    // it, so object names may contain dots. "Menu/Panel/Button.Press" gives target "Menu/Panel",
    // type "Button" and operation "Press".
    size_t slash = text.rfind('/');
    target_ = slash == std::string::npos ? std::string() : text.substr(0, slash);
    std::string rest = slash == std::string::npos ? text : text.substr(slash + 1);
    size_t dot = rest.find('.');
    wellFormed_ = dot != std::string::npos;
    typeName_ = wellFormed_ ? rest.substr(0, dot) : std::string();
    opName_ = wellFormed_ ? rest.substr(dot + 1) : std::string();
    Engine* e = Engine::current();
    // An unknown type or a missing engine leaves type_ and op_ null without an error here;
    // CallResolved reports what is wrong when the call is made.
    type_ = wellFormed_ && e ? e->registry().find(typeName_) : nullptr;
    op_ = type_ ? type_->op(opName_) : nullptr;
}

namespace {
// The call a resolved binding names; the messages are those of reading the text afresh, in the
// same order: the form, then the object, its component, the operation.
std::string CallResolved(const OperationBinding& b, GameObject* self, const Json& args) {
    if (!b.wellFormed()) return "expected Object/Component.Operation, got '" + b.text() + "'";
    GameObject* obj = self;
    // No target means the calling object, "*" means an object found by having the component, and
    // other text is looked up as an object name.
    if (!b.target().empty()) {
        ObjectRef r = b.target() == "*" ? Objects::FindWithComponent(b.typeName()) : Objects::Find(b.target());
        obj = r.get();
        if (!obj) return "no object named '" + b.target() + "'";
    }
    if (!obj) return "no object for '" + b.text() + "'";
    Component* c = obj->GetByTypeName(b.typeName());
    if (!c) return "object '" + obj->name() + "' has no component '" + b.typeName() + "'";
    // The stored operation belongs to the exact type found by Resolve. When the component reports
    // another type, or Resolve found none, the operation is looked up by name on the component's
    // own type.
    const OpInfo* info = c->type() == b.type() ? b.operation() : c->type()->op(b.operationName());
    if (!info) return "component '" + b.typeName() + "' has no operation '" + b.operationName() + "'";
    return info->call(*c, args);
}
}  // namespace

std::string OperationBinding::Call(const std::string& text, GameObject& self) {
    Resolve(text);
    return CallResolved(*this, &self, Json());
}

std::string OperationBinding::Call(const std::string& text, GameObject& self, float argument) {
    Resolve(text);
    return CallResolved(*this, &self, Json(argument));
}

// One-off form: the binding is parsed on each call and nothing is kept. self may be null, and then
// a text without an object part gives the "no object for" error.
std::string CallOperation(std::string_view binding, const Json& args, GameObject* self) {
    OperationBinding b;
    b.Resolve(std::string(binding));
    return CallResolved(b, self, args);
}

}  // namespace sky
