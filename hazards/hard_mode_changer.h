// The trigger that moves a run into its Hard stage (A) or its hidden stage (B) when the chicken
// touches it, and records that the Hard stage was reached. While both mode flags are set it
// scrolls on its own and shows the Hard-stage objects.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_fwd.h"

namespace game {

class AchievementCounter;

class HardModeChanger : public sky::Component {
public:
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::Player> Player;
    bool A = false;  // touching switches the run to the Hard stage
    bool B = false;  // touching switches the run to the hidden stage
    sky::ObjectRef Presets;  // kept for the scenes; nothing reads it
    sky::ObjectRef HardModeObjects;
    bool GameStart = false;
    float movespeed = 0;
    float movespeed3 = 0;  // start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<HardModeChanger>& t);

private:
    void RecordHardStage();

    sky::Ref<game::AchievementCounter> AchievementCounter;
};

}  // namespace game
