// The UFO that slides in from the right of the title after a delay and stops near the right
// edge (x 570 on the canvas).
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class MainMenuUFO : public sky::Component {
public:
    float movespeed = 0;
    float movetime = 0;

    static constexpr float kStopX = 570;

    void Update() override;

    static void Reflect(sky::TypeBuilder<MainMenuUFO>& t) {
        SKY_FIELDS(t, movespeed, movetime);
    }
};

}  // namespace game
