// The chicken: controls and SP, the life rule, contacts by tag, the game-over area, the Fever
// phase and the camera shake, played through the headless engine at 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "achievements/achievement_counter.h"
#include "platform/render.h"
#include "player/cam_shaker.h"
#include "player/fever_meter.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "support/harness.h"

namespace {

using sky::test::Harness;

// Scene used by the tests built on Chicken; those built on PlayRun, and the sound test, load scene
// 2 instead. The data directory comes from a macro that the build must define.
const std::string kFixture = std::string(SKYHEN_TEST_DATA) + "/run/play.json";

// The fixture after the start count: the chicken is free and answers the controls. Its SP does
// not regenerate (SPregen2 0), so every SP change below is the rule under test.
struct Chicken {
    // The raw pointers below refer to components of the scene loaded into this harness, so they
    // may be used only while the harness lives and that scene's objects exist. They stay null when
    // the load fails.
    Harness h;
    game::GameManeger* gm = nullptr;
    game::PauseSystem* pause = nullptr;
    game::Player* p = nullptr;
    game::CamShaker* shaker = nullptr;

    // With release left true the constructor runs past the start count and checks that jumping is
    // allowed; with false it stops right after the load, for tests about the count itself. A
    // failed load just returns, because a fatal gtest assertion cannot be used in a constructor.
    explicit Chicken(bool release = true) {
        // Stored before the load, so the value is already there when the scene's components start
        // up.
        sky::Settings::SetInt("TutorialTime", 1);
        if (!h.LoadScene(kFixture)) return;
        gm = h.Find("Game Manager")->Get<game::GameManeger>();
        pause = h.Find("Game Manager")->Get<game::PauseSystem>();
        p = h.Find("Player Character")->Get<game::Player>();
        shaker = h.Find("Shaker")->Get<game::CamShaker>();
        if (release) {
            // At 1/60 s, 181 frames are just over 3 s: 180 for the count and one to get past its
            // end.
            h.Step(181);
            EXPECT_TRUE(p->JumpAble);
        }
    }
    // Looks the object up again at each call and dereferences it unchecked, as Body and Box do
    // with its components, so the fixture must keep an object of this name carrying them.
    sky::GameObject& Self() const { return *h.Find("Player Character"); }
    sky::Rigidbody2D& Body() const { return *Self().Get<sky::Rigidbody2D>(); }
    sky::BoxTrigger& Box() const { return *Self().Get<sky::BoxTrigger>(); }
    std::string Anim() const { return Self().Get<sky::Animator>()->state; }
    bool Shown(const char* name) const { return h.Find(name)->activeSelf(); }
    // Calls the contact handler directly, with no physics and no frame in between. What a test
    // reads straight after Touch is therefore the handler's own result, before the next update has
    // clamped or rounded anything. The fixture needs an object named "Thing " plus the tag, and
    // its position plays no part.
    void Touch(const char* tag) { p->OnTriggerEnter2D(*h.Find(std::string("Thing ") + tag)); }
    // Stops the chicken's fall so positions compare cleanly.
    void Still() {
        // Both are needed: clearing the speed alone would let gravity build it up again in the
        // next step. Player rules that set gravityScale later, such as those at life 0 and in
        // Fever, still override this.
        Body().velocity = {0, 0};
        Body().gravityScale = 0;
    }
};

// Three points around the rule: 169 is refused and costs nothing, 170 is the lowest value that
// jumps, and 3500 is the full gauge. Since the cost is higher than the need, 170 - 190 leaves -20
// until the next update lifts it to 0.
TEST(PlayerControls, JumpNeeds170SPAndCosts190) {
    struct Case { float sp; bool jumps; float spAfterRelease; float spNextFrame; };
    for (Case c : {Case{169, false, 169, 169}, Case{170, true, -20, 0}, Case{3500, true, 3310, 3310}}) {
        Chicken k;
        k.Still();
        k.p->SP = c.sp;
        // The jump belongs to the release of the control, so no press has to come first. SP is
        // charged inside this call, while the body gets its speed only in the step that follows.
        k.p->OffGlideButton();
        EXPECT_FLOAT_EQ(k.p->SP, c.spAfterRelease) << c.sp;
        k.h.Step();
        EXPECT_FLOAT_EQ(k.p->SP, c.spNextFrame) << c.sp;
        EXPECT_EQ(k.Body().velocity.y > 0, c.jumps) << c.sp;
        if (c.jumps) {
            // A force gives a speed of force over mass times the step length, here 50 / 0.036 /
            // 60, about 23.15. Still has switched gravity off, so nothing else adds to it.
            EXPECT_NEAR(k.Body().velocity.y, 50 / 0.036f / 60, 1e-3) << "a force over one step";
        }
        EXPECT_FALSE(k.p->Glide);
        EXPECT_FALSE(k.p->Jumpdelay);
    }
}

// Both limits act in the update, not when SP is set. The lower one leaves a little slack: -1 stays
// as it is, while -1.5 is raised to 0.
TEST(PlayerControls, SPLimits) {
    struct Case { float sp; float after; };
    for (Case c : {Case{9000, 3500}, Case{3500, 3500}, Case{-1, -1}, Case{-1.5f, 0}}) {
        Chicken k;
        k.p->SP = c.sp;
        k.h.Step();
        EXPECT_FLOAT_EQ(k.p->SP, c.after) << c.sp;
    }
}

TEST(PlayerControls, RegenerationIsPerFrameAndStopsWhilePaused) {
    Chicken k;
    k.p->SP = 1000;
    k.p->SPregen2 = 0.05f;
    // Of these two frames only one adds SP: 0.05 * 60 = 3, so 1000 becomes 1003.
    k.h.Step(2);  // the first frame still used the old SPregen
    EXPECT_NEAR(k.p->SP, 1000 + 0.05f * 60, 1e-3);
    k.pause->pausegame();
    const float sp = k.p->SP;
    k.h.Step(30);
    // An exact comparison is right here, since a paused frame must not touch the value at all.
    EXPECT_EQ(k.p->SP, sp);
}

// Holding the control hovers after the glide delay: a small push down each frame, 21 SP a frame.
TEST(PlayerControls, HoverSinksSlowlyAndDrainsPerFrame) {
    Chicken k;
    k.Still();
    // Still also took gravity away. It goes back on here because the hover is measured as a slow
    // sink against normal gravity, starting from rest.
    k.Body().gravityScale = 4.5f;
    k.p->SP = 3000;
    k.p->OnGlideButton();
    EXPECT_TRUE(k.p->Glide);
    EXPECT_EQ(k.Anim(), game::Player::kJumpAnimation);
    EXPECT_TRUE(k.Self().Get<sky::AudioSource>()->isPlaying());
    // Two frames are about 0.033 s, short of the 0.05 s delay; the third reaches it, and that same
    // frame already charges its 21 SP.
    k.h.Step(2);
    EXPECT_FLOAT_EQ(k.p->SP, 3000) << "the glide delay of 0.05 s has not run out";
    k.h.Step(1);
    EXPECT_NEAR(k.p->SP, 3000 - 21, 1e-2);
    EXPECT_FLOAT_EQ(k.p->jumppower, -0.5f);
    const float y0 = k.Self().position().y;
    k.h.Step(60);
    // The first hover frame and these 60 make 61, so 61 * 21 = 1281 SP are gone and 1719 are left.
    // The wide tolerance allows for rounding summed over that many frames.
    EXPECT_NEAR(k.p->SP, 3000 - 61 * 21, 0.5);
    const float sink = y0 - k.Self().position().y;
    EXPECT_GT(sink, 0.5f);
    EXPECT_LT(sink, 1.5f) << "about a unit a second";
    EXPECT_EQ(k.Anim(), game::Player::kGlideAnimation);

    // The hard push starts at 10 inclusive, so this is the highest value that triggers it. The
    // first frame selects the push, and the next one is used to measure the drop: 14 units a
    // second are about 0.23 a frame, just above the 0.2 asked for.
    k.p->SP = 10;
    k.h.Step(1);
    EXPECT_FLOAT_EQ(k.p->jumppower, -30) << "at 10 SP or less the chicken is pushed down hard";
    const float y1 = k.Self().position().y;
    k.h.Step(1);
    EXPECT_GT(y1 - k.Self().position().y, 0.2f) << "about 14 units a second";

    k.p->OffGlideButton();
    EXPECT_FALSE(k.Self().Get<sky::AudioSource>()->isPlaying());
    EXPECT_FALSE(k.p->Glide);
    EXPECT_FLOAT_EQ(k.p->JumpdelayTime, 0);
}

// A hold that ends while the game is paused ends there: no jump, but no hover after the resume
// and no flutter loop over the pause menu either.
TEST(PlayerControls, ReleasedWhilePausedTheHoldEnds) {
    Chicken k;
    k.p->OnGlideButton();
    // Long enough to get well past the glide delay, so the pause interrupts a real hover and not
    // merely a press.
    k.h.Step(20);
    k.pause->pausegame();
    const float sp = k.p->SP;
    k.p->OffGlideButton();
    EXPECT_EQ(k.p->SP, sp) << "no jump while paused";
    EXPECT_FALSE(k.Self().Get<sky::AudioSource>()->isPlaying());
    k.pause->resumegame();
    // resumegame gets 121 frames, just over 2 s, to take effect. The assertion after it matters:
    // were the game still paused, the SP check at the end would pass without proving anything.
    k.h.Step(121);
    ASSERT_FALSE(k.pause->Paused);
    k.Still();
    k.h.Step(30);
    EXPECT_FALSE(k.p->Glide);
    EXPECT_EQ(k.p->SP, sp) << "no hover drain with nothing held";
}

TEST(PlayerControls, BeforeTheCountEndsTheControlsNeverPush) {
    // The count is left running: the 91 frames stepped here are about 1.5 s of its 3 s.
    Chicken k(false);
    k.h.Step(60);
    k.p->OnGlideButton();
    EXPECT_EQ(k.Anim(), game::Player::kJumpAnimation);
    k.h.Step(30);
    k.p->OffGlideButton();
    k.h.Step(1);
    // Exactly 0 shows that the chicken is held in place during the count: neither gravity nor the
    // press and release has moved it. SP is still full, so the release was not charged as a jump
    // either.
    EXPECT_EQ(k.Self().position().y, 0);
    EXPECT_EQ(k.p->SP, 3500);
    EXPECT_TRUE(k.p->ButtonPushed);
}

// Rounding comes with a ceiling: 4.5 becomes 5, but 5.5 becomes 5 as well instead of 6, and 9
// drops straight to 5. Whole values in range stay, and negative ones end at 0.
TEST(PlayerLife, HalfPointsRoundUpAndTheCeilingHolds) {
    struct Case { float life; float after; std::string label; };
    for (Case c : {Case{0.5f, 1, " x 0.5"}, Case{2.5f, 3, " x 2.5"}, Case{4.5f, 5, " x 4.5"},
                   Case{5.5f, 5, " x 5.5"}, Case{9, 5, " x 9"}, Case{3, 3, " x 3"}, Case{-3, 0, " x -3"}}) {
        Chicken k;
        k.p->life = c.life;
        k.h.Step();
        EXPECT_FLOAT_EQ(k.p->life, c.after) << c.life;
        EXPECT_EQ(k.h.Find("Canvas/Life")->Get<sky::Text>()->text, c.label) << "the label shows the frame's start";
        // The label is written before the life rule runs, so it lags by one frame: 2.5 is first
        // shown as it is, and only this second frame shows the corrected 3.
        k.h.Step();
        EXPECT_EQ(k.h.Find("Canvas/Life")->Get<sky::Text>()->text, " x " + std::to_string(int(c.after)));
    }
}

TEST(PlayerLife, AtZeroTheChickenFallsAndCannotJump) {
    Chicken k;
    // A score above 0 lets the Fever gauge grow, so the 0 expected below comes from the life rule
    // and not from a gauge that had no reason to gain.
    k.gm->Score = 50;
    k.p->Fever = 300;
    k.p->life = 0;
    k.h.Step();
    EXPECT_FALSE(k.p->JumpAble);
    EXPECT_FLOAT_EQ(k.Body().gravityScale, 10);
    EXPECT_EQ(k.p->Fever, 0);
    EXPECT_EQ(k.p->SPregen, 0);
    k.p->JumpAble = true;  // a resume would set it again; the rule takes it back every frame
    k.h.Step();
    EXPECT_FALSE(k.p->JumpAble);
    // With JumpAble taken back, a release must not charge the 190 SP of a jump, although plenty is
    // left.
    const float sp = k.p->SP;
    k.p->OffGlideButton();
    EXPECT_EQ(k.p->SP, sp);
}

TEST(PlayerContacts, HazardsCostALifeAndStartTheRecovery) {
    for (const char* tag : {"Obstacles", "Obstacles2", "Enemy", "Enemy2"}) {
        Chicken k;
        k.Touch(tag);
        EXPECT_EQ(k.p->life, 2) << tag;
        EXPECT_TRUE(k.p->hit) << tag;
        EXPECT_FLOAT_EQ(k.shaker->ShakeTime, 1) << tag;
        // The deadly enemy and a second hazard both arrive while hit is set. Neither may take
        // life, and the score of 0 shows that the deadly enemy's 100000 points are withheld too.
        k.Touch("DeathEnemy");
        k.Touch(tag);
        EXPECT_EQ(k.p->life, 2) << tag << ": ignored during the recovery";
        EXPECT_EQ(k.gm->Score, 0) << tag;
        // The recovery lasts 3 s. After 180 frames it is still on and the 181st ends it, which
        // also puts htime back to 3 and leaves the trigger enabled for the next hit.
        k.h.Step(180);
        EXPECT_TRUE(k.p->hit) << tag;
        EXPECT_EQ(k.Anim(), game::Player::kHitAnimation) << tag;
        k.h.Step(1);
        EXPECT_FALSE(k.p->hit) << tag;
        EXPECT_FLOAT_EQ(k.p->htime, 3) << tag;
        EXPECT_TRUE(k.Box().enabled) << tag;
        EXPECT_EQ(k.Anim(), game::Player::kFlyingAnimation) << tag;
        // Proves that the protection really ended: the same tag now costs the second life, from 2
        // to 1.
        k.Touch(tag);
        EXPECT_EQ(k.p->life, 1) << tag;
    }
}

TEST(PlayerContacts, TwoHazardsInOneStepCostOneLife) {
    Chicken k;
    const sky::Vec3 at = k.Self().position();
    // Uses real overlaps instead of Touch, so both contacts are reported within one physics step.
    // The first one has to set hit at once; if that waited for the next update, the second would
    // cost a life as well.
    k.h.Find("Thing Obstacles")->setPosition(at);
    k.h.Find("Second Obstacle")->setPosition(at);
    k.h.Step();
    EXPECT_EQ(k.p->life, 2);
}

TEST(PlayerContacts, TheDeadlyEnemyEndsTheRunAndPays) {
    Chicken k;
    k.Touch("DeathEnemy");
    // The handler takes 5 from the starting 3 and lets life go below zero; the next update raises
    // it to 0 and the run is marked as lost.
    EXPECT_EQ(k.p->life, -2);
    EXPECT_EQ(k.gm->Score, 100000);
    k.h.Step();
    EXPECT_EQ(k.p->life, 0);
    EXPECT_TRUE(k.gm->PlayerDead);
}

TEST(PlayerContacts, NothingHurtsDuringFever) {
    Chicken k;
    k.p->Fever = 800;
    k.p->FeverButton();
    k.h.Step(1);
    // Fourteen rounds of 30 frames follow the first frame, 421 in all, so the phase of 420 is over
    // when the loop ends. The last contacts come after frame 391, still inside the phase, and so
    // cover its closing window as well.
    for (int f = 0; f < 7 * 60; f += 30) {
        k.Touch("Obstacles");
        k.Touch("DeathEnemy");
        k.h.Step(30);
    }
    EXPECT_FALSE(k.p->FeverAble);
    EXPECT_EQ(k.p->life, 3);
    EXPECT_FALSE(k.p->hit);
    EXPECT_EQ(k.shaker->ShakeTime, 0);
    EXPECT_FALSE(k.shaker->Shaking);
}

TEST(PlayerContacts, PickUps) {
    // The last three rows show the effect of Hard mode on the chicken's own handler: eggs still
    // count, but SP and life items are left alone and stay visible.
    struct Case { const char* tag; bool hard; int score; int eggs; bool hidden; };
    for (Case c : {Case{"Item1", false, 100, 0, true}, Case{"Item2", false, 200, 0, true},
                   Case{"Item3", false, 2000, 1, true}, Case{"Item3", true, 2000, 1, true},
                   Case{"SPItem", false, 0, 0, true}, Case{"SPItem", true, 0, 0, false},
                   Case{"LifeItem", true, 0, 0, false}}) {
        Chicken k;
        k.gm->HardMode = c.hard;
        k.p->SP = 1000;
        k.Touch(c.tag);
        const std::string what = std::string(c.tag) + (c.hard ? " in Hard" : "");
        // No frame has run since the contact, so points earned by time cannot mix into the score.
        EXPECT_EQ(k.gm->Score, c.score) << what;
        EXPECT_EQ(k.gm->SuperEggCount, c.eggs) << what;
        EXPECT_EQ(!k.Shown((std::string("Thing ") + c.tag).c_str()), c.hidden) << what;
        const bool spTaken = std::string(c.tag) == "SPItem" && !c.hard;
        // The handler adds 5000 without looking at the ceiling, so SP stands at 6000 until the
        // next update.
        EXPECT_FLOAT_EQ(k.p->SP, spTaken ? 6000 : 1000) << what;
        EXPECT_EQ(k.p->life, 3) << what;
        k.h.Step();
        if (spTaken) {
            EXPECT_FLOAT_EQ(k.p->SP, 3500) << "the next update brings SP back to the ceiling";
        }
    }
}

// A life item gives half a point, made whole by the next update; at full life it pays instead,
// and a chicken already at 0 cannot take it.
TEST(PlayerContacts, LifeItemAtZeroFourAndFive) {
    // Life is checked twice per row, before and after an update. From 4 the item gives 4.5, then
    // 5; from 5 it gives 5.5 and 5000 points, then 5 again; at 0 nothing changes and the item
    // stays visible.
    struct Case { float life; float right_after; float next_frame; int score; bool hidden; };
    for (Case c : {Case{0, 0, 0, 0, false}, Case{4, 4.5f, 5, 0, true}, Case{5, 5.5f, 5, 5000, true}}) {
        Chicken k;
        k.p->life = c.life;
        k.Touch("LifeItem");
        EXPECT_FLOAT_EQ(k.p->life, c.right_after) << c.life;
        EXPECT_EQ(k.gm->Score, c.score) << c.life;
        EXPECT_EQ(!k.Shown("Thing LifeItem"), c.hidden) << c.life;
        k.h.Step();
        EXPECT_FLOAT_EQ(k.p->life, c.next_frame) << c.life;
    }
}

TEST(PlayerContacts, ClearEndsTheStageByMode) {
    struct Case { bool easy, normal, hard; int bonus; };
    for (Case c : {Case{true, false, false, 50000}, Case{false, true, false, 100000}, Case{false, false, true, 0}}) {
        Chicken k;
        // All three flags are written, so exactly one mode is on whatever the fixture starts with.
        k.gm->EasyMode = c.easy;
        k.gm->NormalMode = c.normal;
        k.gm->HardMode = c.hard;
        k.Touch("Clear");
        EXPECT_EQ(k.gm->Score, c.bonus);
        EXPECT_TRUE(k.p->Cleared);
        EXPECT_FALSE(k.p->JumpAble);
        EXPECT_FALSE(k.Box().enabled);
        EXPECT_EQ(k.Body().gravityScale, 0);
        const sky::Vec3 at = k.Self().position();
        k.h.Step(60);
        // Sixty frames are one second, so the distance of 6 equals the speed in units a second.
        // The unchanged height follows from gravity being off.
        EXPECT_NEAR(k.Self().position().x - at.x, 6, 0.01) << "flies off right at movespeed";
        EXPECT_NEAR(k.Self().position().y, at.y, 1e-4);
        // Its trigger is off, so nothing touches it any more.
        k.h.Find("Thing Obstacles")->setPosition(k.Self().position());
        k.h.Step();
        EXPECT_EQ(k.p->life, 3);
    }
}

TEST(PlayerContacts, ARecoveryEndingAfterTheClearLeavesTheTriggerOff) {
    Chicken k;
    k.Touch("Obstacles");
    // The recovery is one third through when the stage is cleared. The 130 frames after that bring
    // it to 190, past the 181 it needs, so its end falls after the clear. That end must not switch
    // back on the trigger the clear has turned off.
    k.h.Step(60);
    k.Touch("Clear");
    k.h.Step(130);
    EXPECT_FALSE(k.p->hit);
    EXPECT_FALSE(k.Box().enabled);
    k.h.Find("Thing Enemy")->setPosition(k.Self().position());
    k.h.Step();
    // Only the first obstacle has cost a life; the enemy placed on the chicken finds no trigger to
    // touch.
    EXPECT_EQ(k.p->life, 2);
}

TEST(GameOverArea, EndsTheRunOutsideFeverOnly) {
    {
        Chicken k;
        // A spot inside the game-over area, reached by moving the object so that the contact comes
        // from the physics step. Each block uses a fresh chicken, because the first one ends its
        // run.
        k.Self().setPosition({-22, -40, 0});
        k.h.Step();
        EXPECT_EQ(k.p->life, 0);
        EXPECT_TRUE(k.gm->PlayerDead);
    }
    {
        Chicken k;
        k.p->Fever = 800;
        k.p->FeverButton();
        k.h.Step();
        // Moved only once Fever is on, since the area acts in the very next step. Five frames
        // inside it show that staying there does no harm either.
        k.Self().setPosition({-22, -40, 0});
        k.h.Step(5);
        EXPECT_EQ(k.p->life, 3);
        EXPECT_FALSE(k.gm->PlayerDead);
    }
}

TEST(Fever, TheControlNeeds800AndStartsOnce) {
    Chicken k;
    k.p->Fever = 799.9f;
    k.p->FeverButton();
    EXPECT_FALSE(k.p->FeverAble);
    k.p->Fever = 800;
    k.p->SP = 100;
    k.p->FeverButton();
    EXPECT_TRUE(k.p->FeverAble);
    // The press itself fills SP, empties the gauge and redraws both bars; no frame has run yet.
    EXPECT_EQ(k.p->SP, 3500);
    EXPECT_EQ(k.p->Fever, 0);
    EXPECT_FLOAT_EQ(k.h.Find("Canvas/Life Fill")->Get<sky::Image>()->fillAmount, 1);
    EXPECT_FLOAT_EQ(k.h.Find("Canvas/SP Fill")->Get<sky::Image>()->fillAmount, 1);
    k.h.Step(30);
    const float left = k.p->FeverTime;
    // Raised above the 800 needed, so a refusal of the second press can come only from the phase
    // already running.
    k.p->Fever = 900;
    k.p->FeverButton();
    EXPECT_EQ(k.p->FeverTime, left) << "a second press does nothing";
}

// The phase over its time left, with the Fever jump control held from the start. FeverTime
// loses a single-precision sixtieth each frame, so 6.9 is reached in frame 6, 6.1 in 54, 1.5 in
// 330 and 0 in 420.
TEST(Fever, PhaseTableOverItsTimeLeft) {
    Chicken k;
    // The gauge gains nothing at score 0, so without this the check that it stays empty during the
    // phase would hold for the wrong reason.
    k.gm->Score = 10;
    k.Body().gravityScale = 4.5f;
    k.p->Fever = 800;
    k.p->FeverButton();
    k.p->FeverJumpButton();
    // One row gives the state after the named frame. The rows sit on both sides of the changes, so
    // a shift by one frame at a checked boundary shows up. Frames must rise from row to row, since
    // the loop steps by their difference.
    struct Row {
        int frame;
        float box;  // box width
        float gravity;
        bool feverJumpControl, look, smoke, rise;
    };
    const std::vector<Row> table = {
        {1, 30, 4.5f, true, true, true, false},   {2, 30, 4.5f, true, true, true, true},
        {5, 30, 4.5f, true, true, true, true},    {6, 30, 10, true, true, true, true},
        {53, 30, 10, true, true, true, true},     {54, 30, 10, true, true, false, true},
        {329, 30, 10, true, true, false, true},
        // The rise comes before the phase step, so it still acts in the frame that closes it.
        {330, 5, 4.5f, false, false, false, true},  {331, 5, 4.5f, false, false, false, false},
        {419, 5, 4.5f, false, false, false, false}, {420, 5, 4.5f, false, false, false, false},
    };
    int frame = 0;
    for (const Row& r : table) {
        // Runs to the frame before the row, clears jumppower, then runs the row's own frame. A
        // reading of 75 can then come only from that frame and not be left over from an earlier
        // one. For neighbouring rows such as 419 and 420 this first step count is 0.
        k.h.Step(r.frame - frame - 1);
        k.p->jumppower = 0;
        k.h.Step(1);
        frame = r.frame;
        const std::string at = "frame " + std::to_string(r.frame);
        EXPECT_FLOAT_EQ(k.Box().size.x, r.box) << at;
        EXPECT_FLOAT_EQ(k.Box().size.y, r.box == 30 ? 20 : 4.5f) << at;
        EXPECT_FLOAT_EQ(k.Body().gravityScale, r.gravity) << at;
        EXPECT_EQ(k.Shown("Jump 2"), r.feverJumpControl) << at;
        EXPECT_EQ(k.Shown("Jump 1"), !r.feverJumpControl) << at;
        EXPECT_EQ(k.Shown("Player Character/Fever Look"), r.look) << at;
        EXPECT_EQ(k.Shown("Smoke"), r.smoke) << at;
        EXPECT_EQ(k.p->jumppower == 75, r.rise) << at;
        EXPECT_EQ(k.p->FeverAble, r.frame < 420) << at;
        EXPECT_EQ(k.Shown("Fever Alert"), r.frame < 420) << at;
        // AlphaLevel is the opposite of the Fever look: 0 while the look is shown and 1 again from
        // frame 330, although the phase runs on to 420.
        EXPECT_EQ(k.p->AlphaLevel, r.look ? 0 : 1) << at;
        // lifedown stays 0 for the whole phase, including the closing window in which the look and
        // the large box are already gone.
        EXPECT_EQ(k.p->lifedown, r.frame < 420 ? 0 : 1) << at;
        if (r.frame < 420) {
            EXPECT_EQ(k.p->Fever, 0) << at << ": no gain during the phase";
        }
        if (r.frame >= 330 && r.frame < 420) {
            EXPECT_EQ(k.Anim(), game::Player::kFeverEndAnimation) << at;
        }
    }
    // Closing the phase also readies the next one: the time is back at its full 7 s and FeverDelay
    // now holds 100.
    EXPECT_EQ(k.p->FeverTime, 7);
    EXPECT_EQ(k.p->FeverDelay, 100);
    EXPECT_EQ(k.Anim(), game::Player::kFlyingAnimation);
    EXPECT_FALSE(k.Shown("Fever Button")) << "offered by the phase end, taken back by the empty gauge";
}

// The end window asks for its animation every frame, after the flying state was asked for:
// the animation plays on instead of starting over in every frame.
TEST(Fever, TheEndAnimationPlaysOn) {
    Chicken k;
    k.p->Fever = 800;
    k.p->FeverButton();
    // Frame 340 lies in the closing window from 330 to 420, and so does 350 after the next ten. An
    // animation restarted every frame would keep stateTime near its start value, and the last
    // check would fail.
    k.h.Step(340);
    auto* anim = k.Self().Get<sky::Animator>();
    ASSERT_EQ(anim->state, game::Player::kFeverEndAnimation);
    const float t = anim->stateTime;
    k.h.Step(10);
    EXPECT_EQ(anim->state, game::Player::kFeverEndAnimation);
    EXPECT_GT(anim->stateTime, t);
}

TEST(Fever, ControlsDuringThePhase) {
    Chicken k;
    k.Still();
    k.Body().gravityScale = 4.5f;
    k.p->Fever = 800;
    k.p->FeverButton();
    // Ten frames take the phase past 6.9 s left, the point from which its gravity of 10 applies;
    // the expected speed below is built on that value.
    k.h.Step(10);
    k.p->SP = 1000;
    k.Body().velocity = {0, -5};
    k.p->OffGlideButton();
    EXPECT_EQ(k.p->SP, 1000) << "no SP cost";
    EXPECT_EQ(k.p->jumppower, 0);
    k.h.Step();
    // The fall of -5 is wiped out first, then one step of gravity acts: 10 * 9.81 / 60 gives about
    // -1.64. Had the old speed stayed, the result would be near -6.6.
    EXPECT_NEAR(k.Body().velocity.y, -10 * 9.81f / 60, 1e-3) << "the push of 0 only stops the fall";
    k.p->OnGlideButton();
    k.h.Step(10);
    EXPECT_FALSE(k.p->Glide);
    EXPECT_EQ(k.p->SP, 1000) << "no hover drain";
    k.p->OffGlideButton();
    // The steps above add up to 10 + 1 + 10 = 21 frames, so this ends at frame 330, where 1.5 s
    // are left. From there a release pushes with the normal 50 again, but still costs no SP.
    // Changing an earlier step means changing the 21.
    k.h.Step(330 - 21);
    ASSERT_LE(k.p->FeverTime, 1.5f);
    k.p->OffGlideButton();
    EXPECT_EQ(k.p->jumppower, 50);
    EXPECT_EQ(k.p->SP, 1000);
}

TEST(Fever, AnnouncementStaysTwoFramesThenNinetyNine) {
    Chicken k;
    for (int phase = 0; phase < 2; ++phase) {
        k.p->Fever = 800;
        k.p->FeverButton();
        int shown = 0;
        // Ten frames more than the 420 of a phase, so each round ends with the phase closed and
        // the next press is accepted.
        for (int f = 0; f < 430; ++f) {
            k.h.Step();
            if (k.Shown("Fever Text")) ++shown;
        }
        EXPECT_FALSE(k.p->FeverAble);
        // The first phase shows the text for two frames only. The second starts with the
        // FeverDelay of 100 that the end of the first one leaves behind, and shows it for 99.
        EXPECT_EQ(shown, phase == 0 ? 2 : 99) << "phase " << phase + 1;
    }
}

TEST(Fever, PauseHoldsThePhaseAndAHitRecoveryWaitsForIt) {
    Chicken k;
    k.Touch("Obstacles");
    k.h.Step(60);
    const float htime = k.p->htime;
    k.p->Fever = 800;
    k.p->FeverButton();
    k.h.Step(60);
    EXPECT_TRUE(k.p->hit);
    EXPECT_EQ(k.p->htime, htime) << "the recovery timer holds during Fever";
    k.pause->pausegame();
    const float left = k.p->FeverTime;
    k.h.Step(100);
    EXPECT_EQ(k.p->FeverTime, left);
    k.pause->resumegame();
    k.h.Step(120);
    // One second of the phase was used before the pause, so 360 frames were left; with 120 given
    // to the resume, these 420 outlast it by about 60. The recovery still had about 2 s to go, so
    // it has run on for about a second and hit is still true.
    k.h.Step(7 * 60);
    EXPECT_FALSE(k.p->FeverAble);
    EXPECT_TRUE(k.p->hit);
    EXPECT_LT(k.p->htime, htime) << "and runs again after the phase";
}

TEST(Fever, GaugeGrowsPerFrameOnlyWithScoreOutsideFeverAndPause) {
    Chicken k;
    // Stops the score that time brings, so the score stays at 0 until the test sets it.
    k.gm->ScorePerTime = 0;
    k.h.Step(10);
    EXPECT_EQ(k.p->Fever, 0) << "no gain at score 0";
    k.gm->Score = 1;
    k.h.Step(10);
    // The gain is 0.18 a frame, so ten frames give 1.8, and a score of 1 is already enough to
    // start it.
    EXPECT_NEAR(k.p->Fever, 10 * 0.18f, 1e-3);
    k.pause->pausegame();
    const float f = k.p->Fever;
    k.h.Step(10);
    EXPECT_EQ(k.p->Fever, f);
    EXPECT_EQ(k.p->FeverRegen, 0);
}

// The keyboard aid fills every gauge in a run, and marks the run as helped (it goes on no board).
TEST(Fever, TheOKeyFillsEverythingAndOffersFeverAtOnce) {
    Chicken k;
    EXPECT_FALSE(k.gm->Assisted);
    k.p->life = 1;
    k.p->SP = 5;
    k.h.TapKey(sky::Key::O);
    EXPECT_EQ(k.p->life, 5);
    EXPECT_EQ(k.p->SP, 3500);
    EXPECT_EQ(k.p->Fever, 800);
    EXPECT_TRUE(k.Shown("Fever Button"));
    EXPECT_TRUE(k.Shown("Fever Cue"));
    EXPECT_TRUE(k.gm->Assisted);
}

// Once the run is over (lost, or the stage cleared) the key brings nothing back: no lives behind
// the game-over screen, and no Fever to start there.
TEST(Fever, TheOKeyDoesNothingOnceTheRunIsOver) {
    for (bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "stage cleared" : "run lost");
        Chicken k;
        if (cleared) {
            k.Touch("Clear");
        } else {
            k.p->life = 0;
            k.gm->PlayerDead = true;
        }
        k.h.Step();
        const float life = k.p->life;
        k.h.TapKey(sky::Key::O);
        k.h.Step();
        EXPECT_EQ(k.p->life, life);
        EXPECT_LT(k.p->Fever, 800);
        EXPECT_FALSE(k.Shown("Fever Button"));
        k.h.TapKey(sky::Key::F);
        EXPECT_FALSE(k.p->FeverAble);
        EXPECT_FALSE(k.gm->Assisted);
    }
}

TEST(PlayerGauges, SPVariantSwitchesWithADeadBand) {
    Chicken k;
    struct Step { float sp; bool low; };
    // The order of the steps is the point, so they share one chicken. At 700 the low variant comes
    // on and 700.5 keeps it; 701 brings the normal one back, and then the same 700.5 keeps that. A
    // single threshold would flicker with SP hovering around it.
    for (Step s : {Step{800, false}, Step{700, true}, Step{700.5f, true}, Step{701, false}, Step{700.5f, false}}) {
        k.p->SP = s.sp;
        k.h.Step();
        EXPECT_EQ(k.Shown("SP Low"), s.low) << s.sp;
        EXPECT_EQ(k.Shown("SP Normal"), !s.low) << s.sp;
        EXPECT_NEAR(k.h.Find("Canvas/SP Fill")->Get<sky::Image>()->fillAmount, s.sp / 3500, 1e-5);
    }
}

TEST(CamShaker, ExtensionsLengthenTheRunningShakeInRealTime) {
    Chicken k;
    const sky::Vec3 home = k.h.Find("Shaker")->localPosition();
    k.shaker->Shake(1);
    k.h.Step(30);
    EXPECT_TRUE(k.shaker->Shaking);
    // While shaking, the sideways offset is a fixed -1.9; only the height is held to a range,
    // within 1 of zero.
    EXPECT_FLOAT_EQ(k.h.Find("Shaker")->localPosition().x, 0.01f * -190);
    EXPECT_LE(std::abs(k.h.Find("Shaker")->localPosition().y), 1);
    k.shaker->Shake(1);
    // The second request adds to the first instead of restarting it: 1 + 1 s are 120 frames. After
    // 30 + 88 = 118 the shake still runs, and after 122 it is over with the object back where it
    // started.
    k.h.Step(88);
    EXPECT_TRUE(k.shaker->Shaking) << "one shake of 2 s from the first request";
    k.h.Step(4);
    EXPECT_FALSE(k.shaker->Shaking);
    EXPECT_EQ(k.shaker->ShakeTime, 0);
    EXPECT_EQ(k.h.Find("Shaker")->localPosition(), home);
}

// Paused, time scale 0: the shake still runs on real time, and an extension still counts.
TEST(CamShaker, RunsItsFullLengthWhilePaused) {
    Chicken k;
    const sky::Vec3 home = k.h.Find("Shaker")->localPosition();
    k.pause->pausegame();
    k.shaker->Shake(1);
    k.h.Step(30);
    EXPECT_TRUE(k.shaker->Shaking);
    EXPECT_NE(k.h.Find("Shaker")->localPosition(), home);
    k.shaker->Shake(0.5f);
    // 1 + 0.5 s are 90 frames, checked from both sides at 88 and 92.
    k.h.Step(58);
    EXPECT_TRUE(k.shaker->Shaking);
    k.h.Step(4);
    EXPECT_FALSE(k.shaker->Shaking);
    EXPECT_EQ(k.h.Find("Shaker")->localPosition(), home);
}

TEST(CamShaker, ZeroAndNegativeRequestsChangeNothing) {
    Chicken k;
    k.shaker->Shake(0);
    // A negative request must not be stored either, or it would eat into the next real shake.
    k.shaker->Shake(-2);
    k.h.Step(2);
    EXPECT_EQ(k.shaker->ShakeTime, 0);
    EXPECT_FALSE(k.shaker->Shaking);
}

}  // namespace

namespace {

// What the achievement counter is told, by contact and control.
TEST(PlayerContacts, CountsForTheAchievements) {
    struct Case { const char* tag; int hits, deaths, golden, sp, life; };
    // The deadly enemy counts as a hit and as a death, and a golden egg raises both of its
    // counters by one. An ordinary egg raises none.
    for (Case c : {Case{"Obstacles", 1, 0, 0, 0, 0}, Case{"DeathEnemy", 1, 1, 0, 0, 0}, Case{"Item3", 0, 0, 1, 0, 0},
                   Case{"SPItem", 0, 0, 0, 1, 0}, Case{"LifeItem", 0, 0, 0, 0, 1}, Case{"Item1", 0, 0, 0, 0, 0}}) {
        Chicken k;
        auto* a = k.h.Find("Achievement Counter")->Get<game::AchievementCounter>();
        struct Counts { int hits, deaths, golden, golden2, sp, life; };
        // The counts are compared as differences, so the test does not depend on what the counter
        // holds when the scene starts.
        const Counts before{a->PlayerHitCount, a->DeathEnemyCount, a->GoldenEggCount, a->GoldenEggCount2,
                            a->SPItemCount, a->LifeItemCount};
        k.Touch(c.tag);
        EXPECT_EQ(a->PlayerHitCount - before.hits, c.hits) << c.tag;
        EXPECT_EQ(a->DeathEnemyCount - before.deaths, c.deaths) << c.tag;
        EXPECT_EQ(a->GoldenEggCount - before.golden, c.golden) << c.tag;
        EXPECT_EQ(a->GoldenEggCount2 - before.golden2, c.golden) << c.tag;
        EXPECT_EQ(a->SPItemCount - before.sp, c.sp) << c.tag;
        EXPECT_EQ(a->LifeItemCount - before.life, c.life) << c.tag;
    }
    {
        Chicken k;  // a life item at life 0 is counted though not taken
        auto* a = k.h.Find("Achievement Counter")->Get<game::AchievementCounter>();
        k.p->life = 0;
        const int before = a->LifeItemCount;
        k.Touch("LifeItem");
        EXPECT_EQ(a->LifeItemCount, before + 1);
    }
    {
        Chicken k(false);  // every release counts a jump, even before the count ends
        auto* a = k.h.Find("Achievement Counter")->Get<game::AchievementCounter>();
        k.h.Step(10);
        const int before = a->PlayerJumpCount;
        k.p->OnGlideButton();
        k.p->OffGlideButton();
        k.p->OffGlideButton();
        // One press and two releases give two jumps, so it is the release that is counted, whether
        // or not a press came before it.
        EXPECT_EQ(a->PlayerJumpCount, before + 2);
        k.pause->pausegame();
        k.p->OffGlideButton();
        EXPECT_EQ(a->PlayerJumpCount, before + 2) << "not while paused";
    }
}

}  // namespace

namespace {

// The chicken's sounds in the real play scene, through its sound players.
TEST(PlayScene, TheChickensSounds) {
    Harness h;
    sky::Settings::SetInt("TutorialTime", 1);
    ASSERT_TRUE(h.LoadScene(2));
    auto* p = h.Find("Player Character")->Get<game::Player>();
    h.Step(181);
    ASSERT_TRUE(p->JumpAble);
    // Taking the list also empties it, so each call returns only what was played since the last
    // one. The bare call below uses this to throw away the sounds of the start.
    auto clips = [&] {
        std::vector<std::string> out;
        for (auto& played : h.audio().TakeSince()) out.push_back(played.clip);
        return out;
    };
    auto count = [](const std::vector<std::string>& v, const std::string& clip) {
        return static_cast<int>(std::count(v.begin(), v.end(), clip));
    };
    clips();
    h.Press("Canvas/Jump Button");
    h.Release("Canvas/Jump Button");
    h.Step();
    EXPECT_EQ(count(clips(), "jump"), 1);

    // An object with just a tag is enough, because the handler is called directly; the same object
    // is given another tag further down.
    sky::GameObject& thing = h.engine().world().CreateObject("Test Thing");
    thing.setTag("Obstacles");
    p->OnTriggerEnter2D(thing);
    h.Step();
    EXPECT_EQ(count(clips(), "hit"), 1);

    // A life item at full life plays its sound twice.
    p->life = 5;
    // The chicken is still recovering from the hit above, which does not keep it from taking
    // items. Half a point makes 5.5, and the step brings life back to 5.
    thing.setTag("LifeItem");
    p->OnTriggerEnter2D(thing);
    h.Step();
    EXPECT_EQ(count(clips(), "pickup_life"), 2);
    EXPECT_EQ(p->life, 5);
}

}  // namespace

namespace {

// The real play scene at GO, with the tutorial seen before.
struct PlayRun {
    Harness h;
    game::Player* p = nullptr;
    game::GameManeger* gm = nullptr;

    PlayRun() {
        sky::Settings::SetInt("TutorialTime", 1);
        if (!h.LoadScene(2)) return;
        p = h.Find("Player Character")->Get<game::Player>();
        gm = h.Find("Game Manager")->Get<game::GameManeger>();
        auto* count = h.Find("Countdown System")->Get<game::Countdown>();
        // The count may not have begun yet, and then the second loop would end at once; so the
        // first waits for it to start and the second for it to run out. One shared guard limits
        // both to about 600 frames, so a count that never moves fails the check below instead of
        // hanging the test.
        int guard = 0;
        while (count->ReadyTime <= 0 && guard++ < 120) h.Step();
        while (count->ReadyTime > 0 && guard++ < 600) h.Step();
        EXPECT_TRUE(p->JumpAble);
    }
    float Y(const char* name) const { return h.Find(name)->position().y; }
    // The bottom and top of a sprite object in world units.
    float Bottom(const char* name) const {
        // Takes the sprite as centred on its object and its size as world units; any scale of the
        // object is left out.
        sky::GameObject* o = h.Find(name);
        return o->position().y - o->Get<sky::SpriteRenderer>()->size.y / 2;
    }
    float Top(const char* name) const {
        sky::GameObject* o = h.Find(name);
        return o->position().y + o->Get<sky::SpriteRenderer>()->size.y / 2;
    }
    // Counts one clip and drops all others from the log, so each call covers the time since the
    // last and calls can be summed frame by frame. A call with the result ignored clears the log.
    int Sounds(const char* clip) {
        int n = 0;
        for (auto& played : h.audio().TakeSince()) n += played.clip == clip;
        return n;
    }
};

// A run lost by falling is seen, heard and counted: the view stops at the street, so the chicken
// drops out of a picture of the city instead of taking the camera into the void; the fall has a
// sound of its own (no hit sound) and shakes the view; the heart bar goes down with the chicken; and the HUD shows the
// lives that went with it. A chicken that lost its last life to a hit falls through the same way
// without a second hit.
TEST(PlayScene, ALossByFallingIsSeenOverTheCityHeardAndCounted) {
    struct Case {
        const char* what;
        bool hitFirst;  // the last life goes to a hazard before the fall
        const char* mark;
    };
    const Case cases[] = {{"a fall with three lives", false, "-3"}, {"a fall after the last life went", true, "-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayRun r;
        ASSERT_TRUE(r.p && r.gm);
        auto* view = r.h.Find("Main Camera")->Get<sky::OrthoCamera>();
        auto* shaker = r.h.Find("Main Camera")->Get<game::CamShaker>();
        const float streetBottom = r.Bottom("Building Strip A/Street");
        const float groundBottom = r.Bottom("Building Strip A/Under Street");
        const float skyTop = r.Top("Sky");
        r.Sounds("hit");
        if (c.hitFirst) {
            r.p->life = 1;
            r.h.Step();
            sky::GameObject& thing = r.h.engine().world().CreateObject("Test Thing");
            thing.setTag("Obstacles");
            r.p->OnTriggerEnter2D(thing);
            r.h.Step();
            ASSERT_EQ(r.Sounds("hit"), 1);
            shaker->ShakeTime = 0;
        }
        // Off the start cloud: nothing holds the chicken up any more.
        r.h.Find("Start Cloud")->SetActive(false);
        float lowestView = 1e9f, highestView = -1e9f, lowestRig = 1e9f;
        int lostAt = -1, hits = 0, falls = 0;
        bool shook = false;
        float heightWhenLost = 0;
        for (int f = 0; f < 6 * 60; ++f) {
            r.h.Step();
            const float chicken = r.Y("Player Character");
            const float rig = r.Y("Camera Rig");
            ASSERT_FLOAT_EQ(rig, std::max(chicken, -3.85f)) << "frame " << f;
            lowestRig = std::min(lowestRig, rig);
            const float eye = r.Y("Main Camera");  // with the shake
            lowestView = std::min(lowestView, eye - view->orthographicSize);
            highestView = std::max(highestView, eye + view->orthographicSize);
            // The heart bar keeps to the chicken, falling or not.
            ASSERT_NEAR(r.Y("Life Bar"), chicken + 1, 1e-3) << "frame " << f;
            for (auto& played : r.h.audio().TakeSince()) {
                hits += played.clip == "hit";
                falls += played.clip == "fall";
            }
            if (lostAt < 0 && r.gm->PlayerDead) {
                lostAt = f;
                heightWhenLost = chicken;
                shook = shaker->ShakeTime > 0;
                EXPECT_TRUE(r.h.Find("Canvas/Life Label/Life Loss Mark")->activeSelf());
                EXPECT_EQ(r.h.Find("Canvas/Life Label/Life Loss Mark")->Get<sky::Text>()->text, c.mark);
            }
        }
        ASSERT_GE(lostAt, 0) << "the run never ended";
        EXPECT_EQ(r.p->life, 0);
        EXPECT_EQ(hits, 0);
        EXPECT_EQ(falls, c.hitFirst ? 0 : 1);
        EXPECT_EQ(shook, !c.hitFirst);
        // Wherever the view went, there was world to see (the shake's jitter may show the road's
        // base below the street), and the chicken was in it when it fell.
        EXPECT_GE(lowestRig - view->orthographicSize, streetBottom - 1e-3f);
        EXPECT_GE(lowestView, groundBottom);
        EXPECT_LE(highestView, skyTop);
        EXPECT_GT(heightWhenLost, -3.85f - view->orthographicSize);
        EXPECT_LT(r.Y("Player Character"), streetBottom - 20) << "the chicken stopped falling";
        EXPECT_EQ(r.h.Find("Canvas/Life Label/Life Text")->Get<sky::Text>()->text, " x 0");
        // The result screen comes up over the city.
        EXPECT_TRUE(r.h.Find("Game Over Screen 1")->activeSelf());
        EXPECT_FLOAT_EQ(r.Y("Camera Rig"), -3.85f);
        EXPECT_FALSE(r.h.Find("Canvas/Life Label/Life Loss Mark")->activeSelf()) << "the mark never went";
    }
}

// The lives read the same everywhere at a glance: as many hearts over the chicken as the HUD's
// number, and nothing else counting them.
TEST(PlayScene, TheHeartsAndTheLabelShowTheSameLives) {
    PlayRun r;
    ASSERT_TRUE(r.p);
    for (int lives = 5; lives >= 1; --lives) {
        r.p->life = static_cast<float>(lives);
        r.h.Step();
        std::vector<std::string> shown;
        for (sky::ObjectRef child : r.h.Find("Life Bar")->children())
            if (child.get()->activeSelf())
                if (auto* sr = child.get()->Get<sky::SpriteRenderer>()) shown.push_back(sr->sprite);
        EXPECT_EQ(shown, (std::vector<std::string>{"life_bar_" + std::to_string(lives), "fever_piece"})) << lives;
        EXPECT_EQ(r.h.Find("Canvas/Life Label/Life Text")->Get<sky::Text>()->text, " x " + std::to_string(lives));
    }
}

// The heart bar keeps clear above the chicken's head, and a hit's mark counts one life, while a
// life item's half point (rounded up the next frame) shows no mark at all.
TEST(PlayScene, TheHeartBarSitsAboveTheHeadAndEveryLostLifeIsMarked) {
    PlayRun r;
    ASSERT_TRUE(r.p);
    r.h.Step();
    const float headTop = r.Y("Player Character") + r.h.Find("Player Character")->Get<sky::BoxTrigger>()->size.y / 2;
    for (const char* piece : {"Life Bar/Life Bar 4", "Life Bar/Life Piece"})
        EXPECT_GT(r.Bottom(piece), headTop) << piece;


    sky::GameObject* mark = r.h.Find("Canvas/Life Label/Life Loss Mark");
    auto* icon = r.h.Find("Canvas/Life Label/Life Icon")->Get<sky::Image>();
    EXPECT_FALSE(mark->activeSelf());
    sky::GameObject& item = r.h.engine().world().CreateObject("Test Item");
    item.setTag("LifeItem");
    r.p->OnTriggerEnter2D(item);
    r.h.Step(2);
    EXPECT_EQ(r.p->life, 4);
    EXPECT_FALSE(mark->activeSelf());

    const float y0 = mark->localPosition().y;
    sky::GameObject& thing = r.h.engine().world().CreateObject("Test Thing");
    thing.setTag("Enemy");
    r.p->OnTriggerEnter2D(thing);
    r.h.Step();
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(mark->Get<sky::Text>()->text, "-1");
    bool blinked = false;
    for (int f = 0; f < 30; ++f) {
        r.h.Step();
        blinked |= icon->color.g < 0.5f;
    }
    EXPECT_TRUE(blinked) << "the life icon never blinked";
    EXPECT_GT(mark->localPosition().y, y0);
    r.h.Step(90);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(icon->color, (sky::Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(mark->localPosition().y, y0);
}

// The Fever meter fills to the point where the control is offered, pulses while it is, and
// drains with the phase.
TEST(PlayScene, TheFeverMeterFillsToTheOfferAndDrainsThroughThePhase) {
    PlayRun r;
    ASSERT_TRUE(r.p);
    auto* fill = r.h.Find("Canvas/Fever Meter/Fever Meter Fill")->Get<sky::Image>();
    struct Case {
        float fever;
        float filled;
    };
    // The fill is the gauge over 800, so 200 gives 0.25. The last row sits just under the offer
    // and must still be plain white: the pulse starts only at 800.
    for (const Case& c : {Case{0, 0}, Case{200, 0.25f}, Case{600, 0.75f}, Case{799, 799 / 800.f}}) {
        r.p->Fever = c.fever;
        r.h.Step();
        // The gauge itself grows a little every frame.
        EXPECT_NEAR(fill->fillAmount, c.filled, 0.01f) << c.fever;
        EXPECT_EQ(fill->color, (sky::Color{1, 1, 1, 1})) << c.fever;
    }
    r.p->Fever = 800;
    std::vector<float> greens;
    for (int f = 0; f < 30; ++f) {
        r.h.Step();
        EXPECT_FLOAT_EQ(fill->fillAmount, 1);
        greens.push_back(fill->color.g);
    }
    const auto [lo, hi] = std::minmax_element(greens.begin(), greens.end());
    // The pulse shows in the green part of the colour. Comparing the highest and lowest value over
    // 30 frames works at whatever point of the pulse the test begins.
    EXPECT_GT(*hi - *lo, 0.2f) << "the full meter does not pulse";

    r.p->FeverButton();
    r.h.Step();
    // During the phase the meter shows the time left instead of the gauge, which the press has
    // just emptied.
    EXPECT_NEAR(fill->fillAmount, 1, 0.01f);
    r.h.Step(210);  // 3.5 s of the 7
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.01f);
    EXPECT_EQ(fill->color, (sky::Color{1, 1, 1, 1}));
    // That makes 451 frames, 31 more than the phase lasts. The meter follows the gauge again,
    // which may have regained a little, but less than 8 of its 800.
    r.h.Step(240);
    EXPECT_FALSE(r.p->FeverAble);
    EXPECT_LT(fill->fillAmount, 0.01f);
}

}  // namespace
