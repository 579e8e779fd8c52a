// The area below the street: a chicken that falls into it outside Fever loses the run at once,
// with the hit's sound and shake.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class GameManeger;

class GameOverArea : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::GameManeger> GameManeger;

    void OnTriggerEnter2D(sky::GameObject& other) override;

    // Out of line: needs the complete Player and GameManeger.
    static void Reflect(sky::TypeBuilder<GameOverArea>& t);
};

}  // namespace game
