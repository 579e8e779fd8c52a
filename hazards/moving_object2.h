// Meteor mover: falls down and to the left along (-2, -1) per unit of speed (deliberately not
// normalised, so a meteor covers twice as much ground sideways as it drops).
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_mover.h"

namespace game {

class MovingObject2 : public RunMover {
public:
    float movespeed = 0;   // current speed
    float movespeed2 = 0;  // kept for the scenes; nothing reads it
    float movespeed3 = 0;  // start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;

    static constexpr float kRemoveY = -20;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<MovingObject2>& t);
};

}  // namespace game
