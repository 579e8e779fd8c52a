// The runtime: frame order, handles, time, routines, triggers, loading and survivors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/assert.h"
#include "platform/core/engine.h"
#include "platform/core/trigger_system.h"
#include "platform/core/world.h"
#include "platform/core/loader.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

using namespace sky;

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public Component {
public:
    std::string label;
    int count = 0;
    ObjectRef target;
    Ref<Probe> probe;
    TemplateRef spawn;
    int pokes = 0;
    int enters = 0;
    std::string lastOther;
    bool spawnOnUpdate = false;

    void Awake() override { Log().push_back("awake " + label); }
    void Start() override { Log().push_back("start " + label); }
    void Update() override {
        Log().push_back("update " + label);
        if (spawnOnUpdate) {
            spawnOnUpdate = false;
            Scenes::Instantiate(spawn);
        }
    }
    void LateUpdate() override { Log().push_back("late " + label); }
    void OnTriggerEnter2D(GameObject& other) override {
        ++enters;
        lastOther = other.name();
    }
    void Poke() { ++pokes; }

    static void Reflect(TypeBuilder<Probe>& t) {
        SKY_FIELDS(t, label, count, target, probe, spawn);
        SKY_OPS(t, Poke);
    }
};

class Single : public Component {
public:
    static inline const SingleInstance<Single> instance;
    std::string label;
    void Awake() override { instance.Claim(*this); }
    static void Reflect(TypeBuilder<Single>& t) { SKY_FIELDS(t, label); }
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        RegisterPlatformComponents(registry_);
        registry_.add<Probe>("Probe");
        registry_.add<Single>("Single");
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

    bool Load(const std::string& name, std::string* error = nullptr) {
        LoadError err;
        bool ok = engine_->LoadSceneFile(std::string(SKYHEN_TEST_DATA) + "/runtime/scenes/" + name + ".json", 0, &err);
        if (error) *error = err.message;
        return ok;
    }
    void Step(int frames = 1) { for (int i = 0; i < frames; ++i) engine_->Frame(1.f / 60.f); }
    GameObject* Find(const std::string& n) { return engine_->world().FindPath(n).get(); }
    Probe* ProbeOn(const std::string& n) { return Find(n) ? Find(n)->Get<Probe>() : nullptr; }

    Registry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<EngineScope> scope_;
};

// The game's own sine and cosine are a float's precision of the true values (the C library's
// in double, rounded), over the angles the game turns through and far beyond.
TEST(Maths, SinAndCosAreTrueToAFloat) {
    auto ulps = [](float a, float b) {
        int32_t ia, ib;
        std::memcpy(&ia, &a, 4);
        std::memcpy(&ib, &b, 4);
        return std::abs(static_cast<int64_t>(ia) - ib);
    };
    int64_t worst = 0;
    for (float x = -2000.f; x <= 2000.f; x += 0.0137f) {
        worst = std::max(worst, ulps(Sin(x), static_cast<float>(std::sin(static_cast<double>(x)))));
        worst = std::max(worst, ulps(Cos(x), static_cast<float>(std::cos(static_cast<double>(x)))));
    }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(Sin(0.f), 0.f);
    EXPECT_EQ(Cos(0.f), 1.f);
    EXPECT_EQ(Sin(-0.5f), -Sin(0.5f));
    EXPECT_TRUE(std::isnan(Sin(INFINITY)));
    EXPECT_TRUE(std::isnan(Cos(NAN)));
}

TEST_F(RuntimeTest, FrameOrderAndInactiveObjects) {
    ASSERT_TRUE(Load("order"));
    // Creation steps at load; the inactive object gets none until it is shown.
    EXPECT_EQ(Log(), (std::vector<std::string>{"awake a", "awake b"}));
    Log().clear();
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start a", "start b", "update a", "update b", "late a", "late b"}));
    Log().clear();
    Find("Hidden")->SetActive(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"awake h"}));
    Log().clear();
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start h", "update a", "update b", "update h", "late a", "late b",
                                               "late h"}));
    Log().clear();
    Find("A")->SetActive(false);
    Step();
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "update a"), 0);
}

TEST_F(RuntimeTest, ObjectsMadeDuringUpdateStartBeforeTheirFirstUpdate) {
    ASSERT_TRUE(Load("refs"));
    Step();
    Probe* h = ProbeOn("Holder");
    h->spawnOnUpdate = true;
    Log().clear();
    Step();
    // The copy wakes when made, but gets no update in the frame that made it.
    EXPECT_NE(std::find(Log().begin(), Log().end(), "awake spark"), Log().end());
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "update spark"), 0);
    Log().clear();
    Step();
    auto starts = std::find(Log().begin(), Log().end(), "start spark");
    auto updates = std::find(Log().begin(), Log().end(), "update spark");
    ASSERT_NE(starts, Log().end());
    EXPECT_LT(starts - Log().begin(), updates - Log().begin());
}

TEST_F(RuntimeTest, DestroyedHandleReadsEmptyInTheSameFrame) {
    ASSERT_TRUE(Load("refs"));
    Probe* h = ProbeOn("Holder");
    ASSERT_TRUE(h->probe);
    ObjectRef other = h->probe.object();
    Objects::Destroy(other);
    EXPECT_FALSE(other);
    EXPECT_FALSE(h->probe);
    EXPECT_FALSE(engine_->world().FindByName("Other"));
    Step();
    // The slot is reused by a new object; the old handle stays empty.
    GameObject& fresh = engine_->world().CreateObject("Fresh");
    EXPECT_FALSE(other);
    EXPECT_TRUE(fresh.ref());
}

TEST_F(RuntimeTest, TimeScaleZeroStopsScaledTimeAndRoutinesButNotRealTime) {
    ASSERT_TRUE(Load("order"));
    Probe* a = ProbeOn("A");
    int seconds = 0, frames = 0;
    auto waitSeconds = [&]() -> Routine {
        co_await WaitForSeconds{0.5f};
        ++seconds;
    };
    auto everyFrame = [&]() -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++frames;
        }
    };
    a->StartCoroutine(waitSeconds());
    a->StartCoroutine(everyFrame());
    Step(10);
    EXPECT_EQ(frames, 10);
    Time::setTimeScale(0);
    float real0 = Time::realtimeSinceStartup();
    Step(60);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(Time::deltaTime(), 0.f);
    EXPECT_NEAR(Time::realtimeSinceStartup() - real0, 1.0f, 1e-4);
    EXPECT_EQ(frames, 70);  // waiting one frame does not depend on the time scale
    Time::setTimeScale(1);
    Step(19);  // 10 + 19 frames of scaled time = 0.483 s: not yet
    EXPECT_EQ(seconds, 0);
    Step(2);
    EXPECT_EQ(seconds, 1);
    // A routine stops with its object.
    int before = frames;
    a->gameObject().SetActive(false);
    Step(3);
    EXPECT_EQ(frames, before);
}

TEST_F(RuntimeTest, TriggerPairsReportedOncePerOverlap) {
    World& w = engine_->world();
    GameObject& a = w.CreateObject("a");
    auto& pa = w.Add<Probe>(a);
    auto& ta = w.Add<BoxTrigger>(a);
    GameObject& b = w.CreateObject("b");
    auto& pb = w.Add<Probe>(b);
    w.Add<BoxTrigger>(b);
    b.setPosition({5, 0, 0});
    w.Awaken(a);
    w.Awaken(b);
    Step();
    EXPECT_EQ(pa.enters, 0);
    b.setPosition({0.5f, 0, 0});
    Step(3);
    EXPECT_EQ(pa.enters, 1);
    EXPECT_EQ(pb.enters, 1);
    EXPECT_EQ(pa.lastOther, "b");
    b.setPosition({5, 0, 0});
    Step();
    b.setPosition({0, 0, 0});
    Step();
    EXPECT_EQ(pa.enters, 2);  // again after separating
    ta.enabled = false;
    Step();
    b.setPosition({0.2f, 0, 0});
    Step(2);
    EXPECT_EQ(pa.enters, 2);  // never while disabled
    ta.enabled = true;
    Step();
    EXPECT_EQ(pa.enters, 3);  // re-enabled while overlapping: a new overlap
    // Paused physics reports nothing.
    b.setPosition({5, 0, 0});
    Step();
    Time::setTimeScale(0);
    b.setPosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(pa.enters, 3);
    Time::setTimeScale(1);
    Step();
    EXPECT_EQ(pa.enters, 4);
}

TEST_F(RuntimeTest, BroadPhaseAgreesWithBruteForce) {
    World& w = engine_->world();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 50), size(0.2f, 6);
    std::vector<GameObject*> objs;
    for (int i = 0; i < 300; ++i) {
        GameObject& o = w.CreateObject("t" + std::to_string(i));
        auto& t = w.Add<BoxTrigger>(o);
        t.size = {size(rng), size(rng)};
        o.setPosition({pos(rng), pos(rng), 0});
        if (i % 7 == 0) t.enabled = false;
        w.Awaken(o);
        objs.push_back(&o);
    }
    for (int frame = 0; frame < 20; ++frame) {
        for (auto* o : objs) o->TranslateWorld({pos(rng) * 0.05f, pos(rng) * 0.05f, 0});
        if (frame == 10) objs[3]->SetActive(false);
        Step();
        auto expect = w.triggers().BruteForcePairs();
        auto got = w.triggers().currentPairs();
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, expect) << "frame " << frame;
    }
}

// The same agreement where the grid is hashed (boxes spread far apart, or clusters far from
// each other), with boxes too big for the grid, two triggers on one object, and triggers
// removed part-way so the flat list is reordered.
TEST_F(RuntimeTest, BroadPhaseAgreesWithBruteForceSpreadOutAndAfterRemovals) {
    struct Layout {
        const char* name;
        float spread;      // boxes placed in +-spread around each cluster centre
        float clusterGap;  // 0: one cluster at the origin
        float largeShare;  // the share of boxes far bigger than a cell
    };
    const Layout layouts[] = {
        {"sparse, a few large boxes", 1500, 0, 0.05f},
        {"two far clusters", 30, 60000, 0},
        {"clusters with large boxes", 40, 9000, 0.1f},
        {"dense with large boxes", 60, 0, 0.2f},
    };
    World& w = engine_->world();
    for (const Layout& l : layouts) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-l.spread, l.spread), size(0.2f, 6), unit(0, 1);
        std::vector<GameObject*> objs;
        for (int i = 0; i < 400; ++i) {
            GameObject& o = w.CreateObject("t" + std::to_string(i));
            auto& t = w.Add<BoxTrigger>(o);
            bool large = unit(rng) < l.largeShare;
            t.size = large ? Vec2{size(rng) * 30, size(rng) * 30} : Vec2{size(rng), size(rng)};
            if (i % 9 == 0) w.Add<BoxTrigger>(o).size = {2, 2};
            float centre = l.clusterGap == 0 ? 0 : (i % 2 ? l.clusterGap : -l.clusterGap);
            o.setPosition({centre + pos(rng), pos(rng), 0});
            w.Awaken(o);
            objs.push_back(&o);
        }
        for (int frame = 0; frame < 12; ++frame) {
            for (auto* o : objs) o->TranslateWorld({unit(rng) - 0.5f, unit(rng) - 0.5f, 0});
            if (frame == 4)
                for (size_t i = 0; i < objs.size(); i += 5) w.Destroy(*objs[i]);
            if (frame == 4) std::erase_if(objs, [&](GameObject* o) { return o->destroyed(); });
            Step();
            auto expect = w.triggers().BruteForcePairs();
            auto got = w.triggers().currentPairs();
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, expect) << l.name << ", frame " << frame;
            ASSERT_FALSE(expect.empty()) << l.name;
        }
        for (auto* o : objs) w.Destroy(*o);
        Step();
        EXPECT_EQ(w.triggers().count(), 0) << l.name;
    }
}

TEST_F(RuntimeTest, SolidBoxStopsTheBody) {
    World& w = engine_->world();
    GameObject& floor = w.CreateObject("floor");
    w.Add<SolidBox>(floor).size = {100, 2};
    floor.setPosition({0, -10, 0});
    GameObject& body = w.CreateObject("body");
    auto& rb = w.Add<Rigidbody2D>(body);
    rb.colliderSize = {1, 1};
    rb.gravityScale = 10;
    w.Awaken(floor);
    w.Awaken(body);
    Step(120);
    EXPECT_NEAR(body.position().y, -8.5f, 1e-3);  // resting on the floor's top (-9) by half its size
    EXPECT_EQ(rb.velocity.y, 0.f);
}

TEST_F(RuntimeTest, ReferencesTemplatesOverridesAndBindings) {
    std::string err;
    ASSERT_TRUE(Load("refs", &err)) << err;
    Probe* h = ProbeOn("Holder");
    EXPECT_EQ(h->label, "overridden");
    ASSERT_TRUE(h->target);
    EXPECT_EQ(h->target->name(), "Label");
    EXPECT_EQ(h->probe->label, "o");
    EXPECT_TRUE(h->spawn);
    // A copy placed by the scene, with its own field overrides, resolving its own children.
    Probe* copy = ProbeOn("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->label, "copied");
    EXPECT_EQ(copy->target->name(), "Core");
    EXPECT_EQ(copy->target->parent().get(), &copy->gameObject());
    EXPECT_EQ(Find("Copy")->tag(), "Effect");
    EXPECT_EQ(Find("Copy")->position(), Vec3(5, 0, 0));
    // A copy made at run time, at a given place.
    ObjectRef made = Scenes::Instantiate(h->spawn, {7, 1, 0});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->position(), Vec3(7, 1, 0));
    EXPECT_EQ(made->Get<Probe>()->target.get(), made->FindChild("Core"));
    // "parent" hangs an object of one file under an object of another; buttons call by name.
    GameObject* button = Find("Canvas/Button");
    ASSERT_NE(button, nullptr);
    engine_->PressButton(*button);
    engine_->ReleaseButton(*button);
    EXPECT_EQ(h->pokes, 1);
    EXPECT_EQ(CallOperation("Holder/Probe.Poke"), "");
    EXPECT_EQ(h->pokes, 2);
    EXPECT_NE(CallOperation("Holder/Probe.Nope"), "");
}

// The keys a type lists are its members' names, inherited ones included, in the order listed.
class ListedBase : public Component {
public:
    int speed = 0;
    void Stop() {}
};
class Listed : public ListedBase {
public:
    float Movespeed2 = 0;
    std::vector<ObjectRef> Targets;
    std::string label;
    void Go(float) {}
    void ShowIn() {}
    static void Reflect(TypeBuilder<Listed>& t) {
        SKY_FIELDS(t, Movespeed2, speed, Targets);
        SKY_OPS(t, Go, Stop);
        SKY_FIELDS(t, label);
        t.op("Show", &Listed::ShowIn);
    }
};

TEST(Reflection, ListedMembersAreTheKeysInTheOrderListed) {
    Registry r;
    const TypeInfo& info = r.add<Listed>("Listed");
    std::vector<std::string> fields, ops;
    for (auto& f : info.fields) fields.push_back(f.name + ":" + f.typeName);
    for (auto& o : info.ops) ops.push_back(o.name + "/" + std::to_string(o.arity));
    EXPECT_EQ(fields, (std::vector<std::string>{"Movespeed2:float", "speed:int", "Targets:list", "label:string"}));
    EXPECT_EQ(ops, (std::vector<std::string>{"Go/1", "Stop/0", "Show/0"}));
}

// One field of every kind a scene can set, and operations taking an argument.
class Kinds : public Component {
public:
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Vec2 v2;
    Vec3 v3;
    Color c;
    ObjectRef o;
    Ref<Text> label;
    TemplateRef tpl;
    std::vector<int> list;
    std::map<std::string, std::string> names;
    float got = 0;
    TemplateRef gotTemplate;
    void Take(float x) { got = x; }
    void TakeTemplate(TemplateRef t) { gotTemplate = t; }
    static void Reflect(TypeBuilder<Kinds>& t) {
        SKY_FIELDS(t, b, i, f, s, v2, v3, c, o, label, tpl, list, names);
        SKY_OPS(t, Take, TakeTemplate);
    }
};

TEST_F(RuntimeTest, EachKindOfFieldReadsItsValuesAndSaysWhatIsWrongWithOthers) {
    const TypeInfo& info = registry_.add<Kinds>("Kinds");
    // Names resolve against the scene: "Shown" carries a text, "Plain" nothing; "Spark" is a template.
    ASSERT_TRUE(Load("refs"));
    TemplateRef spark = ProbeOn("Holder")->spawn;
    ASSERT_EQ(spark.name, "Spark");
    GameObject& shown = engine_->world().CreateObject("Shown");
    engine_->world().AddComponent(shown, std::make_unique<Text>(), registry_.find("Text"));
    shown.Get<Text>()->text = "hello";
    engine_->world().CreateObject("Plain");
    struct Scene : LoadContext {
        World& w;
        TemplateRef spark;
        Scene(World& w_, TemplateRef s) : w(w_), spark(std::move(s)) {}
        ObjectRef ResolveObject(std::string_view path) override { return w.FindPath(path); }
        TemplateRef ResolveTemplate(const std::string& name, std::string& error) override {
            if (name == spark.name) return spark;
            error = "no template named '" + name + "'";
            return {};
        }
    } scene(engine_->world(), spark);
    struct Case {
        const char* field;
        const char* value;
        const char* error;  // empty: the value is taken and dumps as `value`
    } cases[] = {
        {"b", "true", ""},
        {"b", "1", "expected true or false, got 1"},
        {"i", "7", ""},
        {"i", "3.5", "expected a whole number, got 3.5"},
        {"f", "2.5", ""},
        {"f", "\"x\"", "expected a number, got \"x\""},
        {"s", "\"text\"", ""},
        {"s", "[1]", "expected a string, got a list"},
        {"v2", "[1.0,2.0]", ""},
        {"v2", "[1,\"y\"]", "expected [x, y], got a list"},
        {"v3", "[1.0,2.0,3.0]", ""},
        {"v3", "{}", "expected [x, y, z], got an object"},
        {"c", "[0.5,0.5,0.5,1.0]", ""},
        {"c", "\"#zz0000\"", "expected a colour [r, g, b, a] or \"#rrggbb\", got \"#zz0000\""},
        {"o", "{\"active\":true,\"name\":\"Plain\"}", ""},
        {"o", "\"Ghost\"", "no object named 'Ghost'"},
        {"label", "\"hello\"", ""},
        {"label", "\"Plain\"", "object 'Plain' has no component of the required type"},
        {"tpl", "\"Spark\"", ""},
        {"tpl", "3", "expected a template name, got 3"},
        {"tpl", "\"Nope\"", "no template named 'Nope'"},
        {"list", "[1,2,3]", ""},
        {"list", "[1,\"two\"]", "item 1: expected a whole number, got \"two\""},
        {"list", "5", "expected a list, got 5"},
        {"names", "{\"a\":\"b\"}", ""},
        {"names", "{\"a\":1}", "entry 'a': expected a string"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.field) + " = " + k.value);
        Kinds kinds;
        const FieldInfo* f = info.field(k.field);
        ASSERT_NE(f, nullptr);
        // Objects and labels are set by name, and dump as what they show.
        std::string text = k.value;
        if (std::string(k.field) == "o" && !*k.error) text = "\"Plain\"";
        if (std::string(k.field) == "label" && !*k.error) text = "\"Shown\"";
        Json before = f->get(kinds);
        EXPECT_EQ(f->set(kinds, Json::parse(text), scene), k.error);
        if (*k.error) EXPECT_EQ(f->get(kinds), before) << "a refused value leaves the field as it was";
        else EXPECT_EQ(f->get(kinds).dump(), k.value);
    }
    // An operation's argument comes alone or as the first of a list; templates cannot be passed.
    Kinds kinds;
    EXPECT_EQ(info.op("Take")->call(kinds, Json::parse("[4.5]")), "");
    EXPECT_EQ(kinds.got, 4.5f);
    EXPECT_EQ(info.op("Take")->call(kinds, Json(2.f)), "");
    EXPECT_EQ(kinds.got, 2.f);
    EXPECT_EQ(info.op("Take")->call(kinds, Json("x")), "expected a number, got \"x\"");
    EXPECT_EQ(info.op("TakeTemplate")->call(kinds, Json("Spark")), "templates cannot be passed to operations");
}

TEST_F(RuntimeTest, BrokenScenesNameFileObjectAndField) {
    struct Case {
        const char* file;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"err_unknown_type", {"err_unknown_type.json", "'X'", "unknown component type 'Nope'"}},
        {"err_unknown_field", {"err_unknown_field.json", "'X'", "Probe.colour", "no such field"}},
        {"err_wrong_type", {"'X'", "Probe.count", "expected a whole number"}},
        {"err_missing_ref", {"'X'", "Probe.target", "no object named 'Ghost'"}},
        {"err_wrong_component", {"'X'", "Probe.probe", "'Y' has no component"}},
        {"err_bad_binding", {"'X'", "Button.onClick", "no operation 'Nothing'"}},
        {"err_bad_template", {"BadField.json", "Probe.nosuch", "no such field"}},
        {"err_syntax", {"err_syntax.json:3", "not valid JSON"}},
        {"err_number", {"err_number.json", "not valid JSON", "number overflow"}},
        {"no_such_file", {"no_such_file.json", "cannot be read"}},
    };
    ASSERT_TRUE(Load("order"));
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(Load(c.file, &err)) << c.file;
        for (auto& w : c.words) EXPECT_NE(err.find(w), std::string::npos) << c.file << ": " << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
        // Nothing of the broken file stays, and the scene that was loaded is still there.
        Step();
        EXPECT_FALSE(engine_->world().FindByName("X")) << c.file;
        EXPECT_TRUE(engine_->world().FindByName("A")) << c.file;
    }
}

TEST_F(RuntimeTest, SurvivorsOutliveSceneLoadsAndSecondCopiesRemoveThemselves) {
    ASSERT_TRUE(Load("single"));
    Step();
    ObjectRef keeper = engine_->world().FindByName("Keeper");
    ObjectRef plain = engine_->world().FindByName("Plain");
    ASSERT_TRUE(Load("single"));
    Step();
    EXPECT_TRUE(keeper);   // the first copy survives
    EXPECT_FALSE(plain);   // ordinary objects go with their scene
    int keepers = 0;
    engine_->world().ForEachObject([&](GameObject& o) { keepers += o.name() == "Keeper"; });
    EXPECT_EQ(keepers, 1);  // the newcomer removed itself
    EXPECT_EQ(Single::instance.get(), keeper->Get<Single>());
    EXPECT_TRUE(engine_->world().FindByName("Plain"));
    Objects::Destroy(keeper);
    EXPECT_FALSE(Single::instance) << "a destroyed instance counts as absent";
    ASSERT_TRUE(Load("single"));
    Step();
    ASSERT_TRUE(Single::instance);
    EXPECT_EQ(Single::instance->gameObject().name(), "Keeper") << "the next copy takes its place";
}

// A second engine beside the first: another session, with nothing of the first in it.
class TwoEnginesTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        EngineConfig cfg;
        cfg.contentRoot = SKYHEN_TEST_DATA "/runtime";
        cfg.quiet = true;
        other_ = std::make_unique<Engine>(cfg, registry_);
    }
    void TearDown() override {
        other_.reset();
        RuntimeTest::TearDown();
    }
    bool LoadOther(const std::string& name) {
        EngineScope in(*other_);
        return other_->LoadSceneFile(std::string(SKYHEN_TEST_DATA) + "/runtime/scenes/" + name + ".json", 0);
    }
    std::unique_ptr<Engine> other_;
};

TEST_F(TwoEnginesTest, HandlesReadOnlyInTheEngineThatMadeThem) {
    ASSERT_TRUE(Load("order"));
    ASSERT_TRUE(LoadOther("order"));
    const ObjectRef b = engine_->world().FindByName("B");
    const Ref<Probe> probe = b->GetRef<Probe>();
    std::string error;
    const TemplateRef spark = engine_->loader().LoadTemplate("Spark", error);
    ASSERT_TRUE(spark) << error;
    ASSERT_NE(engine_->id(), other_->id());

    EngineScope in(*other_);
    // The other world has an object in the same slot, so an index alone would name it.
    const ObjectId same{b.id().index, b.id().generation, other_->id()};
    ASSERT_NE(other_->world().Get(same), nullptr);
    if constexpr (kAssertsEnabled) {
        EXPECT_DEATH(b.get(), "an object handle from another engine");
        EXPECT_DEATH(static_cast<void>(probe.get()), "an object handle from another engine");
        EXPECT_DEATH(static_cast<void>(static_cast<bool>(spark)), "a template handle from another engine");
        EXPECT_DEATH(other_->loader().Instantiate(spark, nullptr, {}), "a template handle from another engine");
    } else {
        EXPECT_EQ(b.get(), nullptr);
        EXPECT_EQ(probe.get(), nullptr);
        EXPECT_FALSE(spark);
        EXPECT_FALSE(other_->loader().Instantiate(spark, nullptr, {}));
        EXPECT_FALSE(Scenes::Instantiate(spark));
    }
}

TEST_F(TwoEnginesTest, EachKeepsItsOwnSurvivorsTemplatesStepAndNumbers) {
    ASSERT_TRUE(Load("single"));
    ASSERT_TRUE(LoadOther("single"));
    Step();
    Single* mine = Single::instance.get();
    ASSERT_NE(mine, nullptr);
    {
        EngineScope in(*other_);
        other_->Frame(1.f / 60.f);
        // The other engine's Keeper is its own survivor: it did not give way to this one's.
        ASSERT_TRUE(Single::instance);
        EXPECT_NE(Single::instance.get(), mine);
        EXPECT_EQ(&Single::instance->gameObject(), other_->world().FindByName("Keeper").get());
        Physics::setFixedDeltaTime(1.f / 30.f);
        EXPECT_FLOAT_EQ(Physics::fixedDeltaTime(), 1.f / 30.f);
    }
    EXPECT_EQ(Single::instance.get(), mine);
    EXPECT_FLOAT_EQ(Physics::fixedDeltaTime(), 1.f / 60.f) << "the physics step is each engine's own";

    // Each engine reads the templates it copies for itself.
    std::string error;
    const TemplateRef here = engine_->loader().LoadTemplate("Spark", error);
    const TemplateRef there = other_->loader().LoadTemplate("Spark", error);
    ASSERT_TRUE(here.data && there.data) << error;
    EXPECT_NE(here.data, there.data);
    EXPECT_TRUE(Scenes::Instantiate(here));

    // Two engines of one seed draw the same numbers, each from its own generator.
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(Random::Range(0, 1000));
    EngineScope in(*other_);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Random::Range(0, 1000), drawn[i]);
}

TEST_F(RuntimeTest, SceneChangeAtTheEndOfTheFrame) {
    ASSERT_TRUE(Load("order"));
    Step();
    engine_->LoadSceneAtFrameEnd(9);  // not a scene: logged, the old scene stays
    Step();
    EXPECT_TRUE(engine_->world().FindByName("A"));
}

TEST_F(RuntimeTest, LookupsByNameAndTypeFindTheFirstInCreationOrder) {
    World& w = engine_->world();
    GameObject& first = w.CreateObject("x");
    GameObject& renamed = w.CreateObject("y");
    GameObject& third = w.CreateObject("x");
    w.Add<Probe>(renamed);
    w.Add<Probe>(third);
    EXPECT_EQ(w.FindByName("x").get(), &first);
    renamed.setName("x");  // takes its place by creation order, ahead of the third
    first.setName("w");
    EXPECT_EQ(w.FindByName("x").get(), &renamed);
    EXPECT_EQ(w.FindByName("w").get(), &first);
    EXPECT_EQ(w.FindByName("y").get(), nullptr);
    EXPECT_EQ(w.FindWithComponent("Probe").get(), &renamed);
    Objects::Destroy(&renamed);  // absent at once, before the end of the frame
    EXPECT_EQ(w.FindByName("x").get(), &third);
    EXPECT_EQ(w.FindWithComponent("Probe").get(), &third);
    Step();
    EXPECT_EQ(w.FindByName("x").get(), &third);
    GameObject& parent = w.CreateObject("p");
    w.SetParent(third, &parent);
    EXPECT_EQ(w.FindPath("p/x").get(), &third);
    Objects::Destroy(&parent);
    Step();
    EXPECT_EQ(w.FindByName("x").get(), nullptr);
    EXPECT_EQ(w.FindWithComponent("Probe").get(), nullptr);
}

// A button's binding is worked out once, yet calls what its text names at the moment of the
// press: the first object of that name, and a new text once it changes.
TEST_F(RuntimeTest, ButtonBindingsFollowTheObjectOfTheNameAndTheirText) {
    World& w = engine_->world();
    auto target = [&](const char* name) -> Probe& {
        GameObject& o = w.CreateObject(name);
        Probe& p = w.Add<Probe>(o);
        w.Awaken(o);
        return p;
    };
    Probe& a = target("Target");
    GameObject& b = w.CreateObject("Button");
    auto& button = w.Add<Button>(b);
    button.onClick = "Target/Probe.Poke";
    w.Awaken(b);
    auto click = [&] {
        engine_->PressButton(b);
        engine_->ReleaseButton(b);
    };
    click();
    EXPECT_EQ(a.pokes, 1);
    Probe& later = target("Target");
    click();
    EXPECT_EQ(a.pokes, 2) << "the older object of the name";
    Objects::Destroy(a.object());
    click();
    EXPECT_EQ(later.pokes, 1) << "the one left once the first is gone";
    Probe& other = target("Other");
    button.onClick = "Other/Probe.Poke";
    click();
    EXPECT_EQ(other.pokes, 1);
    EXPECT_EQ(later.pokes, 1);
}

// ---- programmer mistakes ---------------------------------------------------------------------
// A build with assertions stops at each with its message; a Release build takes the safe path.

// Starts a frame from inside its own Update, once.
class Reenter : public Component {
public:
    int updates = 0;
    void Update() override {
        if (++updates == 1) Engine::current()->Frame(1.f / 60.f);
    }
    static void Reflect(TypeBuilder<Reenter>&) {}
};

TEST_F(RuntimeTest, ProgrammerMistakesStopWithAMessageOrTakeTheSafePath) {
    // A second type under a name the registry already has.
    if constexpr (kAssertsEnabled) {
        EXPECT_DEATH(registry_.add<Single>("Probe"), "two component types registered under one name");
    } else {
        registry_.add<Single>("Probe");
        EXPECT_EQ(registry_.find("Probe")->cppType, std::type_index(typeid(Probe)));
    }

    // A handle of this engine that its world never gave out.
    const ObjectRef stranger(ObjectId{1u << 20, 1, engine_->id()});
    if constexpr (kAssertsEnabled) {
        EXPECT_DEATH(stranger.get(), "an object handle this world never gave out");
    } else {
        EXPECT_EQ(stranger.get(), nullptr);
    }

    // A frame started inside a frame.
    World& w = engine_->world();
    GameObject& o = w.CreateObject("again");
    auto& again = w.Add<Reenter>(o);
    w.Awaken(o);
    if constexpr (kAssertsEnabled) {
        EXPECT_DEATH(Step(), "a frame started inside a frame");
    } else {
        Step();
        EXPECT_EQ(engine_->frameCount(), 1);
        EXPECT_EQ(again.updates, 1);
    }

    // The engine driven with no scope of its own open.
    scope_.reset();
    if constexpr (kAssertsEnabled) {
        EXPECT_DEATH(engine_->Frame(1.f / 60.f), "the engine is used outside its EngineScope");
    } else {
        const long before = engine_->frameCount();
        engine_->Frame(1.f / 60.f);
        EXPECT_EQ(engine_->frameCount(), before + 1);
        EXPECT_EQ(Engine::current(), nullptr);
    }
}

}  // namespace
