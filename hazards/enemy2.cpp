#include "hazards/enemy2.h"

#include "hazards/hazard_rules.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void Enemy2::Reflect(sky::TypeBuilder<Enemy2>& t) {
    SKY_FIELDS(t,
        PlayerCode, Countdown, PauseSystem, GameManeger, GameStart, HardCheck, movespeed, movespeed3,
        NormalSpeed, FeverSpeed, AlphaLevel);
}

void Enemy2::Start() {
    SetUpMover();
    Sprite = gameObject().GetRef<sky::SpriteRenderer>();
    NormalSpeed = 6;
    FeverSpeed = 18;
    AlphaLevel = 0;
}

// The fade grows by a fixed amount over dt, so it is per frame and slower at low frame rates;
// a frame with no time in it (paused) adds nothing.
void Enemy2::FadeStep(float dt) {
    if (dt > 0) AlphaLevel += kFadeOverDt / dt;
}

void Enemy2::Update() {
    const float dt = sky::Time::deltaTime();
    // The shared gate; the enemy fades in once for each test that opens it, so twice in the
    // frame the end of the count is first seen.
    int opened = UpdateGate(movespeed3);
    for (int i = 0; i < opened; ++i) FadeStep(dt);
    // A lost run leaves the speed as it was: this enemy keeps flying.
    if (auto* p = PlayerCode.get(); p && p->life > 0)
        movespeed = play_rules::SpeedForFever(NormalSpeed, FeverSpeed, *p);

    if (auto* gm = GameManeger.get(); gm && gm->HardMode && gameObject().position().x <= kRemoveX)
        gameObject().SetActive(false);
    gameObject().Translate({-dt * movespeed * movespeed3, 0, 0});

    if (auto* s = Sprite.get()) {
        float g = gameObject().CompareTag("DeathEnemy") ? 0.f : 1.f;
        s->color = sky::Color{1, g, g, AlphaLevel};
    }
}

void Enemy2::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    if (auto* p = PlayerCode.get()) hazard_rules::SpawnHitEffect(*p, gameObject(), other);
}

}  // namespace game
