// The area below the street: a chicken that falls into it outside Fever loses the run at once,
// with a shake and a sound of its own (a bump and a sinking horn that lasts until the game-over
// tune comes in), played through the AudioSource on the area's object.
#pragma once
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class GameManeger;

class GameOverArea : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::GameManeger> GameManeger;
    std::string FallSound = "fall";

    void OnTriggerEnter2D(sky::GameObject& other) override;

    // Out of line: needs the complete Player and GameManeger.
    static void Reflect(sky::TypeBuilder<GameOverArea>& t);
};

}  // namespace game
