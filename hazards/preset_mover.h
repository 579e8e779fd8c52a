// Scrolls a hand-made section towards the chicken, 5 units a second (15 in the fast part of a
// Fever phase). It never removes its section; a PresetDeleter does.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class Countdown;
class PauseSystem;

class PresetMover : public sky::Component {
public:
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::Player> PlayerCode;
    float movingspeed = 0;
    float movingspeed2 = 0;  // start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;
    bool GameStart = false;  // not reset at set-up: the scene's value counts

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<PresetMover>& t);
};

}  // namespace game
