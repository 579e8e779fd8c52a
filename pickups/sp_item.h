// Refills the chicken's stamina; worth points as well during a Fever phase.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class Player;
class GameManeger;

class SPItem : public sky::Component {
public:
    sky::Ref<game::Player> Player;            // found on "Player Character"
    sky::Ref<game::GameManeger> GameManeger;  // found on "Game Manager"
    sky::TemplateRef ScoreItemParticle;       // the pick-up effect
    float SPRegen = 0;                        // 5000 from the start step on

    void Start() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<SPItem>& t);
};

}  // namespace game
