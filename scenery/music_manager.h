// The music of a play scene follows the run: the stage tune of the mode, the Fever tune while
// a Fever phase lasts, and the game-over music 2 s after life runs out. Tunes are music
// objects (a looping music source sounding while the object is live), so switching a tune on
// that is already on does not restart it.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class GameManeger;
class GameClearSystem;

class MusicManager : public sky::Component {
public:
    static constexpr float kStageTuneDelay = 1.5f;
    static constexpr float kGameOverDelay = 2.f;

    sky::ObjectRef StageBGM;   // Easy
    sky::ObjectRef StageBGM2;  // Normal
    sky::ObjectRef StageBGM3;  // Hard and UFO
    sky::ObjectRef FeverBGM;
    sky::ObjectRef GameOverBGM;
    sky::ObjectRef GameOverBGM2;
    sky::ObjectRef ClearBGM;
    float StageBGMDelay = 0;
    float StageBGMDelay2 = 0;
    float MusicChangeDelay = 0;
    sky::Ref<game::Player> Player;
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::GameClearSystem> GameClearSystem;

    void Start() override;
    void Update() override;

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<MusicManager>& t);

private:
    void StageTunes(bool easy, bool normal, bool hard);
};

}  // namespace game
