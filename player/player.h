// The chicken: controls, gauges and their rules (player_controller.cpp), what touching things
// does to it (player_contacts.cpp) and the Fever phase (player_fever.cpp). One class, split by
// concern, because the three share nearly every field.
#pragma once
#include <string>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scenes.h"
#include "platform/ui.h"
#include "run/run_fwd.h"

namespace game {

class ScoreItem;
class CamShaker;
class MovingBG;
class GameClearSystem;
class AchievementCounter;

class Player : public sky::Component {
public:
    sky::ObjectRef PlayerCha;
    sky::ObjectRef PlayerChaFever;    // the Fever look
    sky::ObjectRef PlayerFeverSound;  // Fever-ready cue
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::ScoreItem> ScoreItem;
    sky::Ref<game::CamShaker> CamShaker;
    sky::Ref<game::MovingBG> MovingBG;
    sky::Ref<game::GameClearSystem> GameClearSystem;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::AchievementCounter> Achieve;
    sky::Ref<sky::Animator> PlayerAni;  // taken from the chicken's own object at start
    sky::Ref<sky::AudioSource> GlideSound;
    sky::Ref<game::Countdown> Countdown;
    float duration = 1;  // shake length on damage, seconds
    sky::TemplateRef ScoreItemParticle;
    sky::TemplateRef HitEffectParticle;
    sky::TemplateRef LifeItemParticle;
    sky::ObjectRef SmokePuffEffect;
    bool JumpButtonOK = false;
    bool JumpButtonOK2 = false;
    bool ButtonPushed = false;
    float JumpButtonDelay = 0;
    float JumpButtonDelay2 = 0;
    std::string NormalModeSprite;          // sprite name
    sky::Ref<sky::BoxTrigger> Hitbox;      // taken from the chicken's own object at start
    sky::Ref<sky::Rigidbody2D> rb;         // taken from the chicken's own object at start
    bool FreezePosY = false;
    sky::Ref<sky::Image> LifeGauge;
    sky::Ref<sky::Image> SPGauge;
    sky::Ref<sky::Image> SPGauge2;
    sky::ObjectRef SPGauge01;  // normal SP gauge
    sky::ObjectRef SPGauge02;  // low SP gauge (SP <= 700)
    sky::ObjectRef MaxFeverText;
    sky::ObjectRef FeverModeButton;
    sky::ObjectRef FeverModeText;
    sky::ObjectRef FeverModeAlertText;
    sky::ObjectRef LowSPText;
    bool JumpAble = false;
    bool LifeAble = false;
    bool Glide = false;
    bool Jump = false;
    bool FeverJump = false;
    bool Death = false;
    bool CanControl = false;
    bool FeverFull = false;
    sky::ObjectRef JumpButton1;  // normal jump/glide control
    sky::ObjectRef JumpButton2;  // Fever jump control
    float movespeed = 0;         // fly-off speed after the stage is cleared, units/s
    float jumppower = 0;
    float fallspeed = 0;
    bool Cleared = false;
    bool Jumpdelay = false;
    float JumpdelayTime = 0;
    float HoveringDelay = 0;
    float GlideDelay = 0.05f;
    float GlideAniDelay = 0;
    float JumpAniDelayTime = 0;
    bool JumpAnimationDealy = false;
    float AlphaLevel = 0;
    bool hit = false;
    float htime = 3;
    float Maxlife = 0;
    float life = 0;
    float lifedrain = 0;
    float lifedown = 0;
    sky::Ref<sky::Text> lifetext;
    float MaxSP = 0;
    float SP = 0;
    float SPdown = 0;
    float SPregen = 0;
    float SPregen2 = 0;
    bool CanJump = false;
    bool CanFeverJump = false;
    bool FeverAble = false;
    bool FeverEnd = false;
    float FeverDelay = 3;  // frames
    float FeverDelayDecresed = 1;
    float MaxFever = 0;
    float Fever = 0;
    float FeverTime = 0;
    float FeverTimeDecresed = 1;
    float FeverRegen = 0;
    bool GameStart = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    // Bound to the play controls.
    void OnGlideButton();
    void OffGlideButton();
    void JumpButton();
    void FeverButton();
    void FeverJumpButton();
    void OffFeverJumpButton();

    // Animation state names of the chicken's controller.
    // Strings made once: the names are longer than a short string, and the chicken asks for an
    // animation every frame.
    static inline const std::string kFlyingAnimation = "Flying Animation (Prototype)";
    static inline const std::string kJumpAnimation = "Player Jump Animation";
    static inline const std::string kGlideAnimation = "Player Glide Animation";
    static inline const std::string kHitAnimation = "Player Hit animation";
    static inline const std::string kFeverEndAnimation = "Player Fever End Animation";

    // Whether the running hit recovery began with this object's touch in this frame: both
    // sides hear of an overlap, in no set order, so a hazard whose touch has just set `hit`
    // still shows its burst (hazards/hazard_rules.h).
    bool HitJustBy(const sky::GameObject& hazard) const;

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<Player>& t);

private:
    // The steps of Update, in its order (player_controller.cpp).
    void LookAndMotionSteps(float dt, bool paused);
    void GaugeSteps(float dt, bool paused);
    void ControlSteps(float dt);
    bool TestKeyStep();
    void LimitSteps();
    void RecoveryStep(float dt);
    // What a touch does (player_contacts.cpp).
    void TouchHazard(sky::GameObject& other, const std::string& tag);
    void TakeItem(sky::GameObject& other, const std::string& tag);
    void ReachClear();
    void Count(int game::AchievementCounter::*counter);  // one more, when the counter is there
    void JumpAction();
    void GlideStep(float dt);
    void FeverStep(float dt);
    void LifeRule(bool testKey);
    void PlayAnimation(const std::string& state);
    void PushUp(float force);
    void SetGravity(float scale);

    // During the update only the last animation request of the frame is played, so a rule that
    // asks for the flying state before a later one asks for another does not restart the
    // later state in every frame.
    bool updating_ = false;
    const std::string* pendingAnimation_ = nullptr;
    // What started the running hit recovery, and in which frame.
    sky::ObjectRef hitBy_;
    long hitFrame_ = -1;
};

}  // namespace game
