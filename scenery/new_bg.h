// The endless city strip: slides left and, once it is 50 units left of the centre, jumps back
// to the right to come round again.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class GameManeger;
class PauseSystem;
class Countdown;

class NewBG : public sky::Component {
public:
    static constexpr float kSpeed = 3.75f;
    static constexpr float kWrapX = -50.f;
    static constexpr sky::Vec3 kWrapTo = {35, 0, 0};

    sky::Ref<game::Player> Player;
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::Countdown> Countdown;
    bool GameStart = false;
    bool FeverEnd = false;
    float Movespeed = 0;   // world units per second
    float Movespeed2 = 0;  // fever factor, 1 or 3
    float Movespeed3 = 0;  // start-and-pause gate, 0 or 1

    void Start() override;
    void Update() override;

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<NewBG>& t);
};

}  // namespace game
