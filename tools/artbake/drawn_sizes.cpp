/*
 * Finds how large pictures are shown by loading scenes and reading the renderers in them, then
 * turns those sizes into pixel counts. MeasureScenes gives each scene an engine, collects the
 * strings its components hold, copies in the templates those strings name, and passes the objects
 * to SceneMeasure. SceneMeasure writes through Grow into one `drawn` map shared by the whole run,
 * where sizes only go up, so the order of scenes does not matter. PlanPictures needs that map
 * finished: it joins it with the SVG sizes from ReadSvgSize, and PixelsAt gives the numbers for
 * each level.
 */
#include "tools/artbake/drawn_sizes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/animation.h"
#include "platform/core/engine.h"
#include "platform/core/loader.h"
#include "platform/core/presentation.h"
#include "platform/core/world.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/scene_index.h"
#include "platform/ui.h"

namespace sky::art {

namespace fs = std::filesystem;

namespace {

// The play scene's follow camera, for a scene with no camera of its own.
constexpr float kDefaultUnitsTall = 28;

// Width and height grow separately, so the result can join two uses: 100 x 50 and then 80 x 90
// leave 100 x 90. The negated comparisons turn away NaN as well as zero and negative sizes.
void Grow(std::map<std::string, Size>& drawn, const std::string& name, float w, float h) {
    if (name.empty() || !(w > 0) || !(h > 0)) return;
    Size& s = drawn[name];
    s.w = std::max(s.w, w);
    s.h = std::max(s.h, h);
}

// The strings a component's fields hold, directly or in a list (object and component
// references, which dump as JSON objects, are left out).
void StringsOf(const Component& c, std::vector<std::string>& out) {
    const TypeInfo* type = c.type();
    if (!type) return;
    for (const FieldInfo& f : type->fields) {
        // A field with nothing in `write` is passed over, whatever it holds.
        if (!f.write) continue;
        Json v = f.get(c);
        if (v.is_string()) out.push_back(v.get<std::string>());
        else if (v.is_array())
            for (const Json& e : v)
                if (e.is_string()) out.push_back(e.get<std::string>());
    }
}

// Walks the object and its descendants depth first; a child reference that no longer resolves is
// skipped.
void StringsUnder(GameObject& o, std::vector<std::string>& out) {
    for (const auto& c : o.components()) StringsOf(*c, out);
    for (const ObjectRef& child : o.children())
        if (GameObject* g = child.get()) StringsUnder(*g, out);
}

// Measures the objects of one loaded scene. It keeps references to the engine and both maps, so
// they must outlive it, and it reads the camera once, in the constructor, so the scene must be
// loaded before it is made.
class SceneMeasure {
public:
    SceneMeasure(Engine& e, const std::map<std::string, Size>& natural, std::map<std::string, Size>& drawn)
        : e_(e), natural_(natural), drawn_(drawn) {
        OrthoCamera* cam = Render::MainCamera();
        // orthographicSize is half the visible height: 10 means 20 units, which on a canvas 1280
        // high gives 64 pixels a unit.
        float unitsTall = cam && cam->orthographicSize > 0 ? 2 * cam->orthographicSize : kDefaultUnitsTall;
        ppu_ = static_cast<float>(Render::kCanvasHeight) / unitsTall;
    }

    // Records the picture the object shows, then the others it may switch to, all at the same
    // covered size. A SpriteRenderer takes precedence over an Image. Neither active nor enabled is
    // checked, so objects that start hidden are measured too.
    void Object(GameObject& o) {
        Size covers;        // what the object's renderer covers, in canvas pixels
        std::string shown;  // the picture it shows
        if (auto* sr = o.Get<SpriteRenderer>()) {
            Vec3 sc = o.lossyScale();
            // A negative scale mirrors the sprite, hence the absolute values: size 2 at scale -1.5
            // and 64 pixels a unit covers 192 pixels.
            covers = {std::abs(sr->size.x * sc.x) * ppu_, std::abs(sr->size.y * sc.y) * ppu_};
            shown = sr->sprite;
            auto m = sr->material.empty() ? e_.world().materials.end() : e_.world().materials.find(sr->material);
            if (m != e_.world().materials.end()) {
                // A material's picture is drawn in repeats, as the renderer cuts them.
                const Material& mat = m->second;
                // A tiling close to zero counts as one repeat, which keeps the division below
                // finite. A renderer 1400 pixels wide with tiling 4 gives 350 for each repeat.
                float tx = std::abs(mat.tiling.x) > 1e-4f ? std::abs(mat.tiling.x) : 1;
                float ty = std::abs(mat.tiling.y) > 1e-4f ? std::abs(mat.tiling.y) : 1;
                covers = {covers.w / tx, covers.h / ty};
                // A material without a texture leaves the sprite's name in place, but the size
                // stays divided by the tiling.
                if (!mat.texture.empty()) shown = mat.texture;
            }
        } else if (auto* img = o.Get<Image>()) {
            auto* rt = o.Get<RectTransform>();
            // Past this check `rt` can be null only when the object has a Canvas, and that case
            // takes the full canvas rectangle without touching `rt`.
            if (!rt && !o.Get<Canvas>()) return;
            RectTransform::Rect r{0, 0, static_cast<float>(Render::kCanvasWidth), static_cast<float>(Render::kCanvasHeight)};
            if (!o.Get<Canvas>()) r = rt->canvasRect();
            covers = {std::abs(r.w), std::abs(r.h)};
            shown = img->sprite;
        }
        // Objects with no renderer leave here, since `covers` is still zero.
        if (!(covers.w > 0) || !(covers.h > 0)) return;
        Grow(drawn_, shown, covers.w, covers.h);
        // The renderer also shows every frame of its animation and its pressed look; and a
        // picture another component of the object names, when it has the shape of the one the
        // renderer shows (a look the component switches to, not art it hands to others).
        for (const auto& c : o.components()) {
            std::vector<std::string> names;
            // True for animation frames and a button's pictures, which count whatever their shape;
            // names found in other components must pass SameShape.
            bool onThis = true;
            if (auto* a = dynamic_cast<Animator*>(c.get())) {
                if (!a->controller.empty()) names = AnimationSetSprites(e_, a->controller);
            } else {
                StringsOf(*c, names);
                onThis = dynamic_cast<Button*>(c.get()) != nullptr;
            }
            // Component strings can be any text, so only names of existing pictures get through.
            for (const std::string& n : names)
                if (n != shown && natural_.count(n) && (onThis || SameShape(n, shown)))
                    Grow(drawn_, n, covers.w, covers.h);
        }
    }

private:
    // A name without a natural size matches nothing. Half a pixel of difference is allowed on each
    // side.
    bool SameShape(const std::string& a, const std::string& b) const {
        auto x = natural_.find(a), y = natural_.find(b);
        return x != natural_.end() && y != natural_.end() && std::abs(x->second.w - y->second.w) <= 0.5f &&
               std::abs(x->second.h - y->second.h) <= 0.5f;
    }

    Engine& e_;
    const std::map<std::string, Size>& natural_;
    std::map<std::string, Size>& drawn_;
    // Canvas pixels per world unit.
    float ppu_ = 1;
};

// Template names are the file names without .json. A folder that cannot be opened yields an empty
// set, and then no string is taken for a template.
std::set<std::string> TemplateNames(const fs::path& contentRoot) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(contentRoot / "scenes" / "templates", ec))
        if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    return names;
}

}  // namespace

// Measures the listed scenes first, then loads kPlayScene once more for the templates none of them
// copied. On failure it stops at once, and `drawn` keeps what was measured so far.
bool MeasureScenes(Registry& registry, const fs::path& contentRoot, const std::vector<int>& scenes,
                   const std::map<std::string, Size>& natural, std::map<std::string, Size>& drawn,
                   std::string& error, std::map<int, std::vector<std::string>>* firstScreens) {
    const std::set<std::string> templates = TemplateNames(contentRoot);
    std::set<std::string> copied;
    // `queue` holds template names still to be copied. An empty one marks an ordinary scene pass,
    // a filled one the final pass for leftover templates.
    auto measure = [&](int index, std::vector<std::string> queue) {
        EngineConfig cfg;
        cfg.contentRoot = contentRoot;
        cfg.assetRoots = {contentRoot};
        cfg.quiet = true;
        Engine e(cfg, registry);
        EngineScope scope(e);
        LoadError le;
        if (!e.LoadSceneNow(index, &le)) {
            error = le.message;
            return false;
        }
        // Taken before any template is copied in, so copies do not count as part of the first
        // screen. The final pass is left out because it would add the play scene's pictures a
        // second time.
        if (firstScreens && queue.empty()) {
            std::vector<std::string>& shown = (*firstScreens)[index];
            std::set<std::string> seen;
            auto add = [&](const std::string& n) {
                if (!n.empty() && natural.count(n) && seen.insert(n).second) shown.push_back(n);
            };
            e.world().ForEachObject([&](GameObject& o) {
                if (!o.activeInHierarchy()) return;
                if (auto* sr = o.Get<SpriteRenderer>(); sr && sr->enabled) {
                    // The same choice as in SceneMeasure::Object: a material's texture replaces
                    // the sprite.
                    auto m = sr->material.empty() ? e.world().materials.end() : e.world().materials.find(sr->material);
                    add(m != e.world().materials.end() && !m->second.texture.empty() ? m->second.texture : sr->sprite);
                }
                if (auto* img = o.Get<Image>(); img && img->enabled) add(img->sprite);
            });
        }
        // Copies of the templates the scene names, and of those the copies name in turn.
        e.world().ForEachObject([&](GameObject& o) {
            for (const auto& c : o.components()) StringsOf(*c, queue);
        });
        std::set<std::string> done;
        // `done` lets each name through once, so templates that name each other cannot loop: if A
        // names B and B names A, each is copied once.
        while (!queue.empty()) {
            std::string name = queue.back();
            queue.pop_back();
            if (!templates.count(name) || !done.insert(name).second) continue;
            std::string err;
            TemplateRef t = e.loader().LoadTemplate(name, err);
            if (!t) {
                error = err;
                return false;
            }
            ObjectRef copy = e.loader().Instantiate(t, nullptr, ObjectRef());
            if (GameObject* g = copy.get()) StringsUnder(*g, queue);
        }
        copied.insert(done.begin(), done.end());
        // Made after the copying, so the walk below reaches the templates' objects as well.
        SceneMeasure m(e, natural, drawn);
        e.world().ForEachObject([&](GameObject& o) { m.Object(o); });
        return true;
    };
    for (int index : scenes)
        if (!measure(index, {})) return false;
    std::vector<std::string> rest;
    for (const std::string& t : templates)
        if (!copied.count(t)) rest.push_back(t);
    // The check for an empty `rest` matters: an empty queue would make this an ordinary scene pass
    // and write to `firstScreens` again.
    if (!rest.empty() && !measure(kPlayScene, rest)) return false;
    return true;
}

bool ReadSvgSize(const fs::path& file, Size& size, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    size_t open = text.find("<svg");
    size_t close = open == std::string::npos ? open : text.find('>', open);
    if (close == std::string::npos) {
        error = file.string() + ": no <svg> element";
        return false;
    }
    // Only the opening tag is searched, so the width of a shape inside the drawing is never picked
    // up.
    std::string tag = text.substr(open, close - open);
    auto attribute = [&](const char* name) -> std::string {
        std::smatch m;
        // The leading whitespace keeps "width" from matching inside "stroke-width".
        std::regex re(std::string("\\s") + name + "\\s*=\\s*[\"']([^\"']*)[\"']");
        return std::regex_search(tag, m, re) ? m[1].str() : std::string();
    };
    // A length in user units or pixels; anything relative (%, em) does not say a size.
    auto length = [](const std::string& v) -> float {
        std::smatch m;
        // "64px" gives 64, while "50%" does not match and gives 0.
        static const std::regex re("^\\s*([0-9]*\\.?[0-9]+)\\s*(px)?\\s*$");
        return std::regex_match(v, m, re) ? std::stof(m[1].str()) : 0.f;
    };
    // Both sides must be known: a width without a height is dropped in favour of the viewBox.
    size = {length(attribute("width")), length(attribute("height"))};
    if (size.w > 0 && size.h > 0) return true;
    std::istringstream box(attribute("viewBox"));
    float x = 0, y = 0, w = 0, h = 0;
    if (box >> x >> y >> w >> h && w > 0 && h > 0) {
        size = {w, h};
        return true;
    }
    error = file.string() + ": the SVG has no size (width and height in pixels, or a viewBox)";
    return false;
}

// A digit adds '#' only when the last character is not one already, so "city_1" and "city_12" both
// become "city_#".
std::string SetOf(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool digit = c >= '0' && c <= '9';
        if (!digit) out += c;
        else if (out.empty() || out.back() != '#') out += '#';
    }
    return out;
}

void PixelsAt(Size size, int level, int& w, int& h) {
    float fw = size.w * level, fh = size.h * level;
    float longest = std::max(fw, fh);
    if (longest > kMaxSide) {
        fw *= kMaxSide / longest;
        fh *= kMaxSide / longest;
    }
    w = std::max(1, static_cast<int>(std::lround(fw)));
    h = std::max(1, static_cast<int>(std::lround(fh)));
}

// Walks `natural`, so a drawn name without an SVG gets no entry, and the result is in name order.
std::vector<Picture> PlanPictures(const std::map<std::string, Size>& natural, const std::map<std::string, Size>& drawn) {
    std::vector<Picture> out;
    for (const auto& [name, nat] : natural) {
        Picture p;
        p.name = name;
        Size size = nat;
        p.source = "natural";
        if (auto d = drawn.find(name); d != drawn.end()) {
            size = d->second;
            p.source = "drawn";
        } else {
            // Shown in place of a picture of its set by the game's code: as large as that one.
            Size set;
            const std::string mine = SetOf(name);
            for (const auto& [other, s] : drawn) {
                auto on = natural.find(other);
                if (on == natural.end() || SetOf(other) != mine) continue;
                if (std::abs(on->second.w - nat.w) > 0.5f || std::abs(on->second.h - nat.h) > 0.5f) continue;
                // Takes the largest over all matches: if city_1 is drawn at 300 x 200 and city_3
                // at 250 x 400, an undrawn city_2 gets 300 x 400.
                set.w = std::max(set.w, s.w);
                set.h = std::max(set.h, s.h);
            }
            if (set.w > 0 && set.h > 0) {
                size = set;
                p.source = "set";
            }
        }
        for (size_t i = 0; i < std::size(kLevels); ++i) PixelsAt(size, kLevels[i], p.width[i], p.height[i]);
        out.push_back(p);
    }
    return out;
}

}  // namespace sky::art
