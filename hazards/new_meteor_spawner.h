// A scrolling trigger that drops a meteor each time the chicken flies into it. It scrolls only in
// Hard mode.
#pragma once
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"
#include "run/run_fwd.h"

namespace game {

class NewMeteorSpawner : public sky::Component {
public:
    sky::TemplateRef Meteor;
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::PauseSystem> PauseSystem;
    float Movespeed = 0;
    float Movespeed2 = 0;  // start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;
    bool SpawnOK = false;  // kept for the scenes; nothing reads it
    bool GameStart = false;

    static constexpr sky::Vec3 kPlace{-7, 9, 1};

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    void SpawnMetror();

    static void Reflect(sky::TypeBuilder<NewMeteorSpawner>& t);

private:
    sky::Ref<game::GameManeger> GameManeger;
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game
