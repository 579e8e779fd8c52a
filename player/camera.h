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
    static std::string read(game::CameraRect& out, const Json& v, LoadContext&);  // camera.cpp
    static void write(const game::CameraRect& r, Json& out);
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
