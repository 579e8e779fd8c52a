// The chicken's start, its per-frame rules in their fixed order, the controls and the life rule.
#include <cstdio>

#include "achievements/count_up.h"

#include "platform/input.h"
#include "platform/render.h"
#include "platform/time.h"
#include "player/player_collaborators.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

using player_detail::IsPaused;
using player_detail::Show;

namespace {

// Life as the label shows it: whole points without decimals, half points with one.
std::string LifeNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

void PlayJumpSound() {
    if (auto* s = game::PlayerSound::instance.get()) s->Jump();
}

}  // namespace

void Player::PlayAnimation(const std::string& state) {
    if (updating_) {
        pendingAnimation_ = &state;
        return;
    }
    if (auto* a = PlayerAni.get()) a->Play(state);
}

// Every push replaces the chicken's vertical motion: velocity first to zero, then a force.
void Player::PushUp(float force) {
    if (auto* body = rb.get()) {
        body->velocity = {0, 0};
        body->AddForce({0, force});
    }
}

void Player::SetGravity(float scale) {
    if (auto* body = rb.get()) body->gravityScale = scale;
}

void Player::Start() {
    Maxlife = 5;
    life = 3;
    AlphaLevel = 1;
    lifedown = 1;
    FeverTime = 7;
    MaxSP = 3500;
    FeverRegen = 0.05f;
    Fever = 0;
    ButtonPushed = false;
    SP = 3500;
    GameStart = false;

    Show(SPGauge01, true);
    Show(SPGauge02, false);
    Show(PlayerFeverSound, false);
    Show(JumpButton1, true);
    Show(JumpButton2, false);

    CanFeverJump = false;
    hit = false;
    JumpAble = false;
    LifeAble = false;
    FeverAble = false;
    Death = false;
    CanControl = true;
    FeverEnd = true;

    PlayerAni = gameObject().GetRef<sky::Animator>();
    PlayAnimation(kFlyingAnimation);

    if (auto* sr = gameObject().Get<sky::SpriteRenderer>(); sr && !NormalModeSprite.empty())
        sr->sprite = NormalModeSprite;

    Hitbox = gameObject().GetRef<sky::BoxTrigger>();
    rb = gameObject().GetRef<sky::Rigidbody2D>();

    using player_detail::FindIfEmpty;
    FindIfEmpty(GameManeger, names::kGameManager, "GameManeger");
    FindIfEmpty(PauseSystem, names::kGameManager, "PauseSystem");
    FindIfEmpty(Countdown, names::kCountdownSystem, "Countdown");
    FindIfEmpty(CamShaker, "", "CamShaker");
    FindIfEmpty(GameClearSystem, "", "GameClearSystem");
    FindIfEmpty(MovingBG, "", "MovingBG");
    FindIfEmpty(Achieve, names::kAchievementCounter, "AchievementCounter");
}

// The per-frame rules, in an order that matters: later steps correct what earlier ones wrote
// (the Fever phase overrides the controls, the limits bring the gauges back into range). The
// steps are numbered across the helpers below, which run in that order.
void Player::Update() {
    const float dt = sky::Time::deltaTime();
    const bool paused = IsPaused(PauseSystem.get());
    updating_ = true;
    pendingAnimation_ = nullptr;
    LookAndMotionSteps(dt, paused);  // 1-6
    GaugeSteps(dt, paused);          // 7-10
    ControlSteps(dt);                // 11-13
    const bool testKey = TestKeyStep();  // 14
    LifeRule(testKey);                   // 15
    LimitSteps();                        // 16-19
    RecoveryStep(dt);                    // 20
    updating_ = false;
    if (pendingAnimation_) PlayAnimation(*pendingAnimation_);
}

// The look, the control timers, the animations they lead back to, the Fever rise, the
// constraints and the fly-off after the stage end.
void Player::LookAndMotionSteps(float dt, bool paused) {
    // 1. The normal sprite's opacity (0 while the Fever look is worn).
    if (auto* sr = gameObject().Get<sky::SpriteRenderer>()) sr->color = {1, 1, 1, AlphaLevel};

    // 2. How long the glide control has been held.
    if (Jumpdelay) JumpdelayTime += dt;

    // 3. Back to the flying animation a while after the glide control was let go.
    if (JumpAnimationDealy) {
        JumpAniDelayTime = 0.5f;
    } else if (!hit) {
        JumpAniDelayTime -= dt;
        if (JumpAniDelayTime <= 0) {
            JumpAniDelayTime = 0;
            PlayAnimation(kFlyingAnimation);
        }
    }

    // 4. Fever rise.
    if (FeverAble && CanFeverJump && !paused && FeverTime <= 7 && FeverJump) {
        jumppower = 75;
        PushUp(75);
    }

    // 5. Constraints follow FreezePosY every frame (the pause and the counts set it).
    if (auto* body = rb.get()) body->constraints = FreezePosY ? sky::FreezePositionY : sky::ConstraintsNone;

    // 6. After the stage end the chicken flies off to the right by itself.
    if (Cleared) gameObject().TranslateWorld({movespeed * dt, 0, 0});
}

// Fever gain, the life label, the SP gauges and SP regeneration.
void Player::GaugeSteps(float dt, bool paused) {
    // 7. Fever gain, per frame; a frame without time gains nothing.
    if (auto* man = GameManeger.get(); man && man->Score >= 1) {
        if (!FeverAble && !paused && dt > 0) {
            FeverRegen = 0.003f / dt;
            Fever += FeverRegen;
        } else {
            FeverRegen = 0;
        }
    }

    // 8. The life label shows the frame's starting value, half points included.
    if (auto* t = lifetext.get()) t->text = " x " + LifeNumber(life);

    // 9. SP gauges; during Fever they stay full.
    if (!FeverAble && MaxSP != 0) {
        if (auto* g = SPGauge.get()) g->fillAmount = SP / MaxSP;
        if (auto* g = SPGauge2.get()) g->fillAmount = SP / MaxSP;
    }

    // 10. SP regeneration, per frame.
    if (!paused && dt > 0) SP += SPregen / dt;
    SPregen = SPregen2;
}

// What the controls do: hover, the Fever hop, the Fever phase.
void Player::ControlSteps(float dt) {
    // 11. Hover.
    if (CanControl && JumpAble && Glide) GlideStep(dt);

    // 12. Fever hop.
    if (CanControl && !JumpAble && FeverAble && Jump) {
        if (!hit) PlayAnimation(kJumpAnimation);
        jumppower = 20;
        if (CanJump) PushUp(20);
    }

    // 13. Fever phase.
    if (FeverAble) FeverStep(dt);
}

// Whether the test key filled the gauges this frame.
bool Player::TestKeyStep() {
    // 14. Test key: fills every gauge, in a run only (not behind the game-over or stage-clear
    // screen, where it would bring a lost run back). A run it was used in is assisted: it goes on
    // no board.
    auto* man = GameManeger.get();
    const bool inRun = life > 0 && !Cleared && !(man && man->PlayerDead);
    const bool testKey = inRun && sky::Input::GetKeyDown(sky::Key::O);
    if (testKey) {
        SP = 3500;
        life = Maxlife;
        Fever = 800;
        if (man) man->Assisted = true;
    }
    return testKey;
}

// The gauges back into range, and what shows at their thresholds.
void Player::LimitSteps() {
    // 16. SP limits.
    if (SP > MaxSP) SP = 3500;
    else if (SP < -1) SP = 0;

    // 17. Fever ceiling.
    if (Fever > MaxFever) Fever = MaxFever;

    // 18. Low-SP gauge variant, with a dead band between 700 and 701.
    if (SP <= 700) {
        Show(SPGauge01, false);
        Show(SPGauge02, true);
    }
    if (SP >= 701) {
        Show(SPGauge01, true);
        Show(SPGauge02, false);
    }

    // 19. Fever readiness.
    if (Fever >= 800) {
        Show(PlayerFeverSound, true);
        Show(FeverModeButton, true);
    }
    if (Fever <= 799) {
        Show(PlayerFeverSound, false);
        Show(FeverModeButton, false);
    }
    if (Fever < -1) Fever = 0;
}

void Player::RecoveryStep(float dt) {
    // 20. Hit recovery; the timer holds during Fever.
    if (hit && !FeverAble) {
        PlayAnimation(kHitAnimation);
        htime -= dt;
        if (htime <= 0) {
            PlayAnimation(kFlyingAnimation);
            htime = 3;
            hit = false;
            // A cleared stage keeps its trigger off: a recovery that ends after the stage end
            // must not let hazards reach the chicken again.
            if (!Cleared)
                if (auto* box = Hitbox.get()) box->enabled = true;
        }
    }
}

void Player::LifeRule(bool testKey) {
    const float v = life;
    if (!testKey && life > Maxlife) {
        life = 5;
        return;
    }
    // A life item adds half a point; the next frame makes it a whole one.
    if (v == 0.5f || v == 1.5f || v == 2.5f || v == 3.5f || v == 4.5f) {
        life = v + 0.5f;
        return;
    }
    if (v < -1) life = 0;
    if (v <= 0) {
        if (auto* bg = MovingBG.get()) bg->movingspeed = 0;
        SetGravity(10);
        JumpAble = false;
        Death = false;
        SPregen = 0;
        Fever = 0;
        FeverRegen = 0;
    }
}

void Player::JumpAction() {
    if (!(JumpAble && CanControl && SP >= 170 && life > 0)) return;
    HoveringDelay = 0.1f;
    if (!FeverAble) {
        jumppower = 50;
        SPdown = 190;
    } else {
        if (FeverTime >= play_rules::kFeverSlowdownTime) {
            jumppower = 0;
            SPdown = 0;
        }
        if (FeverTime <= play_rules::kFeverSlowdownTime) {
            jumppower = 50;
            SPdown = 0;
        }
    }
    PushUp(jumppower);
    SP -= SPdown;
}

void Player::JumpButton() {
    PlayJumpSound();
    JumpAction();
}

void Player::OnGlideButton() {
    ButtonPushed = true;
    if (IsPaused(PauseSystem.get()) && !FeverAble) return;
    Jumpdelay = true;
    JumpAnimationDealy = true;
    if (auto* s = GlideSound.get()) s->Play();
    if (!hit && !FeverAble) PlayAnimation(kJumpAnimation);
    if (JumpdelayTime <= 0) Glide = true;
}

void Player::OffGlideButton() {
    ButtonPushed = true;
    if (IsPaused(PauseSystem.get())) {
        // Let go while paused: no jump and no count, but the hold is over, so the chicken does
        // not go on hovering after the resume with nothing held, nor the flutter loop sound on.
        if (auto* s = GlideSound.get()) s->Stop();
        JumpAnimationDealy = false;
        JumpdelayTime = 0;
        Jumpdelay = false;
        Glide = false;
        return;
    }
    if (auto* s = GlideSound.get()) s->Stop();
    PlayJumpSound();
    JumpAnimationDealy = false;
    GlideDelay = 0.001f;
    GlideAniDelay = 0.25f;
    if (auto* a = Achieve.get()) CountUp(a->PlayerJumpCount);
    JumpAction();
    JumpdelayTime = 0;
    Jumpdelay = false;
    Glide = false;
}

void Player::GlideStep(float dt) {
    GlideDelay -= dt;
    GlideAniDelay -= dt;
    if (GlideDelay > 0) return;
    if (!hit && GlideAniDelay <= 0 && !FeverAble) PlayAnimation(kGlideAnimation);
    HoveringDelay -= dt;
    if (IsPaused(PauseSystem.get()) || HoveringDelay > 0) return;
    HoveringDelay = 0;
    if (SP >= 10) jumppower = -0.5f;
    if (SP <= 10) jumppower = -30;
    // Per-frame drain; a frame without time drains nothing.
    SPdown = (!FeverAble && dt > 0) ? 0.35f / dt : 0;
    PushUp(jumppower);
    SP -= SPdown;
}

void Player::Reflect(sky::TypeBuilder<Player>& t) {
    SKY_FIELDS(t,
        PlayerCha, PlayerChaFever, PlayerFeverSound, GameManeger, ScoreItem, CamShaker, MovingBG,
        GameClearSystem, PauseSystem, Achieve, PlayerAni, GlideSound, Countdown, duration, ScoreItemParticle,
        HitEffectParticle, LifeItemParticle, SmokePuffEffect, JumpButtonOK, JumpButtonOK2, ButtonPushed,
        JumpButtonDelay, JumpButtonDelay2, NormalModeSprite, Hitbox, rb, FreezePosY, LifeGauge, SPGauge,
        SPGauge2, SPGauge01, SPGauge02, MaxFeverText, FeverModeButton, FeverModeText, FeverModeAlertText,
        LowSPText, JumpAble, LifeAble, Glide, Jump, FeverJump, Death, CanControl, FeverFull, JumpButton1,
        JumpButton2, movespeed, jumppower, fallspeed, Cleared, Jumpdelay, JumpdelayTime, HoveringDelay,
        GlideDelay, GlideAniDelay, JumpAniDelayTime, JumpAnimationDealy, AlphaLevel, hit, htime, Maxlife, life,
        lifedrain, lifedown, lifetext, MaxSP, SP, SPdown, SPregen, SPregen2, CanJump, CanFeverJump, FeverAble,
        FeverEnd, FeverDelay, FeverDelayDecresed, MaxFever, Fever, FeverTime, FeverTimeDecresed, FeverRegen,
        GameStart);
    SKY_OPS(t, OnGlideButton, OffGlideButton, JumpButton, FeverButton, FeverJumpButton, OffFeverJumpButton);
}

}  // namespace game
