/*
 * Drives the chicken from two flags, NormalMode and UFOMode, that Update polls each frame. Start
 * plays the idle animation and arms DashMotion, so the dash animation is started just once.
 */
#include "menus/main_menu_chicken.h"

#include "platform/time.h"

namespace game {

void MainMenuChicken::Start() {
    ChickenAni = gameObject().GetRef<sky::Animator>();
    // Overwrites a value set before Start, so a dash or a beam-up needs movespeed set afterwards.
    movespeed = 0;
    DashMotion = true;
    rb = gameObject().GetRef<sky::Rigidbody2D>();
    if (auto* a = ChickenAni.get()) a->Play(kIdleAnimation);
}

void MainMenuChicken::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("MainAni")) return;
    if (auto* a = ChickenAni.get()) a->Play(kStopAnimation);
    movespeed = 0;
}

void MainMenuChicken::Update() {
    const float dt = sky::Time::deltaTime();
    auto* a = ChickenAni.get();
    auto* body = rb.get();
    if (NormalMode) {
        FlyMotionTime += dt;
        gameObject().Translate({movespeed * dt, 0, 0});
        if (DashMotion) {
            if (a) a->Play(kDashAnimation);
            DashMotion = false;
        }
        // FlyMotionTime only grows here, so from 1.2 s on this runs every NormalMode frame: the
        // run stays stopped and the climb goes 1 right for each 0.5 up.
        if (FlyMotionTime >= kLiftOffTime) {
            if (a) a->Play(kFlyAnimation);
            if (body) body->gravityScale = 0;
            movespeed = 0;
            gameObject().Translate(sky::Vec3{1, 0.5f, 0} * (dt * flyingspeed));
        }
    }
    if (UFOMode) {
        if (body) {
            body->gravityScale = 0;
            body->constraints = sky::FreezePositionX;
        }
        gameObject().Translate({0, movespeed * dt, 0});
        if (a) a->Play(kStopAnimation);
    }
}

}  // namespace game
