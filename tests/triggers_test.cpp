// The trigger broad phase against the plain test of every pair: the same pairs, whatever the
// boxes, and new pairs heard in the order of their keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/trigger_system.h"
#include "platform/core/world.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace {

using namespace sky;

uint64_t KeyOf(uint32_t a, uint32_t b) { return a < b ? uint64_t{a} << 32 | b : uint64_t{b} << 32 | a; }

// Every notice any object hears, in order: (the hearer's trigger, the other's trigger).
struct Notice {
    uint32_t self, other;
    bool bothThere;  // neither object destroyed when it was heard
};
bool& Acting() {
    static bool acting = false;
    return acting;
}
std::vector<Notice>& Heard() {
    static std::vector<Notice> heard;
    return heard;
}

// The object's trigger, 0 when it has none or more than one (which of them met is not told).
uint32_t SerialOn(const GameObject& o) {
    uint32_t serial = 0;
    for (const auto& c : o.components())
        if (c->kind() == ComponentKind::BoxTrigger) {
            if (serial) return 0;
            serial = static_cast<const BoxTrigger&>(*c).serial;
        }
    return serial;
}

// Hears its object's notices. An actor also acts on what it meets, in the step itself: it
// destroys the other object, switches the other's trigger off, or makes a new object with a
// trigger right where it is.
class Listener : public Component {
public:
    int act = 0;  // 0: only listens; 1: destroys; 2: switches off; 3: makes an object
    void OnTriggerEnter2D(GameObject& other) override {
        Heard().push_back({SerialOn(gameObject()), SerialOn(other), !gameObject().destroyed() && !other.destroyed()});
        World& w = Engine::current()->world();
        switch (Acting() ? act : 0) {
            case 1: w.Destroy(other); break;
            case 2:
                if (BoxTrigger* t = other.Get<BoxTrigger>()) t->enabled = false;
                break;
            case 3: {
                GameObject& made = w.CreateObject("made");
                w.Add<Listener>(made);
                w.Add<BoxTrigger>(made).size = {1, 1};
                made.setPosition(gameObject().position());
                w.Awaken(made);
                break;
            }
            default: break;
        }
    }
    static void Reflect(TypeBuilder<Listener>& t) { SKY_FIELDS(t, act); }
};

class Triggers : public ::testing::Test {
protected:
    void SetUp() override {
        Heard().clear();
        Acting() = false;
        RegisterPlatformComponents(registry_);
        registry_.add<Listener>("Listener");
        EngineConfig cfg;
        cfg.contentRoot = SKYHEN_TEST_DATA "/runtime";
        cfg.quiet = true;
        engine_ = std::make_unique<Engine>(cfg, registry_);
        scope_ = std::make_unique<EngineScope>(*engine_);
    }
    void TearDown() override {
        scope_.reset();
        engine_.reset();
    }
    World& world() { return engine_->world(); }
    TriggerSystem& triggers() { return world().triggers(); }
    void Step() { engine_->Frame(1.f / 60.f); }
    std::vector<uint64_t> Pairs() {
        auto got = triggers().currentPairs();
        std::sort(got.begin(), got.end());
        return got;
    }

    Registry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<EngineScope> scope_;
};

// Random boxes of many kinds, moved, switched off and on, deactivated, destroyed and made
// between the steps; at every step the pairs are those of the plain test, and the new ones are
// heard by both sides, one pair after the other in the order of their keys.
TEST_F(Triggers, BroadPhaseFindsThePairsOfThePlainTest) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Layout {
        const char* name;
        float centre;    // positions in centre +- spread, on both axes
        float spread;
        float lattice;   // > 0: positions and sizes on a lattice of this step, so edges touch exactly
        float smallest;  // sizes log-uniform from smallest to largest
        float largest;
    };
    const Layout layouts[] = {
        {"touching edges on a lattice", 0, 12, 0.5f, 0.5f, 4},
        {"every level of the grid, and boxes too big for it", 0, 3000, 0, 0.01f, 9000},
        {"dense small boxes with a few large ones", 0, 20, 0, 0.05f, 300},
        // Past where the finer levels' cells can be counted (their columns are held at the edge
        // of the grid), and where a float is 32 units apart.
        {"far out, beyond the finer levels' cells", 5e8f, 2000, 0, 1, 400},
        {"spread across the whole range of a float", 0, 4e9f, 0, 1, 4e9f},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> unit(0, 1);
        auto place = [&](float v) { return l.lattice > 0 ? std::round(v / l.lattice) * l.lattice : v; };
        auto size = [&] { return place(l.smallest * std::pow(l.largest / l.smallest, unit(rng))); };
        auto position = [&] {
            return Vec3{l.centre + place((unit(rng) * 2 - 1) * l.spread), l.centre + place((unit(rng) * 2 - 1) * l.spread), 0};
        };
        std::vector<GameObject*> objects;
        auto make = [&](int i) {
            GameObject& o = world().CreateObject("t" + std::to_string(i));
            world().Add<Listener>(o);
            world().Add<BoxTrigger>(o).size = {size(), size()};
            o.setPosition(position());
            world().Awaken(o);
            objects.push_back(&o);
        };
        for (int i = 0; i < 400; ++i) make(i);
        // A parent that scales and mirrors its children, two triggers on one object (never a
        // pair with each other), a box with no area, and boxes with infinite or NaN sides.
        GameObject& parent = world().CreateObject("parent");
        parent.transform().localScale = {-2, 0.5f, 1};
        for (int i = 0; i < 6; ++i) {
            GameObject& child = world().CreateObject("child" + std::to_string(i));
            world().Add<BoxTrigger>(child).size = {size(), size()};
            world().SetParent(child, &parent);
            child.setLocalPosition(position() * 0.1f);
        }
        world().Awaken(parent);
        GameObject& twice = world().CreateObject("twice");
        world().Add<BoxTrigger>(twice).size = {3, 3};
        world().Add<BoxTrigger>(twice).size = {1, 8};
        GameObject& flat = world().CreateObject("flat");
        world().Add<BoxTrigger>(flat).size = {0, 0};
        GameObject& endless = world().CreateObject("endless");
        world().Add<BoxTrigger>(endless).size = {kInf, 2};
        GameObject& lost = world().CreateObject("lost");
        world().Add<BoxTrigger>(lost).size = {1, 1};
        lost.setPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
        GameObject& halfLost = world().CreateObject("half lost");  // NaN across, a real height
        world().Add<BoxTrigger>(halfLost).size = {std::numeric_limits<float>::quiet_NaN(), 5};
        for (GameObject* o : {&twice, &flat, &endless, &lost, &halfLost}) world().Awaken(*o);

        std::vector<uint64_t> before;
        for (int frame = 0; frame < 30; ++frame) {
            for (GameObject* o : objects) {
                const float r = unit(rng);
                if (r < 0.02f) o->setPosition(position());  // a jump: far out of order
                else o->TranslateWorld({place((unit(rng) - 0.5f) * l.spread * 0.02f), place((unit(rng) - 0.5f) * l.spread * 0.02f), 0});
                if (r > 0.97f) o->Get<BoxTrigger>()->enabled = !o->Get<BoxTrigger>()->enabled;
                if (r > 0.95f && r <= 0.97f) o->SetActive(!o->activeSelf());
            }
            parent.TranslateWorld({place(l.spread * 0.01f), 0, 0});
            flat.setPosition(position());
            twice.setPosition(position());
            if (frame % 7 == 3) {
                for (size_t i = frame % 5; i < objects.size(); i += 11) world().Destroy(*objects[i]);
                std::erase_if(objects, [](GameObject* o) { return o->destroyed(); });
                for (int i = 0; i < 25; ++i) make(1000 + frame * 100 + i);
            }
            Heard().clear();
            Step();
            const auto now = Pairs();
            ASSERT_EQ(now, triggers().BruteForcePairs()) << "frame " << frame;
            // The new pairs, each heard by both sides (none of these listeners acts), in key order.
            std::vector<uint64_t> fresh;
            std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(fresh));
            std::vector<uint64_t> heard;
            std::vector<uint64_t> sides;
            for (const Notice& n : Heard())
                if (n.self && n.other) sides.push_back(KeyOf(n.self, n.other));
            // Only listeners hear: drop the pairs whose sides carry none (the parent's children,
            // the boxes made above without one).
            std::vector<uint64_t> listened;
            for (uint64_t key : fresh) {
                int sidesHeard = static_cast<int>(std::count(sides.begin(), sides.end(), key));
                EXPECT_LE(sidesHeard, 2);
                if (sidesHeard) listened.push_back(key);
            }
            for (size_t i = 0; i < sides.size(); ++i)
                if (i == 0 || sides[i] != sides[i - 1]) heard.push_back(sides[i]);
            EXPECT_EQ(heard, listened) << "frame " << frame << ": new pairs heard out of key order";
            before = now;
        }
        ASSERT_FALSE(before.empty());
        for (GameObject* o : objects) world().Destroy(*o);
        for (GameObject* o : {&parent, &twice, &flat, &endless, &lost, &halfLost}) world().Destroy(*o);
        Step();
        EXPECT_EQ(triggers().count(), 0);
        EXPECT_TRUE(triggers().currentPairs().empty());
    }
}

// Touching edges count as overlapping, in every direction and at every level; a box that
// only comes within a hair of another does not, nor one with a NaN side; the two sides of one
// object never pair.
TEST_F(Triggers, TouchingEdgesMeetAndTwoTriggersOfOneObjectDoNot) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec2 sizeA, sizeB;
        Vec3 b;  // where b is, a at the origin
        bool meet;
    };
    const Case cases[] = {
        {"side by side", {2, 2}, {2, 2}, {2, 0, 0}, true},
        {"one on top", {2, 2}, {2, 2}, {0, 2, 0}, true},
        {"corner to corner", {2, 2}, {2, 2}, {-2, -2, 0}, true},
        {"a hair apart", {2, 2}, {2, 2}, {2.0001f, 0, 0}, false},
        {"small against large, touching", {0.1f, 0.1f}, {1000, 1000}, {500.05f, 0, 0}, true},
        {"small against large, apart", {0.1f, 0.1f}, {1000, 1000}, {500.1f, 0, 0}, false},
        {"inside a box far too big for the grid", {1, 1}, {20000, 20000}, {9000, -9000, 0}, true},
        {"a box of no size on an edge", {2, 2}, {0, 0}, {1, 0.5f, 0}, true},
        // Nothing is the same place as NaN: such a box meets nothing, not everything.
        {"a box at a NaN place", {2, 2}, {2, 2}, {kNaN, 0, 0}, false},
        {"a box NaN across", {2, 2}, {kNaN, 2}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& a = world().CreateObject("a");
        world().Add<BoxTrigger>(a).size = c.sizeA;
        world().Add<BoxTrigger>(a).size = c.sizeA;  // the same box again on the same object
        GameObject& b = world().CreateObject("b");
        world().Add<BoxTrigger>(b).size = c.sizeB;
        b.setPosition(c.b);
        world().Awaken(a);
        world().Awaken(b);
        Step();
        EXPECT_EQ(Pairs(), triggers().BruteForcePairs());
        EXPECT_EQ(triggers().currentPairs().size(), c.meet ? 2u : 0u);
        world().Destroy(a);
        world().Destroy(b);
        Step();
    }
}

// Which side of a new pair hears first is part of how a recorded run plays: a box that crosses 16
// or more lines of a 4-unit grid (64 units across or more, and some a little less) before a
// smaller one, otherwise the trigger added first (or, after a removal, the one that took the
// removed one's place in the list).
TEST_F(Triggers, WhichSideHearsFirst) {
    struct Case {
        const char* name;
        Vec2 first, second;  // sizes, in the order the objects are made
        bool removeOne;      // a third trigger, made first, goes before the step
        bool secondFirst;
    };
    const Case cases[] = {
        {"two small boxes", {2, 2}, {3, 3}, false, false},
        {"a large box made after a small one", {2, 2}, {64, 1}, false, true},
        {"a tall box made after a small one", {2, 2}, {1, 70}, false, true},
        {"60 across: not large", {2, 2}, {60, 60}, false, false},
        {"two large boxes", {100, 100}, {64, 64}, false, false},
        {"the second takes the removed one's place", {2, 2}, {3, 3}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* gone = nullptr;
        if (c.removeOne) {
            gone = &world().CreateObject("gone");
            world().Add<BoxTrigger>(*gone).size = {1, 1};
            gone->setPosition({500, 500, 0});
            world().Awaken(*gone);
        }
        GameObject* made[2];
        for (int i = 0; i < 2; ++i) {
            made[i] = &world().CreateObject(i ? "second" : "first");
            world().Add<Listener>(*made[i]);
            world().Add<BoxTrigger>(*made[i]).size = i ? c.second : c.first;
            made[i]->setPosition({i ? 300.f : 0.f, 0, 0});  // apart until the step that matters
            world().Awaken(*made[i]);
        }
        if (gone) {
            world().Destroy(*gone);
            Step();
        }
        Heard().clear();
        for (GameObject* o : made) o->setPosition({0.5f, 0.5f, 0});
        Step();
        ASSERT_EQ(Heard().size(), 2u);
        const uint32_t hearer = Heard()[0].self;
        EXPECT_EQ(hearer, SerialOn(*made[c.secondFirst ? 1 : 0]));
        for (GameObject* o : made) world().Destroy(*o);
        Step();
    }
}

// Objects made, destroyed and switched off by the handlers of the step itself: no one hears of
// a side already destroyed, and the next step has the pairs of the plain test again, the objects
// made during the step among them.
TEST_F(Triggers, ObjectsMadeAndDestroyedInTheStepItself) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-15, 15), step(-0.3f, 0.3f);
    for (int i = 0; i < 200; ++i) {
        GameObject& o = world().CreateObject("o" + std::to_string(i));
        world().Add<Listener>(o).act = i % 4;
        world().Add<BoxTrigger>(o).size = {2, 2};
        o.setPosition({pos(rng), pos(rng), 0});
        world().Awaken(o);
    }
    int madeMet = 0, heard = 0;
    for (int frame = 0; frame < 12; ++frame) {
        world().ForEachObject([&](GameObject& o) { o.TranslateWorld({step(rng), step(rng), 0}); });
        Heard().clear();
        Acting() = true;
        Step();
        heard += static_cast<int>(Heard().size());
        for (const Notice& n : Heard()) EXPECT_TRUE(n.bothThere) << "frame " << frame;
        // Whatever the handlers did, the next step's pairs are the plain test's.
        Acting() = false;
        Step();
        EXPECT_EQ(Pairs(), triggers().BruteForcePairs()) << "frame " << frame;
        std::set<uint32_t> made;
        world().ForEachObject([&](GameObject& o) {
            if (o.name() == "made") made.insert(SerialOn(o));
        });
        for (uint64_t key : triggers().currentPairs())
            madeMet += made.count(static_cast<uint32_t>(key >> 32)) || made.count(static_cast<uint32_t>(key));
    }
    EXPECT_GT(heard, 0);
    EXPECT_GT(madeMet, 0);  // the objects made in a step are in the next one's pairs
}

}  // namespace
