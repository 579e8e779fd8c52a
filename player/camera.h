// The game's own viewport fitter. It works on the instance in `main`, which the game never
// assigns, so in play it changes nothing; the platform's OrthoCamera draws the world.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

// Viewport rectangle in fractions of the screen.
struct CameraRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const CameraRect&) const = default;
};

}  // namespace game

namespace sky {
template <>
struct Codec<game::CameraRect> {
    static constexpr const char* kName = "rect";
    static std::string read(game::CameraRect& out, const Json& v, LoadContext&) {
        if (!v.is_array() || v.size() != 4) return "expected [x, y, width, height], got " + detail::describe(v);
        for (auto& e : v) if (!e.is_number()) return "expected [x, y, width, height], got " + detail::describe(v);
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        return {};
    }
    static Json write(const game::CameraRect& r) { return Json::array({r.x, r.y, r.width, r.height}); }
};
}  // namespace sky

namespace game {

class Camera : public sky::Component {
public:
    using Rect = CameraRect;

    // The class-wide reference (one per engine); never assigned by the game.
    static inline const sky::SingleInstance<Camera> main;
    float aspect = 0;
    Rect rect;

    void Start() override {}
    void Update() override;

    static void Reflect(sky::TypeBuilder<Camera>& t) {
        SKY_FIELDS(t, aspect, rect);
    }
};

}  // namespace game
