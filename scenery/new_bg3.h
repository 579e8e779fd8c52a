// The endless far building strip: slower than the city, it wraps from x = -40 back to 21.2.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class GameManeger;
class PauseSystem;
class Countdown;

class NewBG3 : public sky::Component {
public:
    static constexpr float kSpeed = 2.75f;
    static constexpr float kWrapX = -40.f;
    static constexpr sky::Vec3 kWrapTo = {21.2f, 0, 0};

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
    static void Reflect(sky::TypeBuilder<NewBG3>& t);
};

}  // namespace game
