// Half a life point, and a bonus when the chicken is (or becomes) at full life.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class Player;
class GameManeger;

class LifeItem : public sky::Component {
public:
    sky::Ref<game::Player> Player;            // found on "Player Character"
    sky::Ref<game::GameManeger> GameManeger;  // found on "Game Manager"
    sky::TemplateRef LifeItemParticle;        // the pick-up effect
    float LifeUp = 0;                         // 0.5 from the start step on

    void Start() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<LifeItem>& t);
};

}  // namespace game
