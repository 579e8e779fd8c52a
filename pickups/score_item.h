// A score egg that hides itself when the chicken takes it.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class GameManeger;

class ScoreItem : public sky::Component {
public:
    sky::Ref<game::GameManeger> GameManeger;  // found on "Game Manager"
    int Item1Score = 0;

    void Start() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;
    void OnBecameInvisible() override;

    static void Reflect(sky::TypeBuilder<ScoreItem>& t);
};

}  // namespace game
