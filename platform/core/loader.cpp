// Scene and template files.
//
// A scene file:   {"include": ["more.json"], "materials": {"Sky": {...}}, "objects": [spec...]}
// An object spec: {"name", "tag", "active", "position": [x,y,z], "rotation": deg,
//                  "scale": [x,y,z], "components": [{"type": "T", "enabled": true, field: value}],
//                  "children": [spec...]}
// or a copy of a template: {"template": "Name", "name", "position", ..., "overrides":
//                  {"Component.field": value}, "children": [...]}
// A template file (scenes/templates/Name.json) holds one object spec.
// Keys starting with "//" are comments.
#include "platform/core/loader.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/animation.h"
#include "platform/assert.h"
#include "platform/core/safe_input.h"
#include "platform/core/world.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sky {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Three gates in turn: a size-capped read, a nesting check on the raw text, then the parse. On any
// failure `error` starts with the file's path and `out` keeps what it held, since it is assigned
// only from a finished parse.
bool ReadJsonFile(const fs::path& file, Json& out, std::string& error) {
    std::string text;
    if (!ReadRegularFile(file, kMaxJsonFileBytes, text, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    // Parsing, copying and walking a value all recurse: a deeper file would overflow the stack.
    if (size_t at = JsonTooDeepAt(text); at != std::string::npos) {
        error = file.string() + ":" + std::to_string(LineOfOffset(text, at)) + ": expected JSON nested at most " +
                std::to_string(kMaxJsonDepth) + " deep";
        return false;
    }
    try {
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        size_t upto = std::min<size_t>(e.byte, text.size());
        int line = 1;
        for (size_t i = 0; i < upto; ++i) if (text[i] == '\n') ++line;
        std::string what = e.what();
        // nlohmann puts an identifier in square brackets before the text. That identifier spells
        // "parse_error" with an underscore, so searching for it with a space finds the readable
        // part.
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        error = file.string() + ":" + std::to_string(line) + ": not valid JSON (" + Excerpt(what, 200) + ")";
        return false;
    } catch (const Json::exception& e) {
        // A number too large for any number type, and the like: the parser stops with no place.
        std::string what = e.what();
        // Cuts the bracketed identifier and the space after it. The length test keeps substr from
        // throwing when nothing follows the bracket.
        if (auto p = what.find(']'); p != std::string::npos && p + 2 <= what.size()) what = what.substr(p + 2);
        error = file.string() + ": not valid JSON (" + Excerpt(what, 200) + ")";
        return false;
    }
    return true;
}

namespace {

// Searching backwards from position 0 can match only at the start, so "//note" is a comment and
// "a//b" is an ordinary key.
bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

// A name or key from a file, quoted and cut to a readable length for a message.
std::string Q(const std::string& s) { return "'" + Excerpt(s) + "'"; }

// Objects below objects, template copies included; deeper trees are refused, as the builder
// recurses once per level.
constexpr int kMaxObjectDepth = 64;
// Templates whose copies hold copies of further templates, one inside the other.
constexpr size_t kMaxTemplateNesting = 32;

// An error found inside a template (it names the template's file and an object in it) is passed
// on as it is, however deep the copies; any other (no such file, one that cannot be read, a bad
// name) is told from where the template was asked for.
bool SafeTemplateName(const std::string& n) {
    // LoadTemplate turns the name into a file name by adding ".json", so path separators are left
    // out of the allowed characters below. The cast to unsigned char matters: isalnum is undefined
    // for a negative char, which bytes of UTF-8 text may be.
    if (n.empty() || n.size() > 128 || n == "." || n == "..") return false;
    for (char c : n)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' || c == '(' ||
              c == ')' || c == '.'))
            return false;
    // Dots are allowed one at a time: "Coin.v2" passes and "Coin..v2" does not.
    return n.find("..") == std::string::npos;
}

std::string TypeOfJson(const Json& v) { return detail::describe(v); }

// Builds object trees from specs in three phases: make objects and components, apply field
// values (references can then name any object of the load), check button and animation
// bindings. Nothing is woken until all phases pass.
class Builder : public LoadContext {
public:
    // One Builder serves one load. BuildObject comes first for every root, then ApplyParents and
    // ApplySceneOverrides on either side of ApplyFields for a scene, or ScopeTo before ApplyFields
    // for a single template copy. CheckBindings and ApplyActivation follow, and the caller then
    // wakes the roots. After a failed step the caller must call Abort and drop the Builder.
    explicit Builder(Loader& l) : l_(l), w_(l.world()) {}

    // A component that exists but has no field values yet. `spec` points into the parsed JSON, not
    // at a copy, so that JSON must outlive ApplyFields: the caller holds a scene's specs, and
    // keepAlive_ holds those of templates.
    struct Pending {
        Component* c;
        const TypeInfo* type;
        const Json* spec;
        std::string file;
        GameObject* obj;
        GameObject* scope;  // template copy the component belongs to, for local references
    };
    // One "Component.field" entry of a template copy, held until the template's own values are in.
    // `value` points into the parsed JSON under the same lifetime rule as Pending::spec.
    struct Override {
        GameObject* obj;
        std::string key;
        const Json* value;
        std::string file;
        GameObject* scope;
    };

    // Builds one object spec (and what is below it) under `parent`; `scope` is the template copy
    // it belongs to, for names local to the copy. `made`, when given, receives the object.
    bool BuildObject(const Json& spec, GameObject* parent, const std::string& file, GameObject* scope,
                     GameObject** made = nullptr) {
        // Counts the depth down again on every return path. A copy uses an extra level, because
        // CopyTemplate calls BuildObject again for the template's root: a copy asked for at depth
        // 3 has its root built at depth 4. Depth 64 is accepted and 65 refused.
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(depth_);
        const std::string name = NameOf(spec);
        if (depth_ > kMaxObjectDepth)
            return Fail(file, name, "expected objects nested at most " + std::to_string(kMaxObjectDepth) + " deep");
        if (!spec.is_object()) return Fail(file, name, "expected an object description, got " + Excerpt(TypeOfJson(spec)));
        TemplateRef tmpl;
        // Must come before CheckKeys, which needs to know whether this is a copy to decide between
        // "overrides" and "components".
        if (spec.contains("template") && !FindTemplate(spec["template"], file, name, tmpl)) return false;
        if (!CheckKeys(spec, parent, tmpl.data != nullptr, file, name)) return false;
        GameObject* obj = nullptr;
        // A plain object passes on the scope it was given. A copy starts a new one, so its
        // overrides, and children added to it by the copying spec, look names up inside the copy
        // first.
        GameObject* localScope = scope;
        if (tmpl.data) {
            // The nested BuildObject has already created the object, set its parent and entered it
            // in created_ and, when it has no parent, roots_. Adding it again here would make
            // Abort destroy it twice.
            if (!CopyTemplate(*tmpl.data, parent, obj)) return false;
            localScope = obj;
        } else {
            if (name.empty()) return Fail(file, name, "needs a \"name\"");
            obj = &w_.CreateObject(name);
            created_.push_back(obj);
            if (parent) w_.SetParent(*obj, parent);
            else roots_.push_back(obj);
        }
        if (made) *made = obj;
        // Matters for a copy, which takes the name in the copying spec in place of the template's.
        // The earlier name stays in scopeNames_, so references written inside the template still
        // work.
        if (!name.empty()) obj->setName(name);
        // Only noted here, as the named object may come from a spec not built yet. CheckKeys has
        // made sure the value is a string, so get cannot throw.
        if (spec.contains("parent")) reparent_.push_back({obj, spec["parent"].get<std::string>(), file});
        // The first step to fail stops the chain and leaves its message in `error`. Children come
        // last, so an object's components stand before those of its children in pending_.
        return ApplyLooks(spec, *obj, file, name) && AddComponents(spec, *obj, file, name, localScope) &&
               QueueOverrides(spec, *obj, file, name, localScope) && BuildChildren(spec, *obj, file, name, localScope);
    }

    // Top-level objects of one file may hang below an object of another ("parent": "Canvas").
    bool ApplyParents() {
        for (auto& r : reparent_) {
            // All specs are built by now and scope_ is null, so the name is looked up across the
            // whole load, whichever file its object came from.
            ObjectRef p = ResolveObject(r.parent);
            if (!p.get()) {
                error = r.file + ": object '" + r.obj->name() + "': parent: no object named '" + r.parent + "'";
                return false;
            }
            // Walks up from the new parent; meeting the object itself would close a loop. Earlier
            // moves already count: if A goes below B and B then asks for A, the walk goes A, B and
            // is refused.
            for (GameObject* q = p.get(); q; q = q->parent().get())
                if (q == r.obj) {
                    error = r.file + ": object '" + r.obj->name() + "': parent: would contain itself";
                    return false;
                }
            w_.SetParent(*r.obj, p.get());
            // The object is no longer at the top. roots_ must list only top-level objects, as
            // BuildScene wakes exactly those.
            roots_.erase(std::remove(roots_.begin(), roots_.end(), r.obj), roots_.end());
        }
        return true;
    }

    // Scene-level overrides: {"Object/Component.field": value}, applied after every file's values.
    bool ApplySceneOverrides(const Json& ov, const std::string& file) {
        for (auto& [key, v] : ov.items()) {
            const std::string k = key;  // named copy: lambdas cannot capture bindings everywhere
            if (IsComment(k)) continue;
            auto fail = [&](const std::string& what) {
                error = file + ": overrides." + k + ": " + what;
                return false;
            };
            // Splitting at the last slash lets the object part be a path:
            // "Canvas/Panel/Button.onClick" gives the target "Canvas/Panel" and the rest
            // "Button.onClick". The dot is then sought only in the rest, so object names may
            // contain dots.
            size_t slash = k.rfind('/');
            if (slash == std::string::npos) return fail("expected \"Object/Component.field\"");
            std::string target = k.substr(0, slash), rest = k.substr(slash + 1);
            size_t dot = rest.find('.');
            if (dot == std::string::npos) return fail("expected \"Object/Component.field\"");
            ObjectRef r = ResolveObject(target);
            if (!r.get()) return fail("no object named '" + target + "'");
            std::string type = rest.substr(0, dot), field = rest.substr(dot + 1);
            // Activity is a flag of the object, not a component field. It joins the same queue as
            // the "active" keys of the specs, and because it is added later it wins in
            // ApplyActivation.
            if (type == "GameObject" && field == "active") {
                if (!v.is_boolean()) return fail("expected true or false");
                inactive_.push_back({r.get(), !v.get<bool>()});
                continue;
            }
            Component* c = r->GetByTypeName(type);
            if (!c) return fail("object '" + target + "' has no component '" + type + "'");
            const FieldInfo* f = c->type()->field(field);
            if (!f) return fail("no such field");
            // ApplyFields has left scope_ null, so an object name given as a value here is looked
            // up in the whole load, not inside the target's template copy.
            if (auto err = f->set(*c, v, *this); !err.empty()) return fail(err);
        }
        return true;
    }

    // Values from "components" go in first and the overrides of copies second, so an override
    // replaces what the template set. With copies inside copies the outer one wins: if template B
    // is a copy of A that sets a field to 10, and a scene copies B with 12, the 10 is queued first
    // and the 12 is applied last.
    bool ApplyFields() {
        for (Pending& p : pending_) {
            // Set for each component, so that object names in its values are tried inside its own
            // template copy first.
            scope_ = p.scope;
            for (auto& [key, v] : p.spec->items()) {
                const std::string k = key;
                if (k == "type" || IsComment(k)) continue;
                auto fail = [&](const std::string& what) {
                    error = p.file + ": object '" + p.obj->name() + "': " + p.type->name + "." + k + ": " + what;
                    return false;
                };
                // Every component takes "enabled", so it is set directly and not looked up among
                // the type's fields.
                if (k == "enabled") {
                    if (!v.is_boolean()) return fail("expected true or false");
                    p.c->enabled = v.get<bool>();
                    continue;
                }
                const FieldInfo* f = p.type->field(k);
                if (!f) return fail("no such field");
                // An empty string means success. Passing *this lets the field turn names into
                // objects or templates through ResolveObject and ResolveTemplate.
                if (auto err = f->set(*p.c, v, *this); !err.empty()) return fail(err);
            }
        }
        for (Override& o : overrides_) {
            scope_ = o.scope;
            auto fail = [&](const std::string& what) {
                error = o.file + ": object '" + o.obj->name() + "': overrides." + o.key + ": " + what;
                return false;
            };
            // The key has no object part, since overrides reach only the root object of the copy:
            // "Mover.speed" means the Mover on that root.
            size_t dot = o.key.find('.');
            if (dot == std::string::npos) return fail("expected \"Component.field\"");
            std::string type = o.key.substr(0, dot), field = o.key.substr(dot + 1);
            Component* c = o.obj->GetByTypeName(type);
            if (!c) return fail("the copy has no component '" + type + "'");
            if (field == "enabled") {
                if (!o.value->is_boolean()) return fail("expected true or false");
                c->enabled = o.value->get<bool>();
                continue;
            }
            const FieldInfo* f = c->type()->field(field);
            if (!f) return fail("no such field");
            if (auto err = f->set(*c, *o.value, *this); !err.empty()) return fail(err);
        }
        // Cleared so that later lookups, such as those of ApplySceneOverrides, do not start inside
        // the last copy handled.
        scope_ = nullptr;
        return true;
    }

    // Every binding must name an operation that exists, so a broken button is a load error.
    bool CheckBindings() {
        // Runs after all values and overrides are in, because any of them may have changed a
        // binding. pending_ serves again here as the list of every component made by this load.
        for (Pending& p : pending_) {
            if (p.c->kind() == ComponentKind::Button) {
                auto* b = static_cast<Button*>(p.c);
                // A button's binding may name another object, so the lookup needs the right copy.
                // Animator events may not, and so the branch for them sets no scope.
                scope_ = p.scope;
                const std::pair<const char*, std::string*> binds[] = {
                    {"onClick", &b->onClick}, {"onDown", &b->onDown}, {"onUp", &b->onUp}};
                for (auto& [field, value] : binds) {
                    // An empty button binding means that nothing is bound. Animator events have no
                    // such exception: an empty one fails for want of a dot.
                    if (value->empty()) continue;
                    if (auto err = CheckBinding(*value, p.obj, true); !err.empty()) {
                        error = p.file + ": object '" + p.obj->name() + "': Button." + field + ": " + err;
                        return false;
                    }
                }
            } else if (p.c->kind() == ComponentKind::Animator) {
                auto* a = static_cast<Animator*>(p.c);
                for (auto& [state, binding] : a->events) {
                    if (auto err = CheckBinding(binding, p.obj, false); !err.empty()) {
                        error = p.file + ": object '" + p.obj->name() + "': Animator.events." + state + ": " + err;
                        return false;
                    }
                }
            }
        }
        scope_ = nullptr;
        return true;
    }

    // Returns an empty string when the binding is good, otherwise the reason. "Canvas/Popup.Open"
    // splits into object "Canvas", component "Popup" and operation "Open"; without a slash the
    // component is sought on `self`. The operation is only looked up, not run.
    std::string CheckBinding(const std::string& binding, GameObject* self, bool allowPath) {
        size_t slash = binding.rfind('/');
        std::string target = slash == std::string::npos ? "" : binding.substr(0, slash);
        std::string rest = slash == std::string::npos ? binding : binding.substr(slash + 1);
        size_t dot = rest.find('.');
        if (dot == std::string::npos) return "expected \"Object/Component.Operation\", got \"" + binding + "\"";
        if (!allowPath && !target.empty()) return "expected \"Component.Operation\" on the same object";
        GameObject* obj = self;
        if (!target.empty()) {
            ObjectRef r = ResolveObject(target);
            obj = r.get();
            if (!obj) return "no object named '" + target + "'";
        }
        std::string type = rest.substr(0, dot), op = rest.substr(dot + 1);
        Component* c = obj->GetByTypeName(type);
        if (!c) return "object '" + obj->name() + "' has no component '" + type + "'";
        if (!c->type()->op(op)) return "component '" + type + "' has no operation '" + op + "'";
        return {};
    }

    // Looks in the current copy, then among the objects of this load, then in the world, and
    // returns an empty ref when none has it. The order is what lets many copies of one template
    // each find their own parts although the names repeat.
    ObjectRef ResolveObject(std::string_view path) override {
        if (scope_) {
            // Inside a copy, names are those of the template: its root may have been renamed.
            std::string_view own = scope_->name();
            // Both names of the copy's root are accepted. If the template calls its root "Coin"
            // and the copy is named "Coin7", then "Coin", "Coin7", "Coin/Shine" and plain "Shine"
            // all resolve inside this copy.
            if (auto it = scopeNames_.find(scope_); it != scopeNames_.end()) own = it->second;
            if (path == own || path == scope_->name()) return scope_->ref();
            size_t cut = path.find('/');
            if (cut != std::string_view::npos && (path.substr(0, cut) == own || path.substr(0, cut) == scope_->name()))
                if (GameObject* c = scope_->FindChild(path.substr(cut + 1))) return c->ref();
            if (GameObject* c = scope_->FindChild(path)) return c->ref();
        }
        // Objects of this load first, in creation order.
        size_t slash = path.find('/');
        // The text before the first slash is matched against every created object, at whatever
        // depth, and the rest is followed below it. With two objects named "Canvas", the first
        // that has the wanted child is taken; for a name without a slash, the first created wins.
        for (GameObject* o : created_) {
            if (slash == std::string_view::npos) {
                if (o->name() == path) return o->ref();
            } else if (o->name() == path.substr(0, slash)) {  // any depth: "parent" may move it
                if (GameObject* c = o->FindChild(path.substr(slash + 1))) return c->ref();
            }
        }
        // Then what is already in the world (survivors of earlier scenes, or the scene that a
        // template is copied into).
        ObjectRef r = w_.FindPath(path);
        if (GameObject* o = r.get()) {
            // A template copied into a running scene may refer to anything in it. During a scene
            // load, though, the old scene is still there and is destroyed once the new one is
            // ready, so a reference into it would soon be empty.
            if (instantiating_) return r;
            GameObject* root = o;
            while (GameObject* p = root->parent().get()) root = p;
            // Survival is decided at the top of the tree, just as BuildScene picks what to destroy
            // by its roots.
            if (root->survivesSceneLoad()) return r;
        }
        return {};
    }

    TemplateRef ResolveTemplate(const std::string& name, std::string& err) override {
        TemplateRef t = l_.LoadTemplate(name, err);
        // Holds the template's data for as long as this Builder exists.
        if (t) keepAlive_.push_back(t.data);
        return t;
    }

    // Names in a copy of a template resolve inside the copy first.
    void ScopeTo(GameObject* root, const std::string& templateName) {
        // Used for a copy made at run time, whose root was built with no scope. Components of
        // copies nested inside already have their own scope and keep it.
        scopeNames_[root] = templateName;
        for (auto& p : pending_) if (!p.scope) p.scope = root;
        for (auto& o : overrides_) if (!o.scope) o.scope = root;
    }

    // Activation flags are applied once all objects exist, silently (nothing is awake yet).
    void ApplyActivation() {
        // Entries are in the order they were queued, so a later one replaces an earlier: off from
        // the spec and then on from a scene override leaves the object on. Nothing is switched on
        // here; a final "on" merely cancels the "off" before it. Clearing the entry after hiding
        // avoids hiding an object twice.
        std::map<GameObject*, bool> last;  // the last word on each object wins
        for (auto& [obj, off] : inactive_) last[obj] = off;
        for (auto& [obj, off] : inactive_)
            if (off && last[obj]) { HideSilently(*obj); last[obj] = false; }
    }
    // A spec's children are created after it, so going backwards reaches them before the object
    // they were built under. The pointers in pending_, overrides_ and the other queues are stale
    // afterwards.
    void Abort() {
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) w_.Destroy(**it);
        created_.clear();
        roots_.clear();
    }

    std::string error;
    std::vector<GameObject*> created_;
    std::vector<GameObject*> roots_;
    // Set by Instantiate. It lets ResolveObject accept any object in the world, not only those
    // that outlive a scene change.
    bool instantiating_ = false;

private:
    // Gives an empty name for a missing one and for one of the wrong type, so "name": 5 ends in
    // the message that a name is needed and not in an exception.
    static std::string NameOf(const Json& spec) {
        return spec.is_object() && spec.contains("name") && spec["name"].is_string() ? spec["name"].get<std::string>()
                                                                                      : "";
    }

    // "file: object 'name': what", as every error of an object spec reads.
    bool Fail(const std::string& file, const std::string& name, const std::string& what) {
        error = file + ": object " + (name.empty() ? std::string("'?'") : Q(name)) + ": " + what;
        return false;
    }

    // The template a copy names; an error from inside the template's file is passed on as it is.
    bool FindTemplate(const Json& t, const std::string& file, const std::string& name, TemplateRef& out) {
        if (!t.is_string()) return Fail(file, name, "template: expected a template name");
        std::string err;
        out = l_.LoadTemplate(t.get<std::string>(), err);
        if (out.data) {
            // pending_ and overrides_ will point into this template's JSON, so the data must stay
            // until they have been worked through.
            keepAlive_.push_back(out.data);
            return true;
        }
        if (!l_.NamesATemplateFile(err)) return Fail(file, name, err);
        error = err;
        return false;
    }

    // Refusing unknown keys turns a misspelled one into a load error. The test on "parent" also
    // guards the later steps: an object that already has a parent cannot ask for another, and the
    // value is known to be a string.
    bool CheckKeys(const Json& spec, GameObject* parent, bool copy, const std::string& file, const std::string& name) {
        static const std::set<std::string> keys = {"name",     "tag",      "active",     "position",
                                                   "rotation", "scale",    "components", "children",
                                                   "template", "overrides", "parent"};
        for (auto& [k, v] : spec.items()) {
            if (IsComment(k)) continue;
            if (!keys.count(k)) return Fail(file, name, "unknown key " + Q(k));
            if (k == "overrides" && !copy) return Fail(file, name, "'overrides' needs a 'template'");
            if (k == "components" && copy) return Fail(file, name, "a template copy takes 'overrides', not 'components'");
            if (k == "parent" && (parent || !v.is_string()))
                return Fail(file, name, "'parent' names an object, on top-level objects only");
        }
        return true;
    }

    // The copy's objects are built from the template's own spec, in its own file.
    bool CopyTemplate(const TemplateData& t, GameObject* parent, GameObject*& obj) {
        const std::string rootName = NameOf(t.root);
        // Built without a scope on purpose: the loop below can then tell the template's own
        // components from those of copies nested in it, which already have one. The template's
        // file is passed so that errors name the place where the mistake is written.
        if (!BuildObject(t.root, parent, t.file.string(), nullptr, &obj)) return false;
        // Stored before the copying spec renames the root, so names written in the template keep
        // their meaning.
        scopeNames_[obj] = rootName;
        // The template's own components resolve names inside the copy first.
        for (auto& p : pending_) if (p.scope == nullptr && IsInside(p.obj, obj)) p.scope = obj;
        return true;
    }

    // Tag, activity and transform.
    bool ApplyLooks(const Json& spec, GameObject& obj, const std::string& file, const std::string& name) {
        if (spec.contains("tag")) {
            if (!spec["tag"].is_string()) return Fail(file, name, "tag: expected a string");
            obj.setTag(spec["tag"].get<std::string>());
        }
        if (spec.contains("active")) {
            if (!spec["active"].is_boolean()) return Fail(file, name, "active: expected true or false");
            // Applied before waking; SetActive here would send notices too early.
            inactive_.push_back({&obj, !spec["active"].get<bool>()});
        }
        // For a copy this runs twice, first with the template's root spec and then with the
        // copying spec. Only keys that are present write anything, so a copy that gives just a
        // position keeps the template's rotation and scale.
        Transform& tr = obj.transform();
        if (spec.contains("position")) {
            if (auto err = Codec<Vec3>::read(tr.localPosition, spec["position"], *this); !err.empty())
                return Fail(file, name, "position: " + err);
        }
        if (spec.contains("rotation")) {
            if (!spec["rotation"].is_number()) return Fail(file, name, "rotation: expected degrees");
            tr.localRotation = spec["rotation"].get<float>();
        }
        if (spec.contains("scale")) {
            if (auto err = Codec<Vec3>::read(tr.localScale, spec["scale"], *this); !err.empty())
                return Fail(file, name, "scale: " + err);
            // A flat scale must not change depth: [2, 3] becomes 2, 3, 1.
            if (spec["scale"].size() == 2) tr.localScale.z = 1;
        }
        return true;
    }

    // Made now; their field values are applied once every object of the load exists.
    bool AddComponents(const Json& spec, GameObject& obj, const std::string& file, const std::string& name,
                       GameObject* scope) {
        if (!spec.contains("components")) return true;
        const Json& comps = spec["components"];
        if (!comps.is_array()) return Fail(file, name, "components: expected a list");
        for (const Json& cs : comps) {
            if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
                return Fail(file, name, "components: each entry needs a \"type\"");
            std::string type = cs["type"].get<std::string>();
            const TypeInfo* info = l_.registry().find(type);
            if (!info) return Fail(file, name, "unknown component type " + Q(type));
            Component& c = w_.AddComponent(obj, info->make(), info);
            // Keeps the address of the entry inside the spec, so the JSON must not be moved or
            // changed until the fields are applied.
            pending_.push_back({&c, info, &cs, file, &obj, scope});
        }
        return true;
    }

    // Only queues the entries. The component a key names is checked in ApplyFields, when the
    // values of the template have been set and can be replaced.
    bool QueueOverrides(const Json& spec, GameObject& obj, const std::string& file, const std::string& name,
                        GameObject* scope) {
        if (!spec.contains("overrides")) return true;
        const Json& ov = spec["overrides"];
        if (!ov.is_object()) return Fail(file, name, "overrides: expected {\"Component.field\": value}");
        for (auto& [k, v] : ov.items())
            if (!IsComment(k)) overrides_.push_back({&obj, k, &v, file, scope});
        return true;
    }

    // Calls back into BuildObject, so a child may itself be a template copy. Children share the
    // scope of their parent, and the first one to fail ends the build.
    bool BuildChildren(const Json& spec, GameObject& obj, const std::string& file, const std::string& name,
                       GameObject* scope) {
        if (!spec.contains("children")) return true;
        const Json& ch = spec["children"];
        if (!ch.is_array()) return Fail(file, name, "children: expected a list");
        for (const Json& c : ch)
            if (!BuildObject(c, &obj, file, scope)) return false;
        return true;
    }

    // The root counts as inside itself, which CopyTemplate needs for the components on the copy's
    // root.
    static bool IsInside(GameObject* o, GameObject* root) {
        for (GameObject* p = o; p; p = p->parent().get()) if (p == root) return true;
        return false;
    }
    void HideSilently(GameObject& obj);

    Loader& l_;
    World& w_;
    // The copy whose names are tried first by ResolveObject; null means the whole load. The phases
    // set it as they go from component to component.
    GameObject* scope_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<Override> overrides_;
    // Object and whether it is to be off (true is off, the reverse of the "active" key). The order
    // matters, as the last entry for an object decides.
    std::vector<std::pair<GameObject*, bool>> inactive_;
    std::vector<std::shared_ptr<const TemplateData>> keepAlive_;
    struct Reparent {
        GameObject* obj;
        std::string parent;
        std::string file;
    };
    std::vector<Reparent> reparent_;
    // For each copy's root, the name its template gave it, which may differ from its present one.
    std::map<GameObject*, std::string> scopeNames_;
    int depth_ = 0;
};

void Builder::HideSilently(GameObject& obj) {
    // Not awake yet, so no notices are due: only the flag changes.
    obj.SetActive(false);
}

// Checks a template's types and fields without making objects: a scratch component of each
// type takes every field value; names of objects are not resolved.
class Validator : public LoadContext {
public:
    explicit Validator(Loader& l) : l_(l) {}
    // No objects exist while a template is checked, so no name can be found. Check skips fields
    // that hold object or component names for this reason.
    ObjectRef ResolveObject(std::string_view) override { return {}; }
    // Goes through LoadTemplate, so a template named in a field value is loaded and checked as
    // well, and counts in the search for loops.
    TemplateRef ResolveTemplate(const std::string& name, std::string& err) override {
        return l_.LoadTemplate(name, err);
    }
    // Follows one spec and its children and stops at the first problem. LoadTemplate runs it
    // before a template is stored, so mistakes in a template's fields show up when it is loaded
    // and not at its first copy.
    bool Check(const Json& spec, const std::string& file, std::string& error) {
        std::string name = spec.is_object() && spec.contains("name") && spec["name"].is_string()
                               ? Excerpt(spec["name"].get<std::string>())
                               : "?";
        if (!spec.is_object()) {
            error = file + ": expected an object description";
            return false;
        }
        // A copy of another template is checked too, so that templates that hold copies of
        // themselves, or of each other, are found now rather than by copying them for ever.
        if (spec.contains("template") && spec["template"].is_string()) {
            std::string err;
            if (!l_.LoadTemplate(spec["template"].get<std::string>(), err)) {
                error = l_.NamesATemplateFile(err) ? err : file + ": object '" + name + "': " + err;
                return false;
            }
        }
        if (spec.contains("components")) {
            if (!spec["components"].is_array()) {
                error = file + ": object '" + name + "': components: expected a list";
                return false;
            }
            for (const Json& cs : spec["components"]) {
                if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string()) {
                    error = file + ": object '" + name + "': components: each entry needs a \"type\"";
                    return false;
                }
                std::string type = cs["type"].get<std::string>();
                const TypeInfo* info = l_.registry().find(type);
                if (!info) {
                    error = file + ": object '" + name + "': unknown component type " + Q(type);
                    return false;
                }
                // A fresh component for each entry, attached to no object. Its fields take the
                // values only to see whether they are accepted, and it is then thrown away.
                auto scratch = info->make();
                for (auto& [k, v] : cs.items()) {
                    // "enabled" is not among the type's fields, so looking it up would report a
                    // false error; ApplyFields checks its value.
                    if (k == "type" || k == "enabled" || IsComment(k)) continue;
                    const FieldInfo* f = info->field(k);
                    std::string what;
                    if (!f) what = "no such field";
                    else if (v.is_string() && (f->typeName == std::string("object") || f->typeName == std::string("component")))
                        continue;  // names are resolved when the copy is made
                    else what = f->set(*scratch, v, *this);
                    if (!what.empty()) {
                        error = file + ": object '" + name + "': " + type + "." + k + ": " + what;
                        return false;
                    }
                }
            }
        }
        if (spec.contains("children")) {
            if (!spec["children"].is_array()) {
                error = file + ": object '" + name + "': children: expected a list";
                return false;
            }
            for (const Json& c : spec["children"])
                if (!Check(c, file, error)) return false;
        }
        return true;
    }

private:
    Loader& l_;
};

// Gathers a scene and its includes, depth first, into one list of specs and merged maps of
// materials and overrides. `seen` is shared by the whole recursion, so a file reached by two
// routes is refused as well as one that includes itself.
bool CollectScene(const fs::path& file, Json& overrides, Json& materials, std::set<fs::path>& seen,
                  std::vector<std::pair<Json, std::string>>& out, std::string& error) {
    // Made canonical so that two spellings of one path count as the same file.
    fs::path canon = fs::weakly_canonical(file);
    if (seen.count(canon)) {
        error = file.string() + ": included twice";
        return false;
    }
    // Entered before the includes are followed; otherwise two files that include each other would
    // recurse without end.
    seen.insert(canon);
    Json doc;
    if (!ReadJsonFile(file, doc, error)) return false;
    if (!doc.is_object()) {
        error = file.string() + ": expected a scene object {\"objects\": [...]}";
        return false;
    }
    // nlohmann::json walks keys in sorted order, not in the order of the file: "include",
    // "materials", "objects", "overrides". Includes are therefore always merged before the file's
    // own entries, which can then replace them. A JSON type that keeps file order would break
    // this.
    for (auto& [k, v] : doc.items()) {
        if (IsComment(k) || k == "name" || k == "index") continue;
        if (k == "include") {
            if (!v.is_array()) { error = file.string() + ": include: expected a list of files"; return false; }
            for (auto& inc : v) {
                if (!inc.is_string()) { error = file.string() + ": include: expected file names"; return false; }
                std::string rel = inc.get<std::string>();
                // Any ".." is refused, even within a name, and so is a leading slash. The path is
                // taken relative to the folder of the including file.
                if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/')) {
                    error = file.string() + ": include: '" + rel + "' must be a path inside the scenes folder";
                    return false;
                }
                if (!CollectScene(file.parent_path() / rel, overrides, materials, seen, out, error)) return false;
            }
        } else if (k == "materials") {
            if (!v.is_object()) { error = file.string() + ": materials: expected {name: {...}}"; return false; }
            // A material of the same name is replaced whole; its fields are not merged.
            for (auto& [mk, mv] : v.items()) materials[mk] = mv;
        } else if (k == "overrides") {
            if (!v.is_object()) { error = file.string() + ": overrides: expected {\"Object/Component.field\": value}"; return false; }
            // Later files win; the including file's own overrides come after its includes.
            for (auto& [ok, ov] : v.items()) overrides[ok] = ov;
        } else if (k == "objects") {
            if (!v.is_array()) { error = file.string() + ": objects: expected a list"; return false; }
            // Each spec is copied out because `doc` ends with this call, and goes with its own
            // file name for error messages. The Builder later keeps pointers into these copies, so
            // the list must be complete before building begins.
            for (auto& o : v) out.push_back({o, file.string()});
        } else {
            error = file.string() + ": unknown key '" + k + "'";
            return false;
        }
    }
    return true;
}

bool ApplyMaterials(World& w, const Json& materials, const std::string& file, std::string& error) {
    // The codecs need a load context, but textures, colors and vectors name no objects or
    // templates, so this one finds nothing.
    struct NoRefs : LoadContext {
        ObjectRef ResolveObject(std::string_view) override { return {}; }
        TemplateRef ResolveTemplate(const std::string&, std::string& er) override { er = "not here"; return {}; }
    } none;
    for (auto& [name, spec] : materials.items()) {
        // Starts from the defaults, so a key left out gets its default and not the value of a
        // material of that name already in the world.
        Material m;
        m.name = name;
        if (!spec.is_object()) { error = file + ": material '" + name + "': expected an object"; return false; }
        for (auto& [k, v] : spec.items()) {
            std::string err;
            if (k == "texture") err = Codec<std::string>::read(m.texture, v, none);
            else if (k == "color") err = Codec<Color>::read(m.color, v, none);
            else if (k == "offset") err = Codec<Vec2>::read(m.textureOffset, v, none);
            else if (k == "tiling") err = Codec<Vec2>::read(m.tiling, v, none);
            else if (!IsComment(k)) err = "no such field";
            if (!err.empty()) { error = file + ": material '" + name + "': " + k + ": " + err; return false; }
        }
        w.materials[name] = m;
    }
    return true;
}

}  // namespace

Loader::Loader(World& world, Registry& registry, fs::path contentRoot, uint32_t engine,
               std::function<void(const std::string&)> logOnce)
    : world_(world), registry_(registry), contentRoot_(std::move(contentRoot)), engine_(engine),
      logOnce_(std::move(logOnce)) {}

Loader::~Loader() = default;

// True only for a message that begins with the templates folder and also names an object. A
// missing file, whose message begins with "template '", or bad JSON, whose message names no
// object, gives false; the caller then adds the place that asked for the template.
bool Loader::NamesATemplateFile(const std::string& err) const {
    return err.rfind((contentRoot_ / "scenes" / "templates").string(), 0) == 0 &&
           err.find(": object '") != std::string::npos;
}

// The new scene is built beside the old one, which is destroyed only after every check has passed.
// On failure the new objects are removed and the old ones stay.
bool Loader::BuildScene(const fs::path& file, std::string& error) {
    Json overrides = Json::object(), materials = Json::object();
    std::set<fs::path> seen;
    std::vector<std::pair<Json, std::string>> specs;
    if (!CollectScene(file, overrides, materials, seen, specs, error)) return false;

    World& w = world_;
    // Taken before building, so the list cannot contain new objects. Refs are kept instead of
    // pointers, and the loop that destroys them skips any whose object is gone.
    std::vector<ObjectRef> oldRoots;
    w.ForEachObject([&](GameObject& o) {
        if (!o.parent().get() && !o.survivesSceneLoad()) oldRoots.push_back(o.ref());
    });

    Builder b(*this);
    bool ok = true;
    for (auto& [spec, f] : specs)
        if (!(ok = b.BuildObject(spec, nullptr, f, nullptr))) break;
    // The order matters: parents first, so that paths in field values see the final tree; then
    // field values, then scene overrides on top of them, and last the bindings in their final
    // form.
    if (ok) ok = b.ApplyParents();
    if (ok) ok = b.ApplyFields();
    if (ok) ok = b.ApplySceneOverrides(overrides, file.string());
    if (ok) ok = b.CheckBindings();
    // ApplyMaterials writes to `error` itself, while the Builder's steps leave their message in
    // b.error, hence the two ways of reporting.
    if (ok) ok = ApplyMaterials(w, materials, file.string(), error);
    else error = b.error;
    if (!ok) {
        if (error.empty()) error = b.error;
        b.Abort();
        return false;
    }
    // Done before waking, so the new objects do not wake beside those of the old scene.
    for (ObjectRef r : oldRoots) if (GameObject* o = r.get()) w.Destroy(*o);
    b.ApplyActivation();
    for (GameObject* root : b.roots_) w.Awaken(*root);
    return true;
}

// A template is read and checked once and then served from templates_. Failures are not stored, so
// the next request reads the file again.
TemplateRef Loader::LoadTemplate(const std::string& name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return {it->second, name};
    if (!SafeTemplateName(name)) {
        error = "template " + Q(name) + ": not a valid template name";
        return {};
    }
    // loading_ lists the templates being checked at this moment, outermost first. If A holds B, B
    // holds C and C asks for B, the match is at B and the chain reads 'B' > 'C' > 'B'. A match on
    // the last entry means that the template contains itself.
    if (auto it = std::find(loading_.begin(), loading_.end(), name); it != loading_.end()) {
        std::string chain;
        for (auto j = it; j != loading_.end(); ++j) chain += Q(*j) + " > ";
        chain += Q(name);
        error = it + 1 == loading_.end()
                    ? "template " + Q(name) + " contains a copy of itself"
                    : "templates contain copies of each other (" + chain + ")";
        return {};
    }
    // Each nested template adds a round of recursion through Check, so a long chain without a loop
    // has to end too: with 32 being loaded, the next is refused.
    if (loading_.size() >= kMaxTemplateNesting) {
        error = "template " + Q(name) + ": expected templates nested at most " + std::to_string(kMaxTemplateNesting) +
                " deep (" + Q(loading_.front()) + " > ... > " + Q(name) + ")";
        return {};
    }
    fs::path file = contentRoot_ / "scenes" / "templates" / (name + ".json");
    auto data = std::make_shared<TemplateData>();
    data->name = name;
    data->file = file;
    data->engine = engine_;
    if (!fs::exists(file)) {
        error = "template " + Q(name) + ": no file " + file.string();
        return {};
    }
    if (!ReadJsonFile(file, data->root, error)) return {};
    // Must be on the list before Check runs, as Check calls LoadTemplate for the templates it
    // meets. It comes off whatever the result, or a later request would be taken for a loop.
    loading_.push_back(name);
    Validator v(*this);
    bool ok = v.Check(data->root, file.string(), error);
    loading_.pop_back();
    if (!ok) return {};
    // Stored only after passing the check, so a cache hit needs no further one.
    templates_[name] = data;
    return {data, name};
}

// Makes one copy in the running world, under `parent` or at the top level when that is empty. A
// failure is logged, the partly built copy is destroyed and an empty ref comes back, so callers
// must be ready for one.
ObjectRef Loader::Instantiate(const TemplateRef& t, const Vec3* position, ObjectRef parent) {
    if (!t.data) return {};
    SKY_ASSERT(t.data->engine == engine_, "a template handle from another engine");
    if (t.data->engine != engine_) return {};
    Builder b(*this);
    b.instantiating_ = true;
    GameObject* root = nullptr;
    GameObject* par = parent.get();
    bool ok = b.BuildObject(t.data->root, par, t.data->file.string(), nullptr, &root);
    if (ok) {
        const Json& r = t.data->root;
        b.ScopeTo(root, r.contains("name") && r["name"].is_string() ? r["name"].get<std::string>() : root->name());
    }
    if (ok) ok = b.ApplyFields();
    if (ok) ok = b.CheckBindings();
    if (!ok) {
        logOnce_(b.error);
        b.Abort();
        return {};
    }
    // With a position given, the rotation is set to 0 as well, replacing the template's own. A
    // null position leaves both as the template has them.
    if (position) {
        root->setPosition(*position);
        root->setRotation(0);
    }
    // Comes before Awaken, so parts marked inactive are already off when the copy wakes.
    b.ApplyActivation();
    world_.Awaken(*root);
    return root->ref();
}

}  // namespace sky
