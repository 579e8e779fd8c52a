// Mirrors the score that the HighScore holder compares with its best.
#pragma once
#include "pickups/high_score.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class GameManeger;

class HighScoreChecker : public sky::Component {
public:
    sky::Ref<game::HighScore> HighScore;      // scene
    sky::Ref<game::GameManeger> GameManeger;  // scene; nothing here reads it
    int CurrectScore = 0;
    int HiScore = 0;                          // nothing here reads it

    void Update() override;

    static void Reflect(sky::TypeBuilder<HighScoreChecker>& t);
};

}  // namespace game
