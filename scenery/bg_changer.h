// Darkens its background to black and brightens it again at a fixed point of the game time
// (darkening from 30 s, brightening from 32 s), once per scene.
#pragma once
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"

namespace game {

class GameManeger;

class BGChanger : public sky::Component {
public:
    static constexpr float kFadeInAt = 30.f;
    static constexpr float kFadeOutAt = 32.f;

    sky::Ref<game::GameManeger> GameManeger;
    std::vector<std::string> BGs;  // material names; the first is put on the renderer at start
    sky::Ref<sky::SpriteRenderer> rend;
    float ChangeTime = 0;
    float Red = 0;
    float Green = 0;
    float Blue = 0;
    bool BG1On = false;
    bool BG2On = false;
    bool BG3On = false;
    bool FadeIn = false;   // darkening
    bool FadeOut = false;  // brightening

    void Start() override;
    void Update() override;

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<BGChanger>& t);
};

}  // namespace game
