// A label that shows the best score.
#pragma once
#include "pickups/score_manager.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class ScoreManager2 : public sky::Component {
public:
    sky::Ref<sky::Text> HighScoreText;          // scene
    sky::Ref<game::ScoreManager> ScoreManager;  // found on "Score Manager"

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<ScoreManager2>& t) {
        SKY_FIELDS(t, HighScoreText, ScoreManager);
    }
};

}  // namespace game
