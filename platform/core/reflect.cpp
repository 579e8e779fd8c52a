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

Json dumpObject(const ObjectRef& r) {
    GameObject* o = r.get();
    if (!o) return nullptr;
    return Json{{"name", o->name()}, {"active", o->activeInHierarchy()}};
}

Json dumpComponent(const Component* c) {
    if (!c || !c->object().get()) return nullptr;
    GameObject& o = c->gameObject();
    return Json{{"object", o.name()}, {"active", o.activeInHierarchy()}};
}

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
        for (auto& e : v) if (!e.is_number()) return "expected [r, g, b, a] numbers 0-1";
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.f};
        return {};
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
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

Registry& Registry::Get() { return Engine::current()->registry(); }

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

std::string CallOperation(std::string_view binding, const Json& args, GameObject* self) {
    size_t slash = binding.rfind('/');
    std::string_view target = slash == std::string_view::npos ? std::string_view() : binding.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? binding : binding.substr(slash + 1);
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return "expected Object/Component.Operation, got '" + std::string(binding) + "'";
    std::string_view type = rest.substr(0, dot), op = rest.substr(dot + 1);
    GameObject* obj = self;
    if (!target.empty()) {
        ObjectRef r = target == "*" ? Objects::FindWithComponent(type) : Objects::Find(target);
        obj = r.get();
        if (!obj) return "no object named '" + std::string(target) + "'";
    }
    if (!obj) return "no object for '" + std::string(binding) + "'";
    Component* c = obj->GetByTypeName(type);
    if (!c) return "object '" + obj->name() + "' has no component '" + std::string(type) + "'";
    const OpInfo* info = c->type()->op(op);
    if (!info) return "component '" + std::string(type) + "' has no operation '" + std::string(op) + "'";
    return info->call(*c, args);
}

}  // namespace sky
