// The game-over sequence: once the run is lost, two screens and two backgrounds fade in on a
// timeline and the run's score counts up on the last one, beside the stored best score.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class GameManeger;
class ScoreManager;

class GameOverScreen : public sky::Component {
public:
    sky::ObjectRef GameOverSC1;
    sky::ObjectRef GameOverSC2;
    sky::ObjectRef GameOverText;
    sky::Ref<sky::Image> GameOverBG1;
    sky::Ref<sky::Image> GameOverBG2;
    sky::Ref<sky::Text> ClearScore;
    sky::Ref<sky::Text> HiScore;
    int ScoreCount = 0;
    int ScoreCounter = 0;
    bool CanScoreCount = false;
    float GameOverDelay = 0;
    float SceneChangeTime = 0;
    float SceneChangeTime2 = 0;
    float TextAppearTime = 0;
    bool GameOver = false;
    float AlphaLevel1 = 0;
    float AlphaLevel2 = 0;
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::ScoreManager> ScoreManager;

    static constexpr int kCountStep = 5000;

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<GameOverScreen>& t);
};

}  // namespace game
