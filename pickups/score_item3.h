// The golden egg: points, the run's golden-egg count and the achievement counts.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class GameManeger;
class AchievementCounter;

class ScoreItem3 : public sky::Component {
public:
    sky::Ref<game::GameManeger> GameManeger;                // found on "Game Manager"
    sky::Ref<game::AchievementCounter> AchievementCounter;  // found on "Achievement Counter"
    int Item3Score = 0;

    void Start() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;
    void OnBecameInvisible() override;

    static void Reflect(sky::TypeBuilder<ScoreItem3>& t);
};

}  // namespace game
