// Obstacle mover: a building that only comes at the chicken in Hard mode, and goes away once it
// is well past the left edge.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_mover.h"

namespace game {

class MovingObject : public RunMover {
public:
    float movingspeed = 0;   // current speed from the Fever rule
    float movingspeed3 = 0;  // start-and-pause gate, 0 or 1
    float NormalSpeed = 0;   // rewritten every frame from the mode
    float FeverSpeed = 0;

    static constexpr float kRemoveX = -80;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<MovingObject>& t);
};

}  // namespace game
