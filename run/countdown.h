// The start count: after the tutorial it holds the chicken for 3 seconds while ready, 3, 2, 1
// and Go appear, then releases it. ReadyTime > 0 is what holds the rest of the scene still.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class GameManeger;

class Countdown : public sky::Component {
public:
    float ReadyTime = 0;  // seconds left in the start count
    float RestartTime = 0;
    bool Countdowning = false;
    bool UpdateCheck = false;
    bool GameStart = false;
    sky::Ref<game::Player> Player;
    sky::Ref<game::GameManeger> GameMan;
    sky::ObjectRef Tutorial;
    sky::ObjectRef ReadyText;
    sky::ObjectRef Count3;
    sky::ObjectRef Count2;
    sky::ObjectRef Count1;
    sky::ObjectRef CountGo;
    sky::ObjectRef CountdownFloor;

    void Start() override;
    void Update() override;

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<Countdown>& t);

private:
    void HoldPlayer();
};

}  // namespace game
