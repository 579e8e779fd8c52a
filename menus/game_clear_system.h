// The stage-end object: it scrolls towards the chicken like the rest of the world, and once the
// chicken flies into it the run stops scoring, the world halts a second later and the
// stage-clear screens fade in, ending with the score counting up.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "run/run_fwd.h"

namespace game {

class BGSpawner;

class GameClearSystem : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::BGSpawner> BGSpawner;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<sky::Text> ClearScore;
    int ScoreCount = 0;
    int ScoreCounter = 0;
    sky::ObjectRef ResultMenu;
    sky::ObjectRef ResultMenu2;
    sky::ObjectRef GameClearText;
    sky::Ref<sky::Image> GameClearBG1;
    sky::Ref<sky::Image> GameClearBG2;
    bool CanScoreCount = false;
    float TextAppearTime = 0;
    float ClearDelay = 0;
    float SceneChangeTime = 0;
    float SceneChangeTime2 = 0;
    float AlphaLevel1 = 0;
    float AlphaLevel2 = 0;
    bool GameClear = false;  // also set by the chicken's own "Clear" contact
    bool ResultSwapTimeAble = false;
    float ResultSwapTime = 0;
    float movingspeed = 0;
    float NormalSpeed = 0;
    float FeverSpeed = 0;

    static constexpr int kCountStep = 500;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<GameClearSystem>& t);

private:
    // The start count of the run: the stage end waits for it (see Update).
    sky::Ref<game::Countdown> count_;
};

}  // namespace game
