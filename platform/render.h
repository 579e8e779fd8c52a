// Rendering state: sprites, shared materials and the orthographic camera. The runtime keeps
// this state; a backend draws it. The leave-view notice is computed here from the cameras.
#pragma once
#include <string>

#include "platform/fields.h"
#include "platform/object.h"

namespace sky {

// A named material shared by every renderer that names it: colour and a repeating texture
// whose offset scrolls it (x and y in texture widths).
struct Material {
    std::string name;
    std::string texture;  // sprite name
    Color color;
    Vec2 textureOffset;
    Vec2 tiling{1, 1};
};

class SpriteRenderer : public Component {
public:
    ComponentKind kind() const override { return ComponentKind::SpriteRenderer; }
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, sprite, size, color, sortingOrder, flipX, material);
    }
    std::string sprite;  // asset name under assets/sprites, without extension
    Vec2 size{1, 1};     // world units at scale 1
    Color color;
    int sortingOrder = 0;
    bool flipX = false;
    std::string material;  // when set, draws the material's tiled texture instead of `sprite`

    // The shared material named by `material` (created on first use), or nullptr.
    Material* sharedMaterial() const;
    bool isVisible() const { return visible_; }
    bool visible_ = false;  // runtime: seen by a camera at the last check
    bool visibleKnown_ = false;
};

// Orthographic camera: sees orthographicSize world units above and below its centre, and the
// canvas aspect (700 x 1280) sideways.
class OrthoCamera : public Component {
public:
    ComponentKind kind() const override { return ComponentKind::OrthoCamera; }
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, orthographicSize, background, depth);
    }
    float orthographicSize = 5;
    Color background{0.5f, 0.75f, 1.0f, 1};
    int depth = 0;
    Vec2 halfExtents() const;
};

namespace Render {
constexpr int kCanvasWidth = 700;
constexpr int kCanvasHeight = 1280;
Material* FindMaterial(const std::string& name);
// The camera that draws the world (highest depth among live cameras), or nullptr.
OrthoCamera* MainCamera();
}  // namespace Render

}  // namespace sky
