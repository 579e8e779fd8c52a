// Hazards: the movers' gate and speed rules, removal lines and contacts, the spawners' schedules,
// the hand-made sections and the Hard stage, through the headless engine at 1/60 s. The fixtures
// in tests/data/hazards hold the real run components switched off, so each test sets the
// countdown, pause, Fever and mode fields itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "achievements/achievement_counter.h"
#include "hazards/enemy.h"
#include "hazards/enemy2.h"
#include "hazards/enemy2_distance.h"
#include "hazards/enemy_spawner.h"
#include "hazards/hard_mode_changer.h"
#include "hazards/hard_mode_spawner.h"
#include "hazards/hard_mode_spawner2.h"
#include "hazards/hard_mode_spawner3.h"
#include "hazards/moving_object.h"
#include "hazards/moving_object2.h"
#include "hazards/new_hard_mode_spawner.h"
#include "hazards/new_hard_mode_spawner2.h"
#include "hazards/new_hard_mode_spawner3.h"
#include "hazards/new_meteor_spawner.h"
#include "hazards/normal_mode_spawner.h"
#include "hazards/object_deleter.h"
#include "hazards/obstacle_spawner.h"
#include "hazards/obstacle_spawner2.h"
#include "hazards/preset_deleter.h"
#include "hazards/preset_spawner.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "support/harness.h"

namespace {

using sky::test::Harness;
using sky::test::Field;
using sky::test::Live;

std::string Fixture(const char* name) { return std::string(SKYHEN_TEST_DATA) + "/hazards/" + name; }

// A fixture scene with handles on the stand-ins of the run.
struct World {
    Harness h;
    game::Player* player = nullptr;
    game::Countdown* countdown = nullptr;
    game::PauseSystem* pause = nullptr;
    game::GameManeger* gm = nullptr;

    explicit World(const char* file) {
        if (!h.LoadScene(Fixture(file))) return;
        player = h.Find("Player Character")->Get<game::Player>();
        countdown = h.Find("Countdown System")->Get<game::Countdown>();
        pause = h.Find("Game Manager")->Get<game::PauseSystem>();
        gm = h.Find("Game Manager")->Get<game::GameManeger>();
    }
    sky::GameObject* Obj(const char* name) const { return h.Find(name); }
    template <class T>
    T* Comp(const char* name) const { return sky::test::On<T>(h, name); }
    // Switches a spawner's object on; its set-up runs before the next frame.
    void Activate(const char* name) { h.Find(name)->SetActive(true); }
};

int CountLive(const std::string& name) { return static_cast<int>(Live(name).size()); }

// Watches for new copies of several templates, frame by frame.
struct CopyWatch {
    std::set<sky::ObjectId, bool (*)(const sky::ObjectId&, const sky::ObjectId&)> seen{
        [](const sky::ObjectId& a, const sky::ObjectId& b) {
            return a.index != b.index ? a.index < b.index : a.generation < b.generation;
        }};
    std::vector<std::string> names;
    explicit CopyWatch(std::vector<std::string> n) : names(std::move(n)) { Fresh(); }
    // Copies that appeared (or were handed out again) since the last call.
    std::vector<sky::GameObject*> Fresh() {
        std::vector<sky::GameObject*> out;
        for (sky::ObjectRef r : sky::Objects::All()) {
            sky::GameObject* o = r.get();
            if (!o || std::find(names.begin(), names.end(), o->name()) == names.end()) continue;
            if (!o->activeInHierarchy()) {
                seen.erase(r.id());
                continue;
            }
            if (seen.insert(r.id()).second) out.push_back(o);
        }
        return out;
    }
};

struct Placement {
    int frame;
    std::string name;
    sky::Vec3 at;
};

// Runs frames and records each new copy with the frame it appeared in (1-based from now).
std::vector<Placement> Record(World& w, CopyWatch& watch, int frames,
                              const std::function<void(int)>& beforeFrame = nullptr) {
    std::vector<Placement> out;
    for (int f = 1; f <= frames; ++f) {
        if (beforeFrame) beforeFrame(f);
        w.h.Step();
        for (sky::GameObject* o : watch.Fresh()) out.push_back({f, o->name(), o->position()});
    }
    return out;
}

std::vector<int> Gaps(const std::vector<Placement>& p) {
    std::vector<int> g;
    for (size_t i = 1; i < p.size(); ++i) g.push_back(p[i].frame - p[i - 1].frame);
    return g;
}

// ---- movers ---------------------------------------------------------------------------------

const char* const kMovers[] = {"Obstacle", "Meteor", "Crow", "Ghost", "Red Ghost", "Section", "Slow Group", "Group"};

struct Velocity {
    float x, y;
};

// Per-second velocity of every mover over one frame, after two frames to settle (the enemy
// moves by the speed the frame before left it).
std::map<std::string, Velocity> MeasureVelocities(World& w) {
    float y = 0;
    for (const char* n : kMovers) w.Obj(n)->setPosition({0, y += 20, 0});
    w.h.Step(2);
    std::map<std::string, sky::Vec3> before;
    for (const char* n : kMovers) before[n] = w.Obj(n)->position();
    w.h.Step();
    std::map<std::string, Velocity> v;
    for (const char* n : kMovers) {
        sky::Vec3 d = w.Obj(n)->position() - before[n];
        v[n] = {d.x * 60, d.y * 60};
    }
    return v;
}

TEST(Movers, GateAndSpeedFollowCountdownPauseModeFeverAndLife) {
    World w("movers.json");
    ASSERT_NE(w.player, nullptr);

    // Before the start count has run out nothing moves.
    w.countdown->ReadyTime = 1;
    for (auto& [name, v] : MeasureVelocities(w)) EXPECT_EQ(v.x, 0) << name;

    // The frame in which the count is seen to end opens every gate.
    w.countdown->ReadyTime = 0;
    w.h.Step();
    EXPECT_EQ(w.Comp<game::MovingObject>("Obstacle")->movingspeed3, 1);
    EXPECT_EQ(w.Comp<game::MovingObject2>("Meteor")->movespeed3, 1);
    EXPECT_EQ(w.Comp<game::Enemy>("Crow")->movespeed3, 1);
    EXPECT_EQ(w.Comp<game::Enemy2>("Ghost")->movespeed3, 1);
    EXPECT_EQ(Field(w.Obj("Section")->components()[0].get(), "movingspeed2"), 1);
    EXPECT_EQ(Field(w.Obj("Group")->components()[0].get(), "movingspeed2"), 1);

    struct Case {
        const char* what;
        bool hard, hidden, paused, fever;
        float feverTime, life;
        // Expected x velocity of each mover in kMovers order; the meteor's y is half its x.
        float v[8];
    };
    const Case cases[] = {
        {"Easy", false, false, false, false, 7, 3, {0, -8, 0, -6, -6, -5, -2, -3.75f}},
        // Life gone: everything stops but the fading enemies, which keep their last speed.
        {"Easy, life 0", false, false, false, false, 7, 0, {0, 0, 0, -6, -6, 0, 0, 0}},
        {"Hard", true, false, false, false, 7, 3, {-4.75f, -6, -8, -6, -6, -5, -2, -3.75f}},
        {"Hard, Fever 3 s left", true, false, false, true, 3, 3, {-14.25f, -18, -24, -18, -18, -15, -6, -11.25f}},
        {"Hard, Fever exactly 1.5 s left", true, false, false, true, 1.5f, 3, {-4.75f, -6, -8, -6, -6, -5, -2, -3.75f}},
        {"Easy, Fever 3 s left", false, false, false, true, 3, 3, {0, -24, 0, -18, -18, -15, -6, -11.25f}},
        {"Paused", true, false, true, false, 7, 3, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Both flags: the enemy runs its Hard move twice a frame.
        {"Hard and hidden", true, true, false, false, 7, 3, {-4.75f, -6, -16, -6, -6, -5, -2, -3.75f}},
        // Hidden alone: the boosted move (boost still 0) and one unboosted Hard move.
        {"Hidden only", false, true, false, false, 7, 3, {0, -8, -8, -6, -6, -5, -2, -3.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.gm->HardMode = c.hard;
        w.gm->HiddenMode = c.hidden;
        w.pause->Paused = c.paused;
        w.player->FeverAble = c.fever;
        w.player->FeverTime = c.feverTime;
        w.player->life = c.life;
        auto v = MeasureVelocities(w);
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_NEAR(v[kMovers[i]].x, c.v[i], 1e-3) << kMovers[i];
            float y = std::string(kMovers[i]) == "Meteor" ? c.v[i] / 2 : 0.f;
            EXPECT_NEAR(v[kMovers[i]].y, y, 1e-3) << kMovers[i];
        }
    }
}

TEST(Movers, RemovalLinesCompareTheWorldPosition) {
    World w("movers.json");
    ASSERT_NE(w.player, nullptr);
    w.pause->Paused = true;  // gates shut: nothing moves off its mark
    w.h.Step();
    struct Case {
        const char* mover;
        sky::Vec3 at;
        bool hard;
        bool stays;
    };
    const Case cases[] = {
        {"Obstacle", {-80, 20, 0}, false, false},
        {"Obstacle", {-79.9f, 20, 0}, false, true},
        {"Obstacle", {-80, 20, 0}, true, false},
        {"Meteor", {0, -20, 0}, false, false},
        {"Meteor", {0, -19.9f, 0}, false, true},
        {"Meteor", {-200, 0, 0}, false, true},
        {"Crow", {-30, 60, 0}, true, false},
        {"Crow", {-29.9f, 60, 0}, true, true},
        {"Crow", {-30, 60, 0}, false, true},
        {"Ghost", {-30, 80, 0}, true, false},
        {"Ghost", {-30, 80, 0}, false, true},
        {"Ghost", {-29.9f, 80, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mover) + " at " + std::to_string(c.at.x) + ", " + std::to_string(c.at.y) +
                     (c.hard ? " in Hard" : ""));
        w.gm->HardMode = c.hard;
        sky::GameObject* o = w.Obj(c.mover);
        o->SetActive(true);
        o->setPosition(c.at);
        w.h.Step();
        EXPECT_EQ(o->activeSelf(), c.stays);
    }
}

TEST(Movers, EnemyHangsUntilTheBoostAreaMeetsIt) {
    World w("contacts.json");
    ASSERT_NE(w.player, nullptr);
    sky::GameObject* crow = w.Obj("Crow");
    w.h.Step(30);
    EXPECT_FLOAT_EQ(crow->position().x, 60);
    EXPECT_EQ(w.Comp<game::Enemy>("Crow")->movespeed2, 0);

    w.Obj("Enemy Speed Boost Area")->setPosition({60, 0, 0});
    w.h.Step(3);
    EXPECT_EQ(w.Comp<game::Enemy>("Crow")->movespeed2, 4);
    float x0 = crow->position().x;
    w.h.Step(60);
    EXPECT_NEAR(crow->position().x - x0, -4, 1e-3);

    // The boost stays after the area has gone.
    w.Obj("Enemy Speed Boost Area")->setPosition({60, -40, 0});
    x0 = crow->position().x;
    w.h.Step(60);
    EXPECT_NEAR(crow->position().x - x0, -4, 1e-3);
}

TEST(Movers, HitEffectOnlyWhenTheChickenIsNeitherInFeverNorRecovering) {
    World w("contacts.json");
    ASSERT_NE(w.player, nullptr);
    w.pause->Paused = true;  // keep the hazards on their marks
    w.h.Step();
    struct Case {
        const char* hazard;
        bool fever, hit;
        int effects;
    };
    const Case cases[] = {
        {"Obstacle", false, false, 1}, {"Obstacle", true, false, 0}, {"Obstacle", false, true, 0},
        {"Meteor", false, false, 1},   {"Meteor", true, false, 0},   {"Meteor", false, true, 0},
        {"Crow", false, false, 1},     {"Crow", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hazard) + (c.fever ? " in Fever" : "") + (c.hit ? " while hit" : ""));
        w.player->FeverAble = c.fever;
        w.player->hit = c.hit;
        sky::Vec3 at = w.Obj(c.hazard)->position() + sky::Vec3{0.5f, 0.5f, 0};
        w.Obj("Player Character")->setPosition(at);
        w.h.Step();
        auto fx = Live("HitEffectParticle");
        ASSERT_EQ(static_cast<int>(fx.size()), c.effects);
        if (c.effects) {
            EXPECT_EQ(fx[0]->position().xy(), at.xy());
        }
        w.Obj("Player Character")->setPosition({-22, 200, 0});
        // The burst (three frames at 15 a second) removes itself once played; the time scale is
        // 1 here, the pause being only a flag.
        w.h.Step(20);
        EXPECT_EQ(CountLive("HitEffectParticle"), 0);
    }
}

TEST(Movers, FadingEnemiesTintByTagAndShowFasterNearTheChicken) {
    World w("movers.json");
    ASSERT_NE(w.player, nullptr);
    w.h.Step(10);
    auto* ghost = w.Comp<game::Enemy2>("Ghost");
    auto* red = w.Comp<game::Enemy2>("Red Ghost");
    // 0.00005 / dt a running frame, 0.003 at 60 frames a second, and twice in the frame in which
    // the end of the count is first seen.
    EXPECT_NEAR(ghost->AlphaLevel, 0.003f * 11, 1e-4);
    sky::Color g = w.Obj("Ghost")->Get<sky::SpriteRenderer>()->color;
    sky::Color r = w.Obj("Red Ghost")->Get<sky::SpriteRenderer>()->color;
    EXPECT_EQ(g, (sky::Color{1, 1, 1, ghost->AlphaLevel}));
    EXPECT_EQ(r, (sky::Color{1, 0, 0, red->AlphaLevel}));

    w.pause->Paused = true;
    float a = ghost->AlphaLevel;
    w.h.Step(10);
    EXPECT_EQ(ghost->AlphaLevel, a);

    World c("contacts.json");
    ASSERT_NE(c.player, nullptr);
    auto* watched = c.Comp<game::Enemy2>("Enemy 2");
    c.pause->Paused = true;  // no fade of its own: only the nearness counts
    c.h.Step(2);
    float far = watched->AlphaLevel;
    c.h.Step(5);
    EXPECT_EQ(watched->AlphaLevel, far);
    c.Obj("Player Character")->setPosition(c.Obj("Enemy 2")->position() + sky::Vec3{6, 0, 0});
    c.h.Step(5);
    EXPECT_NEAR(watched->AlphaLevel - far, 0.25f, 1e-4);
    EXPECT_NEAR(c.Comp<game::Enemy2Distance>("Enemy 2")->Distance, 6, 1e-4);
}

TEST(Movers, ObjectDeleterSwitchesOffHazardsAndPickUpsButNotDeadlyEnemies) {
    World w("contacts.json");
    ASSERT_NE(w.player, nullptr);
    auto* deleter = w.Comp<game::ObjectDeleter>("Deleter");
    sky::GameObject* thing = w.Obj("Obstacle");
    const std::pair<const char*, bool> cases[] = {
        {"Obstacles", false}, {"Enemy", false},    {"Obstacles2", false}, {"Enemy2", false},
        {"Item1", false},     {"Item2", false},    {"Item3", false},      {"SPItem", false},
        {"LifeItem", false},  {"DeathEnemy", true}, {"Untagged", true},   {"Player", true},
    };
    for (auto [tag, stays] : cases) {
        SCOPED_TRACE(tag);
        thing->SetActive(true);
        thing->setTag(tag);
        deleter->OnTriggerEnter2D(*thing);
        EXPECT_EQ(thing->activeSelf(), stays);
    }
}

// ---- Normal-mode spawners -------------------------------------------------------------------

TEST(NormalSpawners, ObstacleSpawnerWaitsAMinuteThenPlacesItsOwnKindEveryTenSeconds) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.Activate("Obstacle Spawner");
    auto* sp = w.Comp<game::ObstacleSpawner>("Obstacle Spawner");
    CopyWatch watch({"Bulid1", "Bulid2", "Bulid3", "Bulid4", "Bulid5", "Bulid6", "Bulid7", "Bulid8"});
    auto placed = Record(w, watch, 60 * 60 - 2);
    EXPECT_TRUE(placed.empty());
    placed = Record(w, watch, 60 * 21);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_LE(placed[0].frame, 4);  // the delay ran out long ago: at once when the minute is up
    EXPECT_EQ(Gaps(placed), (std::vector<int>{600, 600}));
    for (auto& p : placed) {
        EXPECT_TRUE(p.name == "Bulid1" || p.name == "Bulid2") << p.name;  // only 1 and 2 are drawn
        EXPECT_EQ(p.at, (sky::Vec3{135, -9, 2}));
    }
    // Each placement fills a slot of its own kind with a copy of its own template.
    for (auto& p : placed) {
        const auto& slots = p.name == "Bulid1" ? sp->Buliding1 : sp->Buliding2;
        EXPECT_TRUE(std::any_of(slots.begin(), slots.end(), [&](const sky::ObjectRef& r) {
            return r.get() && r->name() == p.name && r->position().x == 135;
        }));
    }
    // Every operation puts out its own building, not the last kind filled.
    const std::pair<void (game::ObstacleSpawner::*)(), const char*> ops[] = {
        {&game::ObstacleSpawner::SpawnObstacle3, "Bulid3"}, {&game::ObstacleSpawner::SpawnObstacle4, "Bulid4"},
        {&game::ObstacleSpawner::SpawnObstacle5, "Bulid5"}, {&game::ObstacleSpawner::SpawnObstacle6, "Bulid6"},
        {&game::ObstacleSpawner::SpawnObstacle7, "Bulid7"}, {&game::ObstacleSpawner::SpawnObstacle8, "Bulid8"},
    };
    for (auto [op, name] : ops) {
        (sp->*op)();
        auto fresh = watch.Fresh();
        ASSERT_EQ(fresh.size(), 1u) << name;
        EXPECT_EQ(fresh[0]->name(), name);
        EXPECT_FLOAT_EQ(sp->SpawnDelay, 10);
    }
}

TEST(NormalSpawners, ObstacleSpawnerTakesBackPassedCopiesEvenWhenItPlacesNothing) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.Activate("Obstacle Spawner");
    w.h.Step();
    auto* sp = w.Comp<game::ObstacleSpawner>("Obstacle Spawner");
    sp->SpawnDelay = 1000;  // only the calls below place
    CopyWatch watch({"Bulid3"});

    // Stock of two: two placements fill both slots, a third places nothing.
    sp->SpawnObstacle3();
    sp->SpawnObstacle3();
    ASSERT_EQ(CountLive("Bulid3"), 2);
    sky::ObjectRef first = sp->Buliding3[0], second = sp->Buliding3[1];
    sp->SpawnObstacle3();
    EXPECT_EQ(CountLive("Bulid3"), 2);

    // A copy destroyed by something else frees its slot, but the stock still counts it out, so
    // the next call has nothing to hand out: nothing is placed, and the pass still takes back the
    // copy that has gone past x = 20.
    sky::Objects::Destroy(second);
    first->setPosition({20, -9, 2});
    sp->SpawnObstacle3();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(sp->Buliding3[0]);
    EXPECT_FALSE(sp->Buliding3[1]);
    EXPECT_EQ(CountLive("Bulid3"), 0);

    // The copy that came back is handed out again at the placement line.
    sp->SpawnObstacle3();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->position(), (sky::Vec3{135, -9, 2}));

    // A kind with no stock reloads the delay and places nothing.
    sp->Buliding4MaxPool = 0;
    sp->SpawnDelay = 0;
    sp->SpawnObstacle4();
    EXPECT_FLOAT_EQ(sp->SpawnDelay, 10);
}

TEST(NormalSpawners, MeteorRainDropsOneASecondFromThreePlaces) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.countdown->ReadyTime = 1;
    w.Activate("Meteor Rain");
    CopyWatch watch({"ChickenMetror"});
    EXPECT_TRUE(Record(w, watch, 90).empty());  // held by its countdown test
    w.countdown->ReadyTime = 0;
    auto placed = Record(w, watch, 60 * 30);
    ASSERT_GE(placed.size(), 29u);
    EXPECT_EQ(placed[0].frame, 1);  // its delay ran down during the count
    for (int g : Gaps(placed)) EXPECT_NEAR(g, 60, 1);
    std::set<std::pair<float, float>> at;
    for (auto& p : placed) at.insert({p.at.x, p.at.y});
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{-12, 9}, {-13, 6}, {-13, 3}}));

    // Without its countdown test it drops during the count too.
    World u("spawners.json");
    u.countdown->ReadyTime = 3;
    u.Comp<game::ObstacleSpawner2>("Meteor Rain")->ObstacleSpawnAble2 = false;
    u.Activate("Meteor Rain");
    CopyWatch uw({"ChickenMetror"});
    EXPECT_EQ(Record(u, uw, 130).size(), 2u);
}

TEST(NormalSpawners, EnemyStreamSpreadsHeightsAndGivesBackWhatHasPassed) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.Activate("Enemy Stream");
    auto* sp = w.Comp<game::EnemySpawner>("Enemy Stream");
    CopyWatch watch({"Enemy1"});
    // Default delay 0: the first enemy comes as soon as every permission holds, which is the
    // second frame (the fever-end permission is first granted at the end of the first).
    w.h.Step();
    EXPECT_TRUE(watch.Fresh().empty());
    w.h.Step();
    auto first = watch.Fresh();
    ASSERT_EQ(first.size(), 1u);

    // The stock of three hangs in place outside Hard mode, so after three placements the slots
    // are full and nothing more comes.
    w.h.Step(60 * 4);
    EXPECT_EQ(CountLive("Enemy1"), 3);
    EXPECT_TRUE(watch.Fresh().size() == 2u);

    // An enemy switched off before it reached x = -25 keeps its slot.
    sp->Enemys[0]->SetActive(false);
    w.h.Step(61);
    EXPECT_TRUE(watch.Fresh().empty());

    // Ones that reached x = -25 are given back at the next placement and handed out again.
    float lo = 10, hi = -10;
    for (int i = 0; i < 150; ++i) {
        for (auto& slot : sp->Enemys)
            if (slot) slot->setPosition({-25, 0, 2});
        sp->SpawnEnemy();
        for (sky::GameObject* o : watch.Fresh()) {
            EXPECT_EQ(o->position().x, -13);
            lo = std::min(lo, o->position().y);
            hi = std::max(hi, o->position().y);
        }
    }
    EXPECT_GE(lo, -3);
    EXPECT_LE(hi, 3);
    EXPECT_LT(lo, -2.8f);
    EXPECT_GT(hi, 2.8f);
}

TEST(NormalSpawners, SingleMeteorAtOneSecondThenEveryFifteenAndAHalf) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.countdown->ReadyTime = 3;  // not held back by the count
    w.Activate("Single Meteor");
    CopyWatch watch({"ChickenMetror"});
    auto placed = Record(w, watch, 60 * 17);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NEAR(placed[0].frame, 61, 1);
    EXPECT_NEAR(placed[1].frame, 61 + 930, 1);
    EXPECT_EQ(placed[0].at, (sky::Vec3{-12, 5, 1}));

    w.player->life = 0;
    EXPECT_TRUE(Record(w, watch, 60 * 20).empty());
    EXPECT_FALSE(w.Comp<game::NormalModeSpawner>("Single Meteor")->ObstacleSpawnAble);
}

// The permission of the fever-end pause around a Fever phase's end: it goes the first frame
// the phase has 2 s or less left and comes back when the pause timer has run down.
TEST(NormalSpawners, FeverEndPauseLastsFiveOrTenSeconds) {
    struct Case {
        const char* spawner;
        const char* permission;
        float seconds;
    };
    const Case cases[] = {
        {"Obstacle Spawner", "ObstacleSpawnAble", 5}, {"Meteor Rain", "ObstacleSpawnAble", 5},
        {"Enemy Stream", "EnemySpawnAble", 10},      {"Hard Enemies", "EnemySpawnAble", 10},
        {"Hard Obstacles", "ObstacleSpawnAble", 5},  {"Hard Meteors", "ObstacleSpawnAble", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawner);
        World w("spawners.json");
        ASSERT_NE(w.player, nullptr);
        w.Activate(c.spawner);
        w.h.Step(5);
        sky::Component* sp = w.Obj(c.spawner)->components()[0].get();
        ASSERT_EQ(Field(sp, c.permission), true);

        w.player->FeverAble = true;
        w.player->FeverTime = 2.0f;
        int off = 0;
        for (int f = 0; f < 60 * 12 && off < 60 * 12; ++f) {
            w.h.Step();
            if (f == 120) {  // the phase ends: the gauge is back at its full 7 s
                w.player->FeverAble = false;
                w.player->FeverTime = 7;
            }
            if (Field(sp, c.permission) == true) break;
            ++off;
        }
        EXPECT_NEAR(off, c.seconds * 60, 1);

        // A lost run clears it every frame.
        w.player->life = 0;
        w.h.Step(2);
        EXPECT_EQ(Field(sp, c.permission), false);
    }
}

TEST(NormalSpawners, MeteorTrapDropsOneMeteorPerTouchAndScrollsOnlyInHard) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.Activate("Meteor Trap");
    w.pause->Paused = true;  // the dropped meteors stay where they were put
    CopyWatch watch({"ChickenMetror"});
    sky::GameObject* trap = w.Obj("Meteor Trap");
    sky::GameObject* chicken = w.Obj("Player Character");
    for (int touch = 0; touch < 2; ++touch) {
        chicken->setPosition({0, 0, 0});
        w.h.Step(2);
        chicken->setPosition({-22, 200, 0});
        w.h.Step(2);
    }
    auto fresh = watch.Fresh();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0]->position(), (sky::Vec3{-7, 9, 1}));

    w.h.Step(30);
    EXPECT_EQ(trap->position().x, 0);
    w.gm->HardMode = true;
    w.pause->Paused = false;
    w.h.Step(3);
    float x0 = trap->position().x;
    w.h.Step(60);
    EXPECT_NEAR(trap->position().x - x0, -5, 1e-3);
}

// ---- preset sections ------------------------------------------------------------------------

TEST(Presets, SwitchTurnsOnItsFlaggedSectionsOnlyForTheChicken) {
    World w("presets.json");
    ASSERT_NE(w.player, nullptr);
    auto* sw = w.Comp<game::PresetSpawner>("Switch");
    auto on = [&] {
        std::string s;
        for (char k = 'A'; k <= 'R'; ++k)
            if (w.Obj(("Section " + std::string(1, k)).c_str())->activeSelf()) s += k;
        return s;
    };
    sw->OnTriggerEnter2D(*w.Obj("Bystander"));
    EXPECT_EQ(on(), "");
    sw->OnTriggerEnter2D(*w.Obj("Player Character"));
    EXPECT_EQ(on(), "CJ");
    sw->OnTriggerEnter2D(*w.Obj("Player Character"));
    EXPECT_EQ(on(), "CJ");
}

TEST(Presets, DeletersEndTheEasyOrNormalSectionsAndNeverH) {
    struct Case {
        const char* deleter;
        std::string left;
    };
    const Case cases[] = {
        {"Easy End", "HIJKLMNOPQR"},
        {"Normal End", "ABCDEFGHOPQR"},
        {"Both End", "HOPQR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleter);
        World w("presets.json");
        ASSERT_NE(w.player, nullptr);
        auto* d = w.Comp<game::PresetDeleter>(c.deleter);
        d->OnTriggerEnter2D(*w.Obj("Bystander"));
        w.h.Step();
        d->OnTriggerEnter2D(*w.Obj("Player Character"));
        d->OnTriggerEnter2D(*w.Obj("Player Character"));  // again, with its sections gone
        w.h.Step();
        std::string left;
        for (char k = 'A'; k <= 'R'; ++k)
            if (w.Obj(("Section " + std::string(1, k)).c_str())) left += k;
        EXPECT_EQ(left, c.left);
    }
}

// ---- Hard-mode spawners ---------------------------------------------------------------------

TEST(HardSpawners, EnemyPhasesAtThirtyFortyFiveSixtyAndOneFifty) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.Activate("Hard Enemies");
    auto* sp = w.Comp<game::HardModeSpawner>("Hard Enemies");
    CopyWatch watch({"Enemy1", "Enemy2", "DeathEnemy"});

    // The first frame has no phase yet; then Enemy1 every 1.75 s, still so at 20 s.
    auto placed = Record(w, watch, 60 * 6);
    ASSERT_GE(placed.size(), 3u);
    EXPECT_EQ(placed[0].frame, 61);
    EXPECT_NEAR(Gaps(placed)[0], 105, 1);

    struct Phase {
        float clock;
        const char* name;
        float x;
        int gap;  // frames
        const char* flag;
    };
    const Phase phases[] = {
        {20, "Enemy1", -13, 105, "A"}, {30, "Enemy1", -13, 90, "B"},  {45, "Enemy2", -15, 90, "C"},
        {60, "Enemy2", -15, 60, "D"},  {150, "DeathEnemy", -15, 60, "E"},
    };
    float lo = 20, hi = -20;
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.clock);
        // The clock held at the phase's start, so the whole recording is in that phase.
        auto pin = [&](int) { sp->ChangeTime = p.clock; };
        Record(w, watch, 200, pin);  // one placement under the new phase first
        auto got = Record(w, watch, 60 * 8, pin);
        ASSERT_GE(got.size(), 3u);
        for (auto& g : got) {
            EXPECT_EQ(g.name, p.name);
            EXPECT_EQ(g.at.x, p.x);
            lo = std::min(lo, g.at.y);
            hi = std::max(hi, g.at.y);
        }
        for (int g : Gaps(got)) EXPECT_NEAR(g, p.gap, 1);
        for (const char* f : {"A", "B", "C", "D", "E"}) EXPECT_EQ(Field(sp, f), std::string(f) == p.flag) << f;
    }
    EXPECT_GE(lo, -1);
    EXPECT_LE(hi, 11);
}

TEST(HardSpawners, ObstaclesOnlyAfterAMinuteEveryTwoAndAHalfSeconds) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.Activate("Hard Obstacles");
    std::vector<std::string> kinds;
    for (int i = 1; i <= 8; ++i) kinds.push_back("Bulid" + std::to_string(i));
    CopyWatch watch(kinds);
    EXPECT_TRUE(Record(w, watch, 60 * 60 - 2).empty());
    auto placed = Record(w, watch, 60 * 120);
    ASSERT_GE(placed.size(), 40u);
    std::set<std::string> seen;
    for (auto& p : placed) {
        seen.insert(p.name);
        EXPECT_EQ(p.at, (sky::Vec3{0, -6, 2}));
    }
    EXPECT_EQ(seen.size(), 8u);
    for (int g : Gaps(placed)) EXPECT_GE(g, 150);  // 2.5 s, plus the odd frame lost to a 9
}

TEST(HardSpawners, MeteorPhasesEndInDeathMeteorsAndNeverUseTheFourthPlaceAfterAMinute) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.Activate("Hard Meteors");
    auto* sp = w.Comp<game::HardModeSpawner3>("Hard Meteors");
    CopyWatch watch({"ChickenMetror", "DeathMetror"});
    struct Phase {
        float clock;
        float minGap;  // seconds
        bool fourthPlace;
        const char* name;
    };
    const Phase phases[] = {
        {0, 4.5f, true, "ChickenMetror"},
        {20, 2.5f, true, "ChickenMetror"},
        {60, 2, false, "ChickenMetror"},
        {150, 1, false, "DeathMetror"},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.clock);
        auto pin = [&](int) { sp->ChangeTime = p.clock; };
        Record(w, watch, 60 * 5, pin);
        auto got = Record(w, watch, 60 * 90, pin);
        ASSERT_GE(got.size(), 10u);
        std::set<std::pair<float, float>> at;
        for (auto& g : got) {
            EXPECT_EQ(g.name, p.name);
            at.insert({g.at.x, g.at.y});
        }
        std::set<std::pair<float, float>> want{{-12, 9}, {-13, 6}, {-13, 3}};
        if (p.fourthPlace) want.insert({-15, 10});
        EXPECT_EQ(at, want);
        for (int g : Gaps(got)) EXPECT_GE(g, p.minGap * 60 - 1);
    }
}

// ---- Hard-mode clock spawners and the stage changer -----------------------------------------

TEST(HardClock, SpawnersFollowTheHardModeClock) {
    World w("spawners.json");
    ASSERT_NE(w.player, nullptr);
    w.Activate("Clock Enemies");
    w.Activate("Clock Obstacles");
    w.Activate("Clock Meteors");
    std::vector<std::string> names{"Enemy1", "DeathEnemy", "ChickenMetror", "DeathMetror"};
    for (int i = 1; i <= 8; ++i) names.push_back("Bulid" + std::to_string(i));
    CopyWatch watch(names);
    // The game manager's clock, advanced here as it would be in Hard mode.
    auto tick = [&](int) { w.gm->HardModeTime += 1.f / 60; };
    auto byName = [](const std::vector<Placement>& p, const std::string& prefix) {
        std::vector<Placement> out;
        for (auto& x : p)
            if (x.name.rfind(prefix, 0) == 0) out.push_back(x);
        return out;
    };

    w.gm->HardModeTime = 9.5f;
    auto early = Record(w, watch, 29, tick);
    EXPECT_TRUE(early.empty());
    auto p = Record(w, watch, 60 * 10, tick);  // 10 to 20 s
    auto enemies = byName(p, "Enemy1");
    ASSERT_FALSE(enemies.empty());
    EXPECT_LE(enemies[0].frame, 2);  // the first frame at 10 s or more
    for (int g : Gaps(enemies)) EXPECT_NEAR(g, 90, 1);
    for (auto& e : enemies) {
        EXPECT_EQ(e.at.x, -13);
        EXPECT_GE(e.at.y, -3);
        EXPECT_LE(e.at.y, 6.5f);
    }
    EXPECT_TRUE(byName(p, "Bulid").empty());
    EXPECT_TRUE(byName(p, "ChickenMetror").empty());

    w.gm->HardModeTime = 40;
    p = Record(w, watch, 60 * 60, tick);  // 40 to 100 s
    auto obstacles = byName(p, "Bulid");
    ASSERT_GE(obstacles.size(), 25u);
    for (int g : Gaps(obstacles)) EXPECT_NEAR(g, 120, 1);
    for (auto& o : obstacles) {
        EXPECT_NE(o.name, "Bulid8");
        EXPECT_EQ(o.at, (sky::Vec3{0, -6, 2}));
    }
    EXPECT_TRUE(byName(p, "ChickenMetror").empty());

    w.gm->HardModeTime = 100;
    p = Record(w, watch, 60 * 60, tick);  // 100 to 160 s
    auto meteors = byName(p, "ChickenMetror");
    ASSERT_GE(meteors.size(), 15u);
    for (int g : Gaps(meteors)) EXPECT_NEAR(g, 180, 1);
    for (auto& m : meteors) EXPECT_FALSE(m.at.x == -15 && m.at.y == 10);
    EXPECT_TRUE(byName(p, "Death").empty());

    w.gm->HardModeTime = 160;
    p = Record(w, watch, 60 * 10, tick);
    EXPECT_TRUE(byName(p, "Enemy1").empty());
    EXPECT_TRUE(byName(p, "ChickenMetror").empty());
    auto deaths = byName(p, "DeathEnemy");
    ASSERT_FALSE(deaths.empty());
    for (auto& d : deaths) EXPECT_EQ(d.at.x, -15);
    EXPECT_FALSE(byName(p, "DeathMetror").empty());

    // A lost run stops the obstacles and meteors for good; the enemies go on.
    w.player->life = 0;
    w.h.Step(2);
    w.player->life = 3;
    p = Record(w, watch, 60 * 10, tick);
    EXPECT_FALSE(byName(p, "DeathEnemy").empty());
    EXPECT_TRUE(byName(p, "Bulid").empty());
    EXPECT_TRUE(byName(p, "DeathMetror").empty());
}

TEST(HardClock, ChangerSwitchesTheModeAndRecordsTheStage) {
    World w("presets.json");
    ASSERT_NE(w.player, nullptr);
    auto* counter = w.Comp<game::AchievementCounter>("Achievement Counter");
    auto* changer = w.Comp<game::HardModeChanger>("Hard Changer");
    w.h.Step();  // set-up finds the achievement counter
    auto flags = [&] {
        return std::string(w.gm->EasyMode ? "E" : "") + (w.gm->NormalMode ? "N" : "") + (w.gm->HardMode ? "H" : "") +
               (w.gm->HiddenMode ? "U" : "");
    };
    w.gm->NormalMode = true;
    changer->OnTriggerEnter2D(*w.Obj("Bystander"));
    EXPECT_EQ(flags(), "N");
    EXPECT_EQ(counter->HardStageCount, 0);
    changer->OnTriggerEnter2D(*w.Obj("Player Character"));
    EXPECT_EQ(flags(), "H");
    EXPECT_EQ(counter->HardStageCount, 1);

    // With both flags the run ends up in the hidden stage.
    w.Comp<game::HardModeChanger>("Hidden Changer")->OnTriggerEnter2D(*w.Obj("Player Character"));
    EXPECT_EQ(flags(), "U");

    // It scrolls only while both modes are set, and then shows the Hard objects.
    sky::GameObject* c = w.Obj("Hard Changer");
    w.h.Step(30);
    EXPECT_EQ(c->position().x, 0);
    EXPECT_FALSE(w.Obj("Hard Objects")->activeSelf());
    w.gm->HardMode = true;
    w.h.Step(3);
    EXPECT_TRUE(w.Obj("Hard Objects")->activeSelf());
    float x0 = c->position().x;
    w.h.Step(60);
    EXPECT_NEAR(c->position().x - x0, -5, 1e-3);
    // One flag cleared: it keeps its speed.
    w.gm->HiddenMode = false;
    x0 = c->position().x;
    w.h.Step(60);
    EXPECT_NEAR(c->position().x - x0, -5, 1e-3);
}

// ---- the play scene -------------------------------------------------------------------------

// The real play scene, with the chicken kept alive and in the air: the track switches the
// sections and stage spawners on at their times, the Hard stage begins at its gate and its
// clock spawners follow.
TEST(PlayScene, EveryKindOfHazardTurnsUpAtItsTime) {
    sky::test::Harness h;
    sky::Settings::SetInt("TutorialTime", 1);
    ASSERT_TRUE(h.LoadScene(2));
    auto* player = h.Find("Player Character")->Get<game::Player>();
    auto* gm = h.Find("Game Manager")->Get<game::GameManeger>();
    auto* countdown = h.Find("Countdown System")->Get<game::Countdown>();
    ASSERT_TRUE(player && gm && countdown);
    int guard = 0;
    while (countdown->ReadyTime <= 0 && guard++ < 120) h.Step();
    while (countdown->ReadyTime > 0 && guard++ < 600) h.Step();

    std::map<std::string, float> firstSeen;  // tag -> seconds into the run
    const char* tags[] = {"Obstacles", "Obstacles2", "Enemy", "Enemy2", "DeathEnemy"};
    float hardAt = -1, hardClockAt175 = -1;  // Hard-mode time at 250 s into the run
    for (int f = 0; f < 60 * 340; ++f) {
        // Keep the chicken flying and alive.
        player->life = 5;
        player->hit = true;  // every contact lands in a recovery, so the run is never lost
        player->FeverTime = 7;
        player->SP = 3500;  // jumps never run out over a six-minute run
        if (f % 38 == 0) h.Press("Canvas/Jump Button");
        if (f % 38 == 2) h.Release("Canvas/Jump Button");
        h.Step();
        float t = (f + 1) / 60.f;
        for (const char* tag : tags)
            if (!firstSeen.count(tag) && sky::Objects::CountWithTag(tag) > 0) firstSeen[tag] = t;
        if (!firstSeen.count("Enemy2 copy") && CountLive("Enemy2") > 0) firstSeen["Enemy2 copy"] = t;
        if (hardAt < 0 && gm->HardMode) hardAt = t;
        if (hardClockAt175 < 0 && t >= 250) hardClockAt175 = gm->HardModeTime;
        if (hardAt < 0 && gm->HardModeTime != 0) ADD_FAILURE() << "Hard-mode clock ran at " << t << " s, before Hard mode";
    }
    sky::GameObject* counter = h.Find("Achievement Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->Get<game::AchievementCounter>()->HardStageCount, 1);
    EXPECT_NEAR(hardAt, 178.5, 2);  // the Hard stage about three minutes in
    EXPECT_NEAR(hardClockAt175, 250 - hardAt, 0.5f);
    ASSERT_EQ(firstSeen.size(), 6u);
    // No meteor in the Easy stage: the first come with the Normal gate (76.5 s), the traps across
    // it and then the single meteor, a second after its switch.
    EXPECT_NEAR(firstSeen["Obstacles2"], 77, 1);
    EXPECT_LT(firstSeen["Obstacles"], 8);    // the first hand-made section
    EXPECT_LT(firstSeen["Enemy"], 15);       // the first crows
    EXPECT_NEAR(firstSeen["Enemy2"], hardAt + 34, 1);       // the lone watched ghost
    EXPECT_NEAR(firstSeen["Enemy2 copy"], hardAt + 45, 2);  // Hard enemies' third phase
    EXPECT_NEAR(firstSeen["DeathEnemy"], hardAt + 150, 2);  // and their last
}

// The first seconds after GO teach and do not punish, on any seed and however long the
// tutorial was read: a chicken that does nothing lands on the start cloud, and one that only
// hovers sinks onto it once its SP is gone; neither loses a life in the first 3 s.
TEST(PlayScene, TheFirstThreeSecondsAfterGoCostNoLife) {
    struct Case {
        const char* what;
        bool hover;          // the jump control is held from GO on and never let go
        int tutorialFrames;  // frames spent on the tutorial before paging through it; -1: seen before
    };
    const Case cases[] = {{"does nothing", false, -1},
                          {"only hovers", true, -1},
                          {"does nothing after reading the tutorial for 20 s", false, 20 * 60},
                          {"only hovers after reading the tutorial for 20 s", true, 20 * 60}};
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            sky::test::HarnessOptions o;
            o.seed = seed;
            sky::test::Harness h(o);
            sky::Settings::SetInt("TutorialTime", c.tutorialFrames < 0 ? 1 : 0);
            ASSERT_TRUE(h.LoadScene(2));
            auto* player = h.Find("Player Character")->Get<game::Player>();
            auto* gm = h.Find("Game Manager")->Get<game::GameManeger>();
            auto* countdown = h.Find("Countdown System")->Get<game::Countdown>();
            ASSERT_TRUE(player && gm && countdown);
            if (c.tutorialFrames >= 0) {
                h.Step(c.tutorialFrames);
                ASSERT_TRUE(gm->TutorialCheck);
                for (int page = 0; page < 4; ++page) {
                    h.Press("Canvas/Tutorial/Tutorial Next Button");
                    h.Release("Canvas/Tutorial/Tutorial Next Button");
                    h.Step();
                }
            }
            int guard = 0;
            while (countdown->ReadyTime <= 0 && guard++ < 120) h.Step();
            while (countdown->ReadyTime > 0 && guard++ < 600) h.Step();
            ASSERT_TRUE(player->JumpAble) << "the count never ended";
            if (c.hover) h.Press("Canvas/Jump Button");
            for (int f = 0; f < 3 * 60; ++f) {
                h.Step();
                if (player->life != 3 || gm->PlayerDead) {
                    ADD_FAILURE() << "life " << player->life << " at " << (f + 1) / 60.f << " s after GO, height "
                                  << player->gameObject().position().y;
                    break;
                }
            }
            if (c.hover) {
                EXPECT_LT(player->SP, 1000) << "the chicken was not hovering";
            }
        }
    }
}

}  // namespace

namespace {

// In the real play scene both the chicken and the crate hear of their touch, the chicken first:
// its contact handler takes the life and begins the recovery, and the crate still shows its
// burst, once, at the chicken. A second crate met during the recovery, and one met in Fever,
// shows none.
TEST(PlayScene, AHazardsTouchShowsItsBurstOnceAtTheChicken) {
    sky::test::Harness h;
    sky::Settings::SetInt("TutorialTime", 1);
    ASSERT_TRUE(h.LoadScene(2));
    auto* player = h.Find("Player Character")->Get<game::Player>();
    auto* countdown = h.Find("Countdown System")->Get<game::Countdown>();
    ASSERT_TRUE(player && countdown);
    int guard = 0;
    while (countdown->ReadyTime <= 0 && guard++ < 120) h.Step();
    while (countdown->ReadyTime > 0 && guard++ < 600) h.Step();
    h.Step(30);  // on the start cloud
    sky::GameObject* section = h.Find("Easy Section A");  // crates at (0, 8.5) and (24, 8) in it
    ASSERT_NE(section, nullptr);
    // Switched on away from the chicken first, as the track does: its crates start (and find
    // the chicken) before they can touch it.
    section->setPosition({40, 0, 0});
    section->SetActive(true);
    h.Step();
    auto crateOnChicken = [&](float crateX, float crateY) {
        const sky::Vec3 me = player->gameObject().position();
        section->setPosition({me.x + 1 - crateX, me.y + 0.5f - crateY, 0});
    };

    crateOnChicken(0, 8.5f);
    h.Step();
    EXPECT_EQ(player->life, 2);
    EXPECT_TRUE(player->hit);
    auto bursts = Live("HitEffectParticle");
    ASSERT_EQ(bursts.size(), 1u) << "the touch that took the life shows its burst";
    EXPECT_NEAR(bursts[0]->position().x, player->gameObject().position().x, 0.1f);
    h.Step(30);  // the burst has played and gone
    EXPECT_EQ(CountLive("HitEffectParticle"), 0);

    crateOnChicken(24, 8);  // in the recovery
    h.Step();
    EXPECT_EQ(player->life, 2);
    EXPECT_EQ(CountLive("HitEffectParticle"), 0);

    h.Step(200);  // the recovery is over (a life item the item spawner placed may have been taken)
    ASSERT_FALSE(player->hit);
    player->Fever = 800;
    h.Step();
    h.Press("Canvas/Fever Button");
    h.Release("Canvas/Fever Button");
    h.Step();
    ASSERT_TRUE(player->FeverAble);
    crateOnChicken(0, 8.5f);
    h.Step();
    EXPECT_FALSE(player->hit);  // (its wide Fever box may take a life item the spawner placed)
    EXPECT_EQ(CountLive("HitEffectParticle"), 0);
}

}  // namespace
