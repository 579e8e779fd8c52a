// The chicken on the title: it idles, dashes off to the right and lifts off when a difficulty
// is chosen, or is beamed straight up by the UFO.
#pragma once
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace game {

class MainMenuChicken : public sky::Component {
public:
    float movespeed = 0;
    float flyingspeed = 0;
    float FlyMotionTime = 0;
    bool DashMotion = false;
    sky::Ref<sky::Rigidbody2D> rb;
    sky::Ref<sky::Animator> ChickenAni;
    bool UFOMode = false;
    bool NormalMode = false;

    static constexpr const char* kIdleAnimation = "Main Menu Chicken Animation 1";
    static constexpr const char* kStopAnimation = "Main Menu Chicken Animation 2";
    static constexpr const char* kDashAnimation = "Main Menu Chicken Animation 3";
    static constexpr const char* kFlyAnimation = "Main Menu Chicken Animation 4";
    static constexpr float kLiftOffTime = 1.2f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<MainMenuChicken>& t) {
        SKY_FIELDS(t, movespeed, flyingspeed, FlyMotionTime, DashMotion, rb, ChickenAni, UFOMode, NormalMode);
    }
};

}  // namespace game
