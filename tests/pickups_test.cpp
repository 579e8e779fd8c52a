// Pick-ups and score: the object pool, the item spawner, the pick-ups and the score, best-score
// and star components, played through the headless engine at 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pickups/high_score.h"
#include "pickups/high_score_checker.h"
#include "pickups/item_spawner.h"
#include "pickups/memory_pool.h"
#include "pickups/moving_item.h"
#include "pickups/score_manager.h"
#include "pickups/star_system.h"
#include "achievements/achievement_counter.h"
#include "platform/core/loader.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "support/harness.h"

namespace {

using sky::GameObject;
using sky::ObjectRef;
using sky::test::Harness;
using sky::test::On;

const std::string kFixture = std::string(SKYHEN_TEST_DATA) + "/pickups/play.json";

sky::TemplateRef Template(Harness& h, const std::string& name) {
    std::string error;
    sky::TemplateRef t = h.engine().loader().LoadTemplate(name, error);
    EXPECT_TRUE(t) << error;
    return t;
}

// Live or hidden objects of that name that have not been destroyed.
int CountNamed(const std::string& name) {
    int n = 0;
    for (ObjectRef r : sky::Objects::All())
        if (GameObject* o = r.get(); o && o->name() == name) ++n;
    return n;
}

std::vector<std::string> Clips(Harness& h) {
    std::vector<std::string> out;
    for (auto& s : h.audio().TakeSince()) out.push_back(s.clip);
    return out;
}

// A taken life or SP item waits at (-25, 0, 2); in Hard mode its mover has already carried it
// one frame further left.
void ExpectParked(const GameObject& item) {
    EXPECT_NEAR(item.position().x, -25, 0.1f);
    EXPECT_FLOAT_EQ(item.position().y, 0);
    EXPECT_FLOAT_EQ(item.position().z, 2);
}

int Count(const std::vector<std::string>& v, const std::string& what) {
    int n = 0;
    for (auto& s : v) n += s == what;
    return n;
}

// ---- MemoryPool --------------------------------------------------------------------------

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(kFixture));
        h.Step();  // the scene's own spawner makes its copies first
        egg = Template(h, "Item1");
        baseItem1 = CountNamed("Item1");
        baseItem2 = CountNamed("Item2");
    }
    Harness h;
    sky::TemplateRef egg;
    int baseItem1 = 0, baseItem2 = 0;
    game::MemoryPool pool;
};

TEST_F(PoolTest, HandsOutLowestFreeIndexAndNothingWhenExhausted) {
    // No table yet: nothing is handed out and taking back is harmless.
    EXPECT_FALSE(pool.NewObjects());
    pool.RemoveObjects(h.Find("Floor")->ref());

    pool.Create(egg, 4);
    ASSERT_TRUE(pool.table);
    ASSERT_EQ(pool.table->size(), 4u);
    for (auto& rec : *pool.table) {
        ASSERT_TRUE(rec.sceneObject);
        EXPECT_FALSE(rec.active);
        EXPECT_FALSE(rec.sceneObject->activeSelf());
    }

    std::vector<ObjectRef> out;
    for (int i = 0; i < 4; ++i) out.push_back(pool.NewObjects());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i], (*pool.table)[i].sceneObject) << i;
        EXPECT_TRUE(out[i]->activeSelf());
    }
    EXPECT_FALSE(pool.NewObjects());

    // An object from elsewhere changes nothing.
    pool.RemoveObjects(h.Find("Floor")->ref());
    EXPECT_TRUE(h.Find("Floor")->activeSelf());
    EXPECT_FALSE(pool.NewObjects());

    pool.RemoveObjects(out[3]);
    pool.RemoveObjects(out[2]);
    EXPECT_FALSE(out[2]->activeSelf());
    EXPECT_FALSE((*pool.table)[2].active);
    EXPECT_EQ(pool.NewObjects(), out[2]);
    EXPECT_EQ(pool.NewObjects(), out[3]);

    // A copy hidden by other code keeps its mark, so it is not handed out again.
    out[0]->SetActive(false);
    EXPECT_FALSE(pool.NewObjects());

    pool.ClearItem();
    for (auto& rec : *pool.table) {
        EXPECT_FALSE(rec.active);
        EXPECT_FALSE(rec.sceneObject->activeSelf());
    }
    EXPECT_EQ(pool.NewObjects(), out[0]);
}

TEST_F(PoolTest, CreateReplacesTheStockAndDisposeDestroysIt) {
    pool.Create(egg, 3);
    std::vector<ObjectRef> first;
    for (auto& rec : *pool.table) first.push_back(rec.sceneObject);
    pool.NewObjects();

    pool.Create(Template(h, "Item2"), 2);
    for (ObjectRef r : first) EXPECT_FALSE(r);
    ASSERT_EQ(pool.table->size(), 2u);
    EXPECT_EQ(pool.NewObjects()->name(), "Item2");
    h.Step();
    EXPECT_EQ(CountNamed("Item1"), baseItem1);
    EXPECT_EQ(CountNamed("Item2"), baseItem2 + 2);

    pool.Dispose();
    EXPECT_FALSE(pool.table);
    EXPECT_FALSE(pool.NewObjects());
    h.Step();
    EXPECT_EQ(CountNamed("Item2"), baseItem2);

    pool.Create(egg, 0);
    ASSERT_TRUE(pool.table);
    EXPECT_TRUE(pool.table->empty());
    EXPECT_FALSE(pool.NewObjects());
    EXPECT_FALSE(pool.GetEnumerator().MoveNext());

    // A template that yields nothing leaves records without copies.
    pool.Create(sky::TemplateRef(), 2);
    ASSERT_EQ(pool.table->size(), 2u);
    EXPECT_FALSE((*pool.table)[0].sceneObject);
}

TEST_F(PoolTest, EnumerationListsHandedOutCopiesInIndexOrderOnce) {
    EXPECT_FALSE(pool.GetEnumerator().MoveNext());  // no table: ends at once

    pool.Create(egg, 5);
    std::vector<ObjectRef> out;
    for (int i = 0; i < 5; ++i) out.push_back(pool.NewObjects());
    pool.RemoveObjects(out[1]);
    pool.RemoveObjects(out[3]);

    std::vector<ObjectRef> seen;
    for (ObjectRef r : pool) seen.push_back(r);
    EXPECT_EQ(seen, (std::vector<ObjectRef>{out[0], out[2], out[4]}));

    // Each step re-reads the table: a copy taken back ahead of the walk is skipped.
    auto e = pool.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), out[0]);
    pool.RemoveObjects(out[2]);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), out[4]);
    EXPECT_FALSE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());

    EXPECT_THROW(e.Reset(), game::NotSupportedError);
    auto fresh = pool.GetEnumerator();
    EXPECT_THROW(fresh.Reset(), game::NotSupportedError);
}

// ---- ItemSpawner -------------------------------------------------------------------------

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(kFixture));
        run = On<game::GameManeger>(h, "Game Manager");
        count = On<game::Countdown>(h, "Countdown System");
        player = On<game::Player>(h, "Player Character");
        spawner = On<game::ItemSpawner>(h, "Item Spawner");
        ASSERT_TRUE(run && count && player && spawner);
    }
    // Runs until the start count is over.
    void PastCountdown() {
        h.Step();  // the count starts in the first frame
        for (int i = 0; i < 400 && count->ReadyTime > 0; ++i) h.Step();
        ASSERT_LE(count->ReadyTime, 0);
    }
    static int Out(const std::vector<ObjectRef>& slots) {
        int n = 0;
        for (auto& s : slots) n += s && s->activeSelf();
        return n;
    }
    Harness h;
    game::GameManeger* run = nullptr;
    game::Countdown* count = nullptr;
    game::Player* player = nullptr;
    game::ItemSpawner* spawner = nullptr;
};

TEST_F(PlayTest, SpawnerWaitsForTheCountThenPlacesEveryKindAtOnce) {
    h.Step(30);
    EXPECT_GT(count->ReadyTime, 0);
    EXPECT_FALSE(spawner->CanSpawnItem);
    EXPECT_LT(spawner->ItemSpawnDelay, 0);  // the timers run during the count
    EXPECT_EQ(Out(spawner->Score1Array) + Out(spawner->LifeArray) + Out(spawner->SPArray), 0);
    EXPECT_EQ(spawner->Score1Array.size(), 2u);

    PastCountdown();
    h.Step();  // whichever of the two ran first, the spawner has seen the end of the count
    EXPECT_TRUE(spawner->CanSpawnItem);
    EXPECT_EQ(Out(spawner->Score1Array), 1);
    EXPECT_EQ(Out(spawner->LifeArray), 1);
    EXPECT_EQ(Out(spawner->SPArray), 1);
    // Score egg 1 reloaded the shared timer first, so egg 2 waits.
    EXPECT_EQ(Out(spawner->Score2Array), 0);

    // Each kind places a copy of its own template, at x = -13.
    GameObject* egg = spawner->Score1Array[0].get();
    ASSERT_TRUE(egg);
    EXPECT_EQ(egg->name(), "Item1");
    EXPECT_EQ(spawner->LifeArray[0]->name(), "LifeItem");
    EXPECT_EQ(spawner->SPArray[0]->name(), "SPItem");
    EXPECT_FLOAT_EQ(egg->position().x, -13);
    EXPECT_GE(egg->position().y, 1);
    EXPECT_LE(egg->position().y, 6);
    EXPECT_FLOAT_EQ(egg->position().z, 2);
    EXPECT_GT(spawner->ItemSpawnDelay, 1.9f);
}

TEST_F(PlayTest, GoneItemsAreTakenBackOnlyAfterTheNextPlacement) {
    spawner->Life = false;
    spawner->SP = false;
    spawner->Score2 = false;
    PastCountdown();
    h.Step();
    ObjectRef a = spawner->Score1Array[0];
    ASSERT_TRUE(a);

    // Scrolled out: the next spawn places the other copy, then takes this one back.
    a->setPosition({-27, 3, 2});
    spawner->ItemSpawnDelay = 0;
    h.Step();
    ObjectRef b = spawner->Score1Array[1];
    ASSERT_TRUE(b);
    EXPECT_FALSE(b == a);
    EXPECT_FALSE(spawner->Score1Array[0]);
    EXPECT_FALSE(a->activeSelf());

    // Now the taken-back copy is the lowest free one again.
    spawner->ItemSpawnDelay = 0;
    h.Step();
    EXPECT_EQ(spawner->Score1Array[0], a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FLOAT_EQ(a->position().x, -13);

    // Both out and one gone: nothing to place, yet the gone one is taken back and the
    // timer reloaded.
    b->setPosition({-30, 3, 2});
    spawner->ItemSpawnDelay = 0;
    h.Step();
    EXPECT_FALSE(spawner->Score1Array[1]);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_GT(spawner->ItemSpawnDelay, 1.9f);

    // An egg the chicken took (hidden where it stood) comes back to the stock as well.
    a->SetActive(false);
    spawner->ItemSpawnDelay = 0;
    h.Step();
    EXPECT_EQ(spawner->Score1Array[1], b);
    EXPECT_FALSE(spawner->Score1Array[0]);
    spawner->ItemSpawnDelay = 0;
    h.Step();
    EXPECT_EQ(spawner->Score1Array[0], a);
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(PlayTest, SPRangeFollowsHardModeTime) {
    struct Case {
        float hardTime;
        bool hidden;
        float maxY;
    };
    const Case cases[] = {{0, false, -1}, {39.9f, false, -1}, {40, false, 1}, {50, true, 1}, {10, true, -1}};
    for (const Case& c : cases) {
        run->HardModeTime = c.hardTime;
        spawner->HiddenStage = c.hidden;
        h.Step();
        EXPECT_FLOAT_EQ(spawner->MinY, 6) << c.hardTime << " " << c.hidden;
        EXPECT_FLOAT_EQ(spawner->MaxY, c.maxY) << c.hardTime << " " << c.hidden;
    }

    // SP items are drawn inside the range, whichever end is named first.
    run->HardModeTime = 50;
    spawner->Score1 = spawner->Score2 = spawner->Life = false;
    spawner->SpawnDelay3 = 0;
    PastCountdown();
    for (int i = 0; i < 30; ++i) {
        h.Step();
        for (ObjectRef r : spawner->SPArray) {
            if (!r) continue;
            float y = r->position().y;
            if (r->position().x == -13) {
                EXPECT_GE(y, 1);
                EXPECT_LE(y, 6);
            }
            r->setPosition({-40, y, 2});  // gone, so the two copies keep coming back
        }
    }
}

TEST(PlaySceneTest, ItemsAppearAheadOfTheChickenOnceTheCountIsOver) {
    Harness h;
    sky::Settings::SetInt("TutorialTime", 1);  // the tutorial was paged through before
    ASSERT_TRUE(h.LoadScene(2));
    auto* count = On<game::Countdown>(h, "Countdown System");
    auto* eggs = On<game::ItemSpawner>(h, "Item Spawner");
    auto* bigEggs = On<game::ItemSpawner>(h, "Item Spawner 2");
    ASSERT_TRUE(count && eggs && bigEggs);
    h.Step();
    for (int i = 0; i < 400 && count->ReadyTime > 0; ++i) h.Step();
    h.Step();
    const float chickenX = h.Find("Player Character")->position().x;
    struct Case {
        const std::vector<ObjectRef>& slots;
        const char* name;
    };
    const Case cases[] = {
        {eggs->Score1Array, "Item1"}, {eggs->LifeArray, "LifeItem"}, {eggs->SPArray, "SPItem"}, {bigEggs->Score2Array, "Item2"}};
    for (const Case& c : cases) {
        ASSERT_FALSE(c.slots.empty()) << c.name;
        GameObject* item = c.slots[0].get();
        ASSERT_TRUE(item) << c.name;
        EXPECT_EQ(item->name(), c.name);
        EXPECT_TRUE(item->activeInHierarchy()) << c.name;
        EXPECT_GT(item->position().x, chickenX) << c.name;
    }
}

// ---- Pick-ups ----------------------------------------------------------------------------

class PickupTest : public PlayTest {
protected:
    // A copy of the item that has had its first frame (lookups), away from the chicken.
    GameObject* Item(const std::string& templ) {
        ObjectRef r = sky::Scenes::Instantiate(Template(h, templ), sky::Vec3{0, 20, 2});
        h.Step();
        return r.get();
    }
    // Puts the item on the chicken; the contact is reported in the next frame. Returns where
    // the item was put.
    sky::Vec3 Touch(GameObject& item) {
        sky::Vec3 at = h.Find("Player Character")->position();
        item.setPosition(at);
        run->ScoreTime = 100;  // no score from time in the frame under test
        Clips(h);
        h.Step();
        return at;
    }
};

TEST_F(PickupTest, EggsGiveTheirPointsAndLeave) {
    PastCountdown();
    auto* counter = On<game::AchievementCounter>(h, "Achievement Counter");
    ASSERT_TRUE(counter);
    struct Case {
        const char* name;
        int points;
        int golden;
        const char* clip;
        bool destroyed;
    };
    const Case cases[] = {
        {"Hiding Egg", 100, 0, "pickup_egg", false},
        {"Vanishing Egg", 200, 0, "pickup_egg", true},
        {"Golden Egg", 2000, 1, "pickup_golden", true},
    };
    for (const Case& c : cases) {
        ObjectRef egg = h.Find(c.name)->ref();
        const int score = run->Score, eggs = run->SuperEggCount;
        const int total = counter->GoldenEggCount, inRun = counter->GoldenEggCount2;
        Touch(*egg.get());
        EXPECT_EQ(run->Score - score, c.points) << c.name;
        EXPECT_EQ(run->SuperEggCount - eggs, c.golden) << c.name;
        EXPECT_EQ(counter->GoldenEggCount - total, c.golden) << c.name;
        EXPECT_EQ(counter->GoldenEggCount2 - inRun, c.golden) << c.name;
        EXPECT_EQ(Count(Clips(h), c.clip), 1) << c.name;
        EXPECT_EQ(!egg, c.destroyed) << c.name;
        if (!c.destroyed) {
            EXPECT_FALSE(egg->activeSelf()) << c.name;
        }
    }
}

TEST_F(PickupTest, LifeItemAtFourAndAHalfGivesBothRewards) {
    PastCountdown();
    run->HardMode = true;  // only the item's own component acts on life items in Hard mode
    GameObject* item = Item("LifeItem");
    ASSERT_TRUE(item);
    player->life = 4.5f;
    const int score = run->Score;
    Touch(*item);
    EXPECT_FLOAT_EQ(player->life, 5);
    EXPECT_EQ(run->Score - score, 5000);
    EXPECT_EQ(CountNamed("LifeItemParticle"), 2);
    ExpectParked(*item);
    // The effects remove themselves once they have played.
    h.Step(30);
    EXPECT_EQ(CountNamed("LifeItemParticle"), 0);
}

TEST_F(PickupTest, LifeItemSoundsAndRefusals) {
    PastCountdown();
    run->HardMode = true;
    GameObject* item = Item("LifeItem");
    ASSERT_TRUE(item);

    player->life = 4.5f;
    Touch(*item);
    EXPECT_EQ(Count(Clips(h), "pickup_life"), 2);

    // At life 0 it gives nothing and stays where it is.
    item->setPosition({0, 20, 2});
    h.Step();
    player->life = 0;
    const int score = run->Score;
    sky::Vec3 at = Touch(*item);
    EXPECT_FLOAT_EQ(player->life, 0);
    EXPECT_EQ(run->Score, score);
    EXPECT_EQ(Count(Clips(h), "pickup_life"), 0);
    EXPECT_EQ(item->position(), at);
}

TEST_F(PickupTest, BothHandlersActOnOneContact) {
    PastCountdown();
    ASSERT_FALSE(run->HardMode);
    GameObject* item = Item("LifeItem");
    ASSERT_TRUE(item);
    player->life = 4;
    const int score = run->Score;
    Touch(*item);
    // Half a point from each handler; the second one finds full life and adds the bonus.
    EXPECT_FLOAT_EQ(player->life, 5);
    EXPECT_EQ(run->Score - score, 5000);
    EXPECT_EQ(Count(Clips(h), "pickup_life"), 3);
}

TEST_F(PickupTest, SPItemGivesPointsOnlyDuringFever) {
    PastCountdown();
    run->HardMode = true;  // the chicken's own SP reaction is off in Hard mode
    GameObject* item = Item("SPItem");
    ASSERT_TRUE(item);

    player->SP = 100;
    int score = run->Score;
    Touch(*item);
    EXPECT_EQ(run->Score, score);
    EXPECT_EQ(Count(Clips(h), "pickup_sp"), 1);
    ExpectParked(*item);
    EXPECT_EQ(CountNamed("ScoreItemParticle"), 1);
    EXPECT_GT(player->SP, 3000);

    item->setPosition({0, 20, 2});
    h.Step();
    player->FeverAble = true;
    player->FeverTime = 5;
    score = run->Score;
    Touch(*item);
    EXPECT_EQ(run->Score - score, 250);
}

TEST_F(PickupTest, OnlyThePlayerTakesItems) {
    PastCountdown();
    run->HardMode = true;
    GameObject* item = Item("SPItem");
    ASSERT_TRUE(item);
    ObjectRef probe = sky::Scenes::Instantiate(Template(h, "Item1"), sky::Vec3{0, 20, 2});
    h.Step();
    player->SP = 100;
    item->setPosition(probe->position());  // an egg's trigger is not the chicken
    h.Step();
    EXPECT_FLOAT_EQ(player->SP, 100);
    EXPECT_EQ(item->position(), probe->position());
}

TEST_F(PickupTest, ItemsMoveAtTheSpeedOfTheMode) {
    PastCountdown();
    GameObject* item = Item("Item1");
    ASSERT_TRUE(item);
    auto* mover = item->Get<game::MovingItem>();
    struct Case {
        bool hard, hidden, fever;
        float feverTime;
        float speed;
    };
    const Case cases[] = {
        {false, false, false, 0, 0},    {true, false, false, 0, 4.75f}, {true, false, true, 5, 14.25f},
        {true, false, true, 1, 4.75f},  {false, true, false, 0, 5},     {true, true, true, 5, 15},
    };
    for (const Case& c : cases) {
        run->HardMode = c.hard;
        run->HiddenMode = c.hidden;
        player->FeverAble = c.fever;
        player->FeverTime = c.feverTime;
        item->setPosition({0, 20, 2});
        h.Step();
        EXPECT_FLOAT_EQ(mover->movingspeed, c.speed) << c.hard << c.hidden << c.fever << c.feverTime;
        EXPECT_NEAR(item->position().x, -c.speed / 60.f, 1e-4f);
    }

    // Paused: the gate holds it.
    player->FeverAble = false;
    run->HardMode = true;
    run->HiddenMode = false;
    On<game::PauseSystem>(h, "Game Manager")->Paused = true;
    item->setPosition({0, 20, 2});
    h.Step();
    EXPECT_FLOAT_EQ(mover->movingspeed3, 0);
    EXPECT_FLOAT_EQ(item->position().x, 0);
    On<game::PauseSystem>(h, "Game Manager")->Paused = false;

    // Once the chicken is out of life the items stop.
    player->life = 0;
    h.Step();
    EXPECT_FLOAT_EQ(mover->movingspeed, 0);
}

TEST_F(PickupTest, ItemsHoldStillDuringTheCount) {
    run->HardMode = true;
    GameObject* item = Item("Item1");
    ASSERT_TRUE(item);
    h.Step(20);
    EXPECT_GT(count->ReadyTime, 0);
    EXPECT_FLOAT_EQ(item->position().x, 0);
}

// ---- Score and best score ----------------------------------------------------------------

TEST(ScoreTest, BestScoreIsStoredOnlyWhenBeaten) {
    Harness h;
    sky::Settings::SetInt("High Score", 1000);
    ASSERT_TRUE(h.LoadScene(kFixture));
    auto* best = On<game::ScoreManager>(h, "Score Manager");
    auto* run = On<game::GameManeger>(h, "Game Manager");
    h.Step();
    EXPECT_EQ(best->HiScore, 1000);

    // Equal is not better: the store is left alone (a value put behind its back stays).
    sky::Settings::SetInt("High Score", 7);
    run->Score = 1000;
    h.Step(3);
    EXPECT_EQ(sky::Settings::GetInt("High Score"), 7);
    EXPECT_EQ(best->HiScore, 1000);

    run->Score = 1001;
    h.Step(2);
    EXPECT_EQ(best->HiScore, 1001);
    EXPECT_EQ(sky::Settings::GetInt("High Score"), 1001);

    // Every frame with a new best writes it again; a lower score never lowers it.
    sky::Settings::SetInt("High Score", 7);
    h.Step(2);
    EXPECT_EQ(sky::Settings::GetInt("High Score"), 7);
    run->Score = 1500;
    h.Step(2);
    EXPECT_EQ(sky::Settings::GetInt("High Score"), 1500);
    run->Score = 20;
    h.Step(2);
    EXPECT_EQ(best->HiScore, 1500);
    EXPECT_EQ(best->Score, 20);

    // HighScore keeps its best in memory until it is saved.
    auto* second = On<game::HighScore>(h, "High Score");
    second->CurrectScore = 300;
    h.Step(2);
    EXPECT_EQ(second->HiScore, 300);
    EXPECT_EQ(On<game::HighScoreChecker>(h, "Best Mirror")->CurrectScore, 300);
    EXPECT_FALSE(sky::Settings::HasKey("HiScore"));
    second->SaveScore();
    EXPECT_EQ(sky::Settings::GetInt("HiScore"), 300);
}

TEST(ScoreTest, FirstHoldersSurviveLaterLoads) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kFixture));
    h.Step();
    GameObject* keeper = h.Find("Score Manager");
    GameObject* keeper2 = h.Find("High Score");
    keeper->Get<game::ScoreManager>()->HiScore = 4242;
    keeper2->Get<game::HighScore>()->HiScore = 77;

    ASSERT_TRUE(h.LoadScene(kFixture));
    h.Step(2);
    EXPECT_EQ(CountNamed("Score Manager"), 1);
    EXPECT_EQ(CountNamed("High Score"), 1);
    EXPECT_EQ(h.Find("Score Manager"), keeper);
    EXPECT_EQ(h.Find("High Score"), keeper2);
    EXPECT_EQ(keeper->Get<game::ScoreManager>()->HiScore, 4242);
    EXPECT_EQ(keeper2->Get<game::HighScore>()->HiScore, 77);
    // The new scene's labels and counter reach the survivor.
    EXPECT_EQ(On<sky::Text>(h, "Best Label")->text, "4242");
    On<game::GameManeger>(h, "Game Manager")->Score = 5000;
    h.Step(2);
    EXPECT_EQ(keeper->Get<game::ScoreManager>()->HiScore, 5000);

    // A destroyed holder counts as absent: the next one takes over.
    sky::Objects::Destroy(keeper);
    h.Step();
    ASSERT_TRUE(h.LoadScene(kFixture));
    h.Step();
    EXPECT_EQ(CountNamed("Score Manager"), 1);
    EXPECT_TRUE(game::ScoreManager::Instance);
    EXPECT_EQ(game::ScoreManager::Instance->HiScore, 5000);  // read back from the store
}

TEST(ScoreTest, ScoreLabelFollowsOnlyWhileScoring) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kFixture));
    auto* run = On<game::GameManeger>(h, "Game Manager");
    auto* label = On<sky::Text>(h, "Score Label");
    h.Step();  // the game manager starts the run at 0
    label->text = "before";
    run->Score = 120;
    h.Step();
    EXPECT_EQ(label->text, "before");
    run->CanScoreTime = true;
    h.Step();
    EXPECT_EQ(label->text, " score 120");
    run->CanScoreTime = false;
    run->Score = -5;
    h.Step();
    EXPECT_EQ(label->text, " score 120");
    run->CanScoreTime = true;
    h.Step();
    EXPECT_EQ(label->text, " score -5");
}

// ---- Stars -------------------------------------------------------------------------------

class StarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(kFixture));
        stars = On<game::StarSystem>(h, "Stars");
        run = On<game::GameManeger>(h, "Game Manager");
        ASSERT_TRUE(stars && run);
        h.Step();
    }
    std::vector<bool> Shown() {
        return {h.Find("Star 1")->activeSelf(), h.Find("Star 2")->activeSelf(), h.Find("Star 3")->activeSelf()};
    }
    void Reopen() {
        stars->StarCheck1 = stars->StarCheck2 = stars->StarCheck3 = true;
        stars->StarCount = 0;
    }
    Harness h;
    game::StarSystem* stars = nullptr;
    game::GameManeger* run = nullptr;
};

TEST_F(StarTest, NoHitsEarnTheThirdStarInTheFirstFrameShownInTheNext) {
    // Both counts start at 0: no golden-egg star, the hit star at once.
    EXPECT_EQ(stars->StarCount, 1);
    EXPECT_FALSE(stars->StarCheck3);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));  // the scene had them on
    h.Step();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(StarTest, Thresholds) {
    struct Case {
        int score;
        float eggs;
        int hits;
        int stars;
    };
    const Case cases[] = {
        {4999, 0, 3, 0}, {5000, 0, 3, 1}, {0, 4.9f, 3, 0}, {0, 5, 3, 1}, {0, 0, 2, 1}, {5000, 5, 2, 3},
    };
    for (const Case& c : cases) {
        Reopen();
        run->Score = c.score;
        stars->GoldEggCount = c.eggs;
        stars->HitCount = c.hits;
        h.Step();
        EXPECT_EQ(stars->StarCount, c.stars) << c.score << " " << c.eggs << " " << c.hits;
    }
    // An awarded star stays when its condition fails later.
    run->Score = 0;
    stars->HitCount = 9;
    h.Step();
    EXPECT_EQ(stars->StarCount, 3);
}

TEST_F(StarTest, PicturesAndLabels) {
    stars->StarCheck1 = stars->StarCheck2 = stars->StarCheck3 = false;
    stars->StarCount = 7;
    stars->GoldEggCount = 2.5f;
    stars->HitCount = 3;
    run->Score = 12345;
    h.Step();
    EXPECT_EQ(stars->StarCount, 3);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(On<sky::Text>(h, "Egg Count")->text, " 2.5");
    EXPECT_EQ(On<sky::Text>(h, "Hit Count")->text, " 3");
    EXPECT_EQ(On<sky::Text>(h, "Final Score")->text, " 12345");

    stars->StarCount = 2;
    stars->GoldEggCount = 5;
    h.Step();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(On<sky::Text>(h, "Egg Count")->text, " 5");
    stars->StarCount = -1;
    h.Step();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

}  // namespace
