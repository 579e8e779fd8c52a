// A score egg that destroys itself when the chicken takes it.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class GameManeger;

class ScoreItem2 : public sky::Component {
public:
    sky::Ref<game::GameManeger> GameManeger;  // found on "Game Manager"
    int ItemScore = 0;

    void Start() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<ScoreItem2>& t);
};

}  // namespace game
