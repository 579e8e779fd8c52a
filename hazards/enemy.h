// Enemy mover. Outside Hard and hidden modes the enemy hangs where it was put until it meets the
// "Enemy Speed Boost Area"; in those modes it flies left on its own. It moves before it works out
// its speed and gate, so each frame moves by what the previous frame left.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_mover.h"

namespace game {

class Enemy : public RunMover {
public:
    float movespeed = 0;   // current speed
    float movespeed2 = 0;  // boost: 0 until the boost area is met, then 4
    float movespeed3 = 0;  // start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;

    static constexpr float kBoost = 4;
    static constexpr float kRemoveX = -30;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<Enemy>& t);

private:
    void MoveHard(float dt);
};

}  // namespace game
