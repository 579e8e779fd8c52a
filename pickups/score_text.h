// The in-run score label; it follows the score only while the score is being counted.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class GameManeger;

class ScoreText : public sky::Component {
public:
    sky::Ref<game::GameManeger> GameManeger;  // found on "Game Manager"
    sky::Ref<sky::Text> GameScore;            // scene

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<ScoreText>& t);
};

}  // namespace game
