// The Fever phase: 7 seconds of invulnerability with a big trigger box, strong gravity and the
// rise control, handing back the normal controls for its last 1.5 seconds.
#include "player/player_collaborators.h"
#include "run/play_rules.h"

namespace game {

using player_detail::Show;

namespace {
constexpr sky::Vec2 kFeverBox{30, 20};
constexpr sky::Vec2 kNormalBox{5, 4.5f};
}  // namespace

void Player::FeverButton() {
    if (FeverAble || Fever < 800) return;
    FeverAble = true;
    SP = 3500;
    Fever = 0;
    AlphaLevel = 0;
    FeverRegen = 0;
    if (auto* g = LifeGauge.get()) g->fillAmount = 1;
    if (auto* g = SPGauge.get()) g->fillAmount = 1;
}

void Player::FeverJumpButton() { CanFeverJump = true; }

void Player::OffFeverJumpButton() { CanFeverJump = false; }

// Steps 1 and 2 run in every frame of the phase; the later steps override them as time runs out.
void Player::FeverStep(float dt) {
    auto* box = Hitbox.get();

    Glide = false;
    FeverEnd = false;
    if (box) box->size = kFeverBox;
    AlphaLevel = 0;
    FeverJump = true;
    Show(PlayerChaFever, true);
    Show(SmokePuffEffect, true);
    Show(JumpButton1, false);
    Show(JumpButton2, true);
    Show(FeverModeButton, false);

    FeverDelay -= 1;
    Show(FeverModeAlertText, true);
    Show(FeverModeText, true);
    if (FeverDelay <= 0) {
        FeverDelay = 0;
        Show(FeverModeText, false);
    }

    lifedown = 0;
    FeverTime -= dt;

    if (FeverTime >= 7) {
        AlphaLevel = 0;
        Fever = 0;
        SetGravity(12);
    }
    if (FeverTime <= 6.9f) {
        AlphaLevel = 0;
        SetGravity(10);
    }
    if (FeverTime <= 6.1f) Show(SmokePuffEffect, false);
    if (FeverTime <= play_rules::kFeverSlowdownTime) {
        FeverJump = false;
        Show(JumpButton1, true);
        Show(JumpButton2, false);
        Show(PlayerChaFever, false);
        if (box) box->size = kNormalBox;
        SetGravity(4.5f);
        PlayAnimation(kFeverEndAnimation);
        AlphaLevel = 1;
    }
    if (FeverTime <= 0) {
        FeverJump = false;
        FeverAble = false;
        if (box) box->size = kNormalBox;
        Show(PlayerChaFever, false);
        Show(JumpButton1, true);
        Show(JumpButton2, false);
        Show(FeverModeButton, true);
        Show(FeverModeAlertText, false);
        PlayAnimation(kFlyingAnimation);
        lifedown = 1;
        FeverTime = 7;
        FeverDelay = 100;
    }
}

}  // namespace game
