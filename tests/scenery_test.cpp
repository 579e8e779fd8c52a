// Scenery, sound and gauges: the background strips and panels, the stage gates, the music and
// sound effects, and the chicken's life and Fever displays, played through the headless engine
// at 1/60 s. The fixture switches the run's collaborators off, so each test sets the chicken's
// gauges, the modes, the count and the pause itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "achievements/achievement_counter.h"
#include "platform/core/loader.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "player/fever_aura.h"
#include "player/following_life_bar.h"
#include "player/player.h"
#include "player/player_poof_ani.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "scenery/bg_changer.h"
#include "scenery/bg_spawner.h"
#include "scenery/effect_time.h"
#include "scenery/moving_bg.h"
#include "scenery/moving_bg2.h"
#include "scenery/music_manager.h"
#include "scenery/new_bg.h"
#include "scenery/new_bg_changer.h"
#include "scenery/new_bg_spawner.h"
#include "scenery/player_sound.h"
#include "scenery/sound_manager.h"
#include "support/harness.h"

namespace {

using sky::GameObject;
using sky::test::Harness;
using sky::test::On;

const std::string kFixture = std::string(SKYHEN_TEST_DATA) + "/scenery/play.json";
constexpr float kDt = 1.f / 60.f;

class SceneryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(kFixture));
        player = On<game::Player>(h, "Player Character");
        run = On<game::GameManeger>(h, "Game Manager");
        pause = On<game::PauseSystem>(h, "Game Manager");
        count = On<game::Countdown>(h, "Countdown System");
        ASSERT_TRUE(player && run && pause && count);
    }
    void TearDown() override { sky::Time::setTimeScale(1); }

    float X(std::string_view name) { return h.Find(name)->position().x; }
    const sky::SpriteRenderer& Sprite(std::string_view name) { return *On<sky::SpriteRenderer>(h, name); }
    bool Live(std::string_view name) { return h.Find(name)->activeSelf(); }

    Harness h;
    game::Player* player = nullptr;
    game::GameManeger* run = nullptr;
    game::PauseSystem* pause = nullptr;
    game::Countdown* count = nullptr;
};

// ---- Strips and the sky -------------------------------------------------------------------

TEST_F(SceneryTest, StripsWrapBeforeTheFramesMove) {
    h.Step();  // set-up; the gates open in this frame
    struct Case { const char* strip; sky::Vec3 at; sky::Vec3 after; };
    const float newBG = 3.75f * kDt, newBG3 = 2.75f * kDt, drift = 1.2f * kDt;
    const Case cases[] = {
        {"Strip", {-50, 4, 2}, {35 - newBG, 0, 0}},
        {"Strip", {-49.99f, 4, 2}, {-49.99f - newBG, 4, 2}},
        {"Strip 3", {-40, -3, 1}, {21.2f - newBG3, 0, 0}},
        {"Drift", {-18.5f, 2, 5}, {42.75f - drift, 0, 0}},
    };
    for (const Case& c : cases) {
        h.Find(c.strip)->setPosition(c.at);
        h.Step();
        const sky::Vec3 p = h.Find(c.strip)->position();
        EXPECT_NEAR(p.x, c.after.x, 1e-4) << c.strip << " from " << c.at.x;
        EXPECT_FLOAT_EQ(p.y, c.after.y) << c.strip;
        EXPECT_FLOAT_EQ(p.z, c.after.z) << c.strip;
    }
}

TEST_F(SceneryTest, DuringTheCountOnlyTheDriftMovesAndPauseHoldsTheGatedOnes) {
    count->ReadyTime = 3;
    run->EasyMode = false;
    run->HardMode = true;  // so that the gate would scroll by itself
    const char* gated[] = {"Strip", "Strip 3", "Mover", "Gate"};
    std::vector<float> x0;
    for (const char* n : gated) x0.push_back(X(n));
    h.Step(30);
    for (size_t i = 0; i < x0.size(); ++i) EXPECT_FLOAT_EQ(X(gated[i]), x0[i]) << gated[i];
    EXPECT_FLOAT_EQ(On<game::MovingBG>(h, "Sky")->Offset, 0);
    EXPECT_NEAR(X("Drift"), -1.2f * 0.5f, 1e-4);

    count->ReadyTime = 0;
    h.Step(30);
    EXPECT_NEAR(X("Strip"), -3.75f * 0.5f, 1e-3);
    for (size_t i = 0; i < x0.size(); ++i) EXPECT_LT(X(gated[i]), x0[i] - 0.5f) << gated[i];
    EXPECT_GT(On<game::MovingBG>(h, "Sky")->Offset, 0);

    // Paused but with time still running: the gated movers stand, the drift goes on.
    pause->Paused = true;
    h.Step();  // the gates close in this frame
    std::vector<float> held;
    for (const char* n : gated) held.push_back(X(n));
    const float drift = X("Drift");
    h.Step(30);
    for (size_t i = 0; i < held.size(); ++i) EXPECT_NEAR(X(gated[i]), held[i], 1e-5) << gated[i];
    EXPECT_NEAR(X("Drift"), drift - 0.6f, 1e-3);

    // With time stopped the drift stands too.
    sky::Time::setTimeScale(0);
    h.Step(30);
    EXPECT_NEAR(X("Drift"), drift - 0.6f, 1e-3);
}

TEST_F(SceneryTest, FeverSpeedsWithTwoAndOneSecondsLeftAndAfterDeath) {
    struct Case { bool fever; float feverTime; float life; float strip, strip3, mover, sky; };
    const Case cases[] = {
        {true, 2, 3, 11.25f, 8.25f, 7, 0.15f},
        {true, 1, 3, 3.75f, 2.75f, 2, 0.05f},
        {false, 5, 3, 3.75f, 2.75f, 2, 0.05f},
        {false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fever " << c.fever << ", " << c.feverTime << " s left, life " << c.life);
        Harness fresh;
        ASSERT_TRUE(fresh.LoadScene(kFixture));
        auto* p = On<game::Player>(fresh, "Player Character");
        fresh.Step(2);
        p->FeverAble = c.fever;
        p->FeverTime = c.feverTime;
        p->life = c.life;
        fresh.Step();  // the strip factor of this frame applies from the next
        auto x = [&](const char* n) { return fresh.Find(n)->position().x; };
        const float s0 = x("Strip"), s30 = x("Strip 3"), m0 = x("Mover");
        const float o0 = On<game::MovingBG>(fresh, "Sky")->Offset;
        fresh.Step(60);
        EXPECT_NEAR(s0 - x("Strip"), c.strip, 1e-3);
        EXPECT_NEAR(s30 - x("Strip 3"), c.strip3, 1e-3);
        EXPECT_NEAR(m0 - x("Mover"), c.mover, 1e-3);
        EXPECT_NEAR(On<game::MovingBG>(fresh, "Sky")->Offset - o0, c.sky, 1e-5);
        // The sky shows the offset on its material.
        auto* m = On<sky::SpriteRenderer>(fresh, "Sky")->sharedMaterial();
        ASSERT_TRUE(m);
        EXPECT_FLOAT_EQ(m->textureOffset.x, On<game::MovingBG>(fresh, "Sky")->Offset);
        EXPECT_FLOAT_EQ(m->textureOffset.y, 0);
    }
}

TEST_F(SceneryTest, SkyDarkensFromThirtySecondsOfGameTimeAndBrightensFromThirtyTwo) {
    auto* changer = On<game::BGChanger>(h, "Sky");
    h.Step();
    auto* m = On<sky::SpriteRenderer>(h, "Sky")->sharedMaterial();
    ASSERT_TRUE(m);
    EXPECT_EQ(On<sky::SpriteRenderer>(h, "Sky")->material, "Sky");
    run->GameTime = 29.9f;
    h.Step(10);
    EXPECT_FLOAT_EQ(m->color.r, 1);
    run->GameTime = 30;
    h.Step(31);  // the fade starts in the frame after the one that sees 30 s
    EXPECT_NEAR(m->color.r, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(m->color.g, m->color.r);
    EXPECT_FLOAT_EQ(m->color.a, 1);
    h.Step(40);
    EXPECT_LE(m->color.b, 0.f);
    run->GameTime = 32;
    h.Step(31);
    EXPECT_NEAR(m->color.r, 0.5f, 0.03f);
    h.Step(60);
    EXPECT_GE(m->color.r, 1.f);
    EXPECT_TRUE(changer->FadeOut);
    EXPECT_FALSE(changer->FadeIn);
}

// ---- Stage gates --------------------------------------------------------------------------

// The passage fades the city and building layers out to the sky and back in with the next set
// (their opacity; their colour stays as drawn).
TEST_F(SceneryTest, GatePassageFadesTheLayersOutAndSwitchesTheStage) {
    struct Case {
        bool normal, hard;
        int cycle;
        const char* city;
        const char* buildings;
        bool easy, normalMode, hardMode;
    };
    const Case cases[] = {
        {true, false, 1, "city_2", "buildings_bg_2", false, true, false},
        {true, false, 3, "city_1", "buildings_bg_1", false, true, false},  // past the last set
        {false, true, 2, "city_3", "buildings_bg_3", false, false, true},
        {false, true, 0, "city_1", "buildings_bg_1", false, false, true},  // 0 or 1: the first set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.normal ? "Normal" : "Hard") << " gate, CycleNumber " << c.cycle);
        Harness g;
        ASSERT_TRUE(g.LoadScene(kFixture));
        auto* gate = On<game::NewBGChanger>(g, "Gate");
        auto* gm = On<game::GameManeger>(g, "Game Manager");
        auto* achieve = On<game::AchievementCounter>(g, "Achievement Counter");
        gate->Normal = c.normal;
        gate->Hard = c.hard;
        gate->CycleNumber = c.cycle;
        g.Step();
        EXPECT_EQ(gate->AchievementCounter.get(), achieve);

        g.Find("Gate")->setPosition({-22, 0, 0});
        gm->HardMode = false;  // the Hard gate must not run off before the contact
        g.Step();  // the contact comes in this frame's physics step
        EXPECT_EQ(gate->CycleNumber, c.cycle + 1);
        EXPECT_EQ(gm->EasyMode, c.easy);
        EXPECT_EQ(gm->NormalMode, c.normalMode);
        EXPECT_EQ(gm->HardMode, c.hardMode);
        EXPECT_EQ(achieve->NormalStageCount, c.normal ? 1 : 0);
        EXPECT_EQ(achieve->HardStageCount, c.hard ? 1 : 0);

        int frame = 1;  // frames since the passage
        auto to = [&](int f) { g.Step(f - frame); frame = f; };
        auto tint = [&](const char* n) { return On<sky::SpriteRenderer>(g, n)->color; };
        auto sprite = [&](const char* n) { return On<sky::SpriteRenderer>(g, n)->sprite; };

        to(55);
        EXPECT_FLOAT_EQ(tint("City A").a, 1);
        to(90);  // half way out
        EXPECT_NEAR(tint("City A").a, 0.5f, 0.03f);
        EXPECT_NEAR(tint("Buildings C").a, 0.5f, 0.03f);
        to(150);  // gone, pictures not yet changed
        for (const char* n : {"City A", "City B", "Buildings A", "Buildings B", "Buildings C"}) {
            EXPECT_LE(tint(n).a, 0.001f) << n;
            EXPECT_FLOAT_EQ(tint(n).r, 1) << n;
            EXPECT_FLOAT_EQ(tint(n).b, 1) << n;
        }
        EXPECT_EQ(sprite("City A"), "city_1");
        EXPECT_EQ(sprite("Buildings A"), "buildings_bg_1");
        to(186);  // changed and brightening
        EXPECT_EQ(sprite("City A"), c.city);
        EXPECT_EQ(sprite("City B"), c.city);
        for (const char* n : {"Buildings A", "Buildings B", "Buildings C"}) EXPECT_EQ(sprite(n), c.buildings) << n;
        EXPECT_GT(tint("City B").a, 0.03f);
        EXPECT_LT(tint("City B").a, 0.2f);
        to(250);
        EXPECT_GE(tint("Buildings B").a, 0.999f);
        to(298);
        EXPECT_TRUE(g.Find("Gate")->activeSelf());
        to(302);
        EXPECT_FALSE(g.Find("Gate")->activeSelf());
        EXPECT_FALSE(gate->CanCountTime);
    }
}

TEST_F(SceneryTest, GateScrollsOnlyInHardMode) {
    h.Step();
    const float x0 = X("Gate");
    h.Step(60);
    EXPECT_FLOAT_EQ(X("Gate"), x0);  // Easy: the gate has to be carried in

    run->EasyMode = false;
    run->HardMode = true;
    h.Step();  // speed chosen; it moves from the next frame
    float x = X("Gate");
    h.Step(60);
    EXPECT_NEAR(x - X("Gate"), 5, 1e-3);

    player->FeverAble = true;
    player->FeverTime = 1;  // no 1.5 s limit for the gate
    h.Step();
    x = X("Gate");
    h.Step(60);
    EXPECT_NEAR(x - X("Gate"), 15, 1e-3);
}

TEST(ScenerySceneTest, PlaySceneNormalGateFadesTheRealBackgroundsAndStartsTheNormalTune) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(2));
    h.Step();
    // Bring the gate to the chicken, wherever the run has put it.
    const sky::Vec3 chicken = h.Find("Player Character")->position();
    h.Find("Normal Gate")->setPosition({chicken.x, chicken.y, 0});
    h.Step();
    auto* run = On<game::GameManeger>(h, "Game Manager");
    EXPECT_TRUE(run->NormalMode);
    EXPECT_FALSE(run->EasyMode);
    h.Step(150);  // 2.5 s after the passage: faded out, even with the Hard gate waiting in the scene
    for (const char* n : {"City Strip A/City", "City Strip B/City", "Building Strip A/Buildings",
                          "Building Strip B/Buildings", "Building Strip C/Buildings"}) {
        EXPECT_LE(On<sky::SpriteRenderer>(h, n)->color.a, 0.01f) << n;
        EXPECT_EQ(On<sky::SpriteRenderer>(h, n)->color.r, 1) << n << ": no black skyline";
    }
    EXPECT_TRUE(h.Find("Music/Stage BGM 2")->activeSelf());
    h.Step(60);
    EXPECT_EQ(On<sky::SpriteRenderer>(h, "City Strip B/City")->sprite, "city_2");
    EXPECT_EQ(On<sky::SpriteRenderer>(h, "Building Strip C/Buildings")->sprite, "buildings_bg_2");
}

// ---- Background panels --------------------------------------------------------------------

TEST_F(SceneryTest, EachPanelKindPlacesItsOwnTemplateAndTakesBackPastPanels) {
    auto* sp = On<game::BGSpawner>(h, "Panels");
    h.Step();
    ASSERT_EQ(sp->BG1Array.size(), 2u);
    ASSERT_EQ(sp->BG2Array.size(), 2u);
    ASSERT_EQ(sp->BG3Array.size(), 1u);

    sp->SpawnDelay = 0;
    sp->SpawnDelay2 = 0;  // not a Fever phase: only the first kind spawns
    h.Step();
    GameObject* first = sp->BG1Array[0].get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Get<sky::SpriteRenderer>()->sprite, "bg_panel_1_a");
    EXPECT_NEAR(first->position().x, -2.5f, 0.01f);
    EXPECT_FLOAT_EQ(first->position().y, -2.3f);
    EXPECT_FLOAT_EQ(first->position().z, 15);
    EXPECT_FLOAT_EQ(sp->SpawnDelay, 6);
    EXPECT_FALSE(sp->BG2Array[0]);

    player->FeverAble = true;
    sp->SpawnDelay = -1;  // due, but not during a Fever phase
    h.Step();
    GameObject* tower = sp->BG2Array[0].get();
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->Get<sky::SpriteRenderer>()->sprite, "bg_panel_1_b");
    EXPECT_FLOAT_EQ(sp->SpawnDelay2, 1.5f);
    EXPECT_FALSE(sp->BG1Array[1]);

    // A panel past -25 goes back at the next spawn of its kind, after the new one is placed.
    player->FeverAble = false;
    first->setPosition({-25, -2.3f, 15});
    sp->SpawnDelay = 0;
    h.Step();
    EXPECT_FALSE(sp->BG1Array[0]);
    EXPECT_FALSE(first->activeSelf());
    ASSERT_TRUE(sp->BG1Array[1]);
    EXPECT_TRUE(sp->BG1Array[1]->activeSelf());
    EXPECT_TRUE(tower->activeSelf());  // the other kind waits for its own spawn

    // Switched off, the timers still run down; switched on, a due spawn happens at once.
    sp->BGSpawnAble = false;
    sp->SpawnDelay = 0.5f;
    h.Step(60);
    EXPECT_NEAR(sp->SpawnDelay, -0.5f, 1e-3);
    EXPECT_FALSE(sp->BG1Array[0]);
    sp->BGSpawnAble = true;
    h.Step();
    EXPECT_TRUE(sp->BG1Array[0]);
    EXPECT_FLOAT_EQ(sp->SpawnDelay, 6);
}

TEST_F(SceneryTest, CityPanelsComeEveryFifteenSecondsOrTenDuringFeverOneWidthApart) {
    auto* sp = On<game::NewBGSpawner>(h, "City Panels");
    h.Step();
    sp->SpawnDelay = 0;
    h.Step();
    ASSERT_TRUE(sp->CityBGArray[0]);
    GameObject* first = sp->CityBGArray[0].get();
    EXPECT_NEAR(first->position().x, 14.5f, 0.01f);
    EXPECT_FLOAT_EQ(first->position().z, 15);
    EXPECT_FLOAT_EQ(sp->SpawnDelay, 15);
    // A Fever phase begins with its own timer long due: the second panel waits until the first
    // has moved its own width away, instead of standing over it.
    player->FeverAble = true;
    sp->SpawnDelay2 = -20;
    h.Step();
    EXPECT_FALSE(sp->CityBGArray[1]);
    const float width = first->Get<sky::SpriteRenderer>()->size.x;
    first->setPosition({14.5f - width + 1, 0, 15});
    h.Step();
    EXPECT_FALSE(sp->CityBGArray[1]) << "still less than a width away";
    first->setPosition({14.5f - width - 1, 0, 15});
    h.Step();
    ASSERT_TRUE(sp->CityBGArray[1]);
    EXPECT_FLOAT_EQ(sp->SpawnDelay2, 10);
    // Both slots full and the stock spent: a due spawn with room places nothing and breaks nothing.
    sp->CityBGArray[1]->setPosition({-10, 0, 15});
    sp->SpawnDelay2 = 0;
    h.Step();
    EXPECT_FLOAT_EQ(sp->SpawnDelay2, 10);
}

// ---- Music --------------------------------------------------------------------------------

std::vector<sky::PlayedSound> Started(Harness& h) { return h.audio().TakeSince(); }

TEST_F(SceneryTest, MusicFollowsTheRunThroughNormalGateFeverAndGameOver) {
    h.Step(60);
    EXPECT_TRUE(Live("Easy Tune"));
    for (const char* n : {"Normal Tune", "Hard Tune", "Fever Tune", "Game Over 1", "Game Over 2", "Clear Tune"})
        EXPECT_FALSE(Live(n)) << n;

    // The Normal gate: the Easy tune plays on for 1.5 s.
    run->EasyMode = false;
    run->NormalMode = true;
    h.Step(85);
    EXPECT_TRUE(Live("Easy Tune"));
    EXPECT_FALSE(Live("Normal Tune"));
    h.Step(10);
    EXPECT_FALSE(Live("Easy Tune"));
    EXPECT_TRUE(Live("Normal Tune"));

    // Fever replaces the stage tune in the frame it starts, and gives it back when it ends.
    player->FeverAble = true;
    h.Step();
    EXPECT_TRUE(Live("Fever Tune"));
    EXPECT_FALSE(Live("Normal Tune"));
    h.Step(30);
    player->FeverAble = false;
    h.Step();
    EXPECT_FALSE(Live("Fever Tune"));
    EXPECT_TRUE(Live("Normal Tune"));
    h.Step(30);

    // Game over: the stage tune stops at once, the game-over music comes 2 s later and stays.
    const long lostAt = sky::Time::frameCount();
    player->life = 0;
    h.Step();
    EXPECT_FALSE(Live("Normal Tune"));
    h.Step(110);
    EXPECT_FALSE(Live("Game Over 1"));
    h.Step(15);
    EXPECT_TRUE(Live("Game Over 1"));
    EXPECT_TRUE(Live("Game Over 2"));
    player->FeverAble = true;  // no fever tune once life is gone
    h.Step(120);
    EXPECT_TRUE(Live("Game Over 1"));
    EXPECT_FALSE(Live("Fever Tune"));
    EXPECT_FALSE(Live("Normal Tune"));

    // What was heard: each tune started once per stretch it was on, the stage tune afresh
    // after the fever.
    std::vector<std::string> clips;
    long gameOverAt = 0;
    for (auto& s : Started(h)) {
        clips.push_back(s.clip);
        if (s.clip == "music_gameover_1") gameOverAt = s.frame;
    }
    const std::vector<std::string> expected = {"music_easy", "music_normal", "music_fever", "music_normal",
                                               "music_gameover_1", "music_gameover_2"};
    EXPECT_EQ(clips, expected);
    EXPECT_NEAR(gameOverAt - lostAt, 120, 2);
}

TEST_F(SceneryTest, StageTuneByModeFlags) {
    struct Case { bool e, n, hd, u; const char* on; };
    const Case cases[] = {
        {false, false, true, false, "Hard Tune"},
        {false, false, false, true, "Hard Tune"},  // the UFO stage shares the Hard tune
        {false, false, true, true, "Hard Tune"},
        {true, true, false, false, "Easy Tune"},   // no case applies: nothing changes
        {false, false, false, false, "Easy Tune"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.e << c.n << c.hd << c.u);
        Harness m;
        ASSERT_TRUE(m.LoadScene(kFixture));
        auto* gm = On<game::GameManeger>(m, "Game Manager");
        gm->EasyMode = c.e;
        gm->NormalMode = c.n;
        gm->HardMode = c.hd;
        gm->HiddenMode = c.u;
        m.Step(80);
        EXPECT_TRUE(m.Find("Easy Tune")->activeSelf());  // within the 1.5 s delay nothing changes
        m.Step(15);
        for (const char* n : {"Easy Tune", "Normal Tune", "Hard Tune"})
            EXPECT_EQ(m.Find(n)->activeSelf(), std::string(n) == c.on) << n;
    }
}

// ---- Sound effects ------------------------------------------------------------------------

TEST_F(SceneryTest, EffectsPlayTheirClipsAtTheirVolumesAndOverlap) {
    h.Step();
    Started(h);
    auto* sm = game::SoundManager::instance.get();
    auto* ps = game::PlayerSound::instance.get();
    ASSERT_EQ(sm, On<game::SoundManager>(h, "Sound Manager"));
    ASSERT_EQ(ps, On<game::PlayerSound>(h, "Player Sound"));
    sm->item1();
    sm->item2();
    sm->item3();
    sm->item4();
    ps->hit();
    ps->Jump();
    ps->Fever();
    struct Want { const char* clip; float volume; };
    const Want want[] = {{"pickup_egg", 0.1f}, {"pickup_golden", 0.5f}, {"pickup_sp", 1}, {"pickup_life", 1},
                         {"hit", 1}, {"jump", 1}, {"fever_ready", 1}};
    auto got = Started(h);
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].clip, want[i].clip);
        EXPECT_FLOAT_EQ(got[i].volume, want[i].volume) << want[i].clip;
    }
}

TEST_F(SceneryTest, TwoPickUpsInOneFrameBothSound) {
    h.Step();
    Started(h);
    for (const char* name : {"Item1", "Item3"}) {
        std::string error;
        sky::TemplateRef t = h.engine().loader().LoadTemplate(name, error);
        ASSERT_TRUE(t) << error;
        sky::Scenes::Instantiate(t, {-22, 0, 2});
    }
    h.Step(2);
    std::vector<std::string> clips;
    std::vector<long> frames;
    for (auto& s : Started(h)) {
        clips.push_back(s.clip);
        frames.push_back(s.frame);
    }
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0], "pickup_egg");
    EXPECT_EQ(clips[1], "pickup_golden");
    EXPECT_EQ(frames[0], frames[1]);
}

TEST_F(SceneryTest, GlideSoundIsSilentUnlessTheControlIsHeld) {
    h.Step();
    Started(h);
    game::PlayerSound::instance->Glide();
    player->Glide = true;
    h.Step();
    game::PlayerSound::instance->Glide();
    auto got = Started(h);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].clip, "glide");
    EXPECT_FLOAT_EQ(got[0].volume, 0);
    EXPECT_FLOAT_EQ(got[1].volume, 1);
}

TEST_F(SceneryTest, AReloadedSceneRegistersItsOwnSoundComponents) {
    h.Step();
    ASSERT_TRUE(h.LoadScene(kFixture));
    h.Step();
    EXPECT_EQ(game::SoundManager::instance.get(), On<game::SoundManager>(h, "Sound Manager"));
    EXPECT_EQ(game::PlayerSound::instance.get(), On<game::PlayerSound>(h, "Player Sound"));
    Started(h);
    game::SoundManager::instance->item4();
    auto got = Started(h);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].clip, "pickup_life");
}

TEST_F(SceneryTest, EffectRemovesItselfAfterItsScaledLifeTime) {
    h.Step(20);
    sky::Time::setTimeScale(0);
    h.Step(100);  // paused time does not count
    sky::Time::setTimeScale(1);
    ASSERT_TRUE(h.Find("Effect"));
    h.Step(8);
    ASSERT_TRUE(h.Find("Effect"));
    h.Step(4);
    EXPECT_EQ(h.Find("Effect"), nullptr);
}

// ---- Life and Fever displays --------------------------------------------------------------

TEST_F(SceneryTest, LifeBarShowsTheLifeInPlayAndAnIconPerSpareLife) {
    h.Step();
    struct Case { float life; int bar; int icons; };
    const Case cases[] = {{5, 2, 4}, {4, 3, 3}, {3, 4, 2}, {2, 5, 1}, {1, 6, 0}, {0, 6, 0}, {-1, 6, 0},
                          // A half point matches no row and leaves the display as the last whole life left it.
                          {3, 4, 2}, {2.5f, 4, 2}, {5.5f, 4, 2}, {2, 5, 1}, {1.5f, 5, 1}};
    for (const Case& c : cases) {
        player->life = c.life;
        h.Step();
        for (int b = 1; b <= 6; ++b)
            EXPECT_EQ(Live("Bar " + std::to_string(b)), b == c.bar) << "life " << c.life << ", bar " << b;
        for (int i = 1; i <= 5; ++i) {
            const sky::Color col = Sprite("Life " + std::to_string(i)).color;
            EXPECT_FLOAT_EQ(col.a, i <= c.icons ? 1.f : 0.f) << "life " << c.life << ", icon " << i;
            EXPECT_FLOAT_EQ(col.r, 1);
        }
    }
    // The first icon is the scene's "Life 1", whatever the field said.
    EXPECT_FLOAT_EQ(Sprite("Life Decoy").color.a, 1);
}

TEST_F(SceneryTest, FeverAuraStepsWithTheGaugeAndKeepsItsLevelBelowTheFirstStep) {
    struct Step { float fever; float alpha; bool aura2; };
    const Step steps[] = {{0, 0.33f, false},  // the scene's value until the gauge reaches 140
                          {139.9f, 0.33f, false}, {140, 0.2f, false}, {279, 0.2f, false}, {280, 0.4f, false},
                          {420, 0.6f, false}, {560, 0.8f, false}, {700, 1, false}, {799, 1, false},
                          {800, 0, true},
                          {0, 0, false},  // emptied by a Fever phase: stays invisible
                          {140, 0.2f, false}};
    for (const Step& s : steps) {
        player->Fever = s.fever;
        h.Step();
        const sky::Color c = Sprite("Aura").color;
        EXPECT_FLOAT_EQ(c.a, s.alpha) << "Fever " << s.fever;
        EXPECT_FLOAT_EQ(c.r, 0.85f);
        EXPECT_FLOAT_EQ(c.g, 1);
        EXPECT_FLOAT_EQ(c.b, 0);
        EXPECT_EQ(Live("Aura 2 Glow"), s.aura2) << "Fever " << s.fever;
    }
    EXPECT_EQ(On<game::PlayerPoofAni>(h, "Puff")->Player.get(), player);
}

TEST_F(SceneryTest, GaugePieceSpinsWhilePausedAndTheBarTrailsInScaledTime) {
    h.Step();
    GameObject* bar = h.Find("Life Bar");
    EXPECT_FLOAT_EQ(bar->position().x, -21);  // already at its place beside the chicken
    h.Find("Player Character")->setPosition({-10, 5, 0});
    h.Step();
    const float k = kDt * 2;
    EXPECT_NEAR(bar->position().x, -21 + (-9 - -21) * k, 1e-4);
    EXPECT_NEAR(bar->position().y, 1 + (6 - 1) * k, 1e-4);

    const float rot = h.Find("Piece")->rotation();
    const sky::Vec3 held = bar->position();
    sky::Time::setTimeScale(0);
    h.Step(30);
    EXPECT_NEAR(h.Find("Piece")->rotation(), rot - 60, 1e-3);
    EXPECT_FLOAT_EQ(bar->position().x, held.x);
    EXPECT_FLOAT_EQ(bar->position().y, held.y);
}

}  // namespace
