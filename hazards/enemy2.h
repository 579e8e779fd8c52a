// Fading enemy: fades in while the run is on and flies left at a steady pace. One tagged
// "DeathEnemy" is drawn pure red. It keeps flying after the run is lost.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "run/run_mover.h"

namespace game {

class Enemy2 : public RunMover {
public:
    bool HardCheck = false;  // kept for the scenes; nothing reads it
    float movespeed = 0;
    float movespeed3 = 0;  // start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;
    float AlphaLevel = 0;  // sprite opacity; only grows, never clamped

    static constexpr float kFadeOverDt = 0.00005f;  // divided by the frame's dt: a per-frame growth
    static constexpr float kRemoveX = -30;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<Enemy2>& t);

private:
    void FadeStep(float dt);

    sky::Ref<sky::SpriteRenderer> Sprite;
};

}  // namespace game
