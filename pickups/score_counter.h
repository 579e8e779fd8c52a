// Feeds the run's score from the game manager to the surviving ScoreManager.
#pragma once
#include "pickups/score_manager.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class GameManeger;

class ScoreCounter : public sky::Component {
public:
    sky::Ref<game::GameManeger> GameManeger;    // found on "Game Manager"
    sky::Ref<game::ScoreManager> ScoreManager;  // found on "Score Manager"
    int Score = 0;
    int Score2 = 0;

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<ScoreCounter>& t);
};

}  // namespace game
