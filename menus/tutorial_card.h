// A tutorial card that acts out its lesson on a loop while it is shown: the finger taps or
// holds the control, and the chicken climbs a hop per tap (page 1), hovers while the gauge
// drains and jumps when let go (2), turns gold when the full Fever gauge is spent (3) or rises
// on the Fever jump (4), the gauge draining or filling. The
// still parts are the card's picture; the moving ones are pictures laid over it.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class TutorialCard : public sky::Component {
public:
    int Page = 1;
    float Loop = 3;            // seconds per round of the lesson
    sky::Vec2 Travel{0, 0};    // how far the chicken goes from its place (jump, rise)
    sky::ObjectRef Chicken;
    sky::ObjectRef Control;    // the pictured on-screen button
    sky::ObjectRef Finger;
    sky::ObjectRef Fill;       // the gauge fill
    sky::ObjectRef Label;      // page 3: "FULL", shown while the gauge is full
    sky::ObjectRef Poof;       // page 3: the puff as the chicken turns gold
    float Time = 0;            // seconds into the current round

    void Start() override;
    void OnEnable() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<TutorialCard>& t);

private:
    void Pose(float t);  // the card's page at `t` seconds into its loop
    void PoseTap(float t);
    void PoseHover(float t);
    void PoseFever(float t);
    void PoseFeverJump(float t);
    void PressControl(bool down, const std::string& control);
    void ChickenAt(sky::Vec2 offset);
    sky::Vec2 chickenHome_, fingerHome_;
    bool placed_ = false;
};

}  // namespace game
