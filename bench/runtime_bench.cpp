// Runtime costs: the trigger broad phase, a whole frame of a busy scene, settings writes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <vector>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/settings_store.h"
#include "platform/core/trigger_system.h"
#include "platform/core/world.h"
#include "platform/physics.h"
#include "platform/reflect.h"

// Counts heap allocations so a steady frame can be shown to make none. The replaced global
// new and delete pair malloc with free on purpose, which g++ cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace sky;

// A component with a little work per frame, like a mover.
class Drifter : public Component {
public:
    float speed = 1;
    void Update() override {
        GameObject& o = gameObject();
        o.TranslateWorld({-speed * Time::deltaTime(), 0, 0});
        if (o.position().x < -50) o.TranslateWorld({100, 0, 0});
    }
    static void Reflect(TypeBuilder<Drifter>& t) { SKY_FIELDS(t, speed); }
};

struct Rig {
    Registry registry;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<EngineScope> scope;
    Rig() {
        RegisterPlatformComponents(registry);
        registry.add<Drifter>("Drifter");
        EngineConfig cfg;
        cfg.contentRoot = SKYHEN_SOURCE_DIR;
        cfg.quiet = true;
        engine = std::make_unique<Engine>(cfg, registry);
        scope = std::make_unique<EngineScope>(*engine);
    }
    // `movers` objects with a Drifter, `triggers` of them also carrying a box trigger.
    void Populate(int movers, int triggers, float spread) {
        World& w = engine->world();
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> pos(-spread, spread), sp(0.5f, 4);
        for (int i = 0; i < movers; ++i) {
            GameObject& o = w.CreateObject("m");
            w.Add<Drifter>(o).speed = sp(rng);
            if (i < triggers) w.Add<BoxTrigger>(o).size = {1.5f, 1.5f};
            o.setPosition({pos(rng), pos(rng) * 0.3f, 0});
            w.Awaken(o);
        }
    }
};

void BM_TriggerBroadPhase(benchmark::State& state) {
    Rig rig;
    int n = static_cast<int>(state.range(0));
    // Density stays the same as the count grows: the area grows with it. No frame is run
    // first: the movers that wrap round would gather near the origin, more of them the wider
    // the area, and the pairs would grow faster than the count.
    rig.Populate(n, n, std::sqrt(static_cast<float>(n)) * 6);
    rig.engine->world().triggers().Step();
    for (auto _ : state) rig.engine->world().triggers().Step();
    state.SetComplexityN(n);
    state.counters["pairs"] = static_cast<double>(rig.engine->world().triggers().currentPairs().size());
}
BENCHMARK(BM_TriggerBroadPhase)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

// The same boxes moving between the steps, as they do in play: each drifts left at its own
// speed and wraps round its area, and one in a hundred jumps somewhere new each step (a hazard
// made or moved back to the right). Only the steps are timed.
void BM_TriggerBroadPhaseMoving(benchmark::State& state) {
    Rig rig;
    const int n = static_cast<int>(state.range(0));
    const float spread = std::sqrt(static_cast<float>(n)) * 6;
    rig.Populate(n, n, spread);
    std::vector<GameObject*> objects;
    rig.engine->world().ForEachObject([&](GameObject& o) { objects.push_back(&o); });
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-spread, spread), unit(0, 1);
    TriggerSystem& triggers = rig.engine->world().triggers();
    triggers.Step();
    for (auto _ : state) {
        state.PauseTiming();
        for (GameObject* o : objects) {
            if (unit(rng) < 0.01f) {
                o->setPosition({pos(rng), pos(rng) * 0.3f, 0});
                continue;
            }
            o->TranslateWorld({-o->Get<Drifter>()->speed / 60, 0, 0});
            if (o->position().x < -spread) o->TranslateWorld({2 * spread, 0, 0});
        }
        state.ResumeTiming();
        triggers.Step();
    }
    state.SetComplexityN(n);
    state.counters["pairs"] = static_cast<double>(triggers.currentPairs().size());
}
BENCHMARK(BM_TriggerBroadPhaseMoving)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameBusyScene(benchmark::State& state) {
    Rig rig;
    rig.Populate(500, 300, 60);
    for (int i = 0; i < 10; ++i) rig.engine->Frame(1.f / 60);
    long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        rig.engine->Frame(1.f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / frames;
}
BENCHMARK(BM_FrameBusyScene)->Unit(benchmark::kMicrosecond);

void BM_SettingsChangedWrites(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("skyhen-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        SettingsStore store(dir, true);
        int v = 0;
        for (auto _ : state) store.Set("High Score", ++v);
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsChangedWrites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
