// The real play scene through the engine: a frame at the Hard stage's densest (past 150 s of
// Hard-mode time, every spawner running), the same with ten times the spawners, the heap
// allocations of frames that make no object, and the load time of every scene.
//
// The chicken is flown by the autoplay pilot and kept alive with the game manager's Cheat, so
// the run reaches the Hard stage by its own clock, as a player would.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/register_all.h"
#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/reflect.h"
#include "hazards/hard_mode_spawner.h"
#include "hazards/hard_mode_spawner2.h"
#include "hazards/hard_mode_spawner3.h"
#include "run/game_maneger.h"

// GCC sees the replaced delete's free() inlined next to a `new` and calls it a mismatch; they
// are the pair defined here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations, so frames that create nothing can be shown to allocate nothing.
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace sky;
namespace fs = std::filesystem;

constexpr float kStep = 1.f / 60;
const char* const kHazardTags[] = {"Obstacles", "Obstacles2", "Enemy", "Enemy2", "DeathEnemy"};

int CountHazards(const World& w) {
    int n = 0;
    for (const char* tag : kHazardTags) n += w.CountActiveWithTag(tag);
    return n;
}

// A scene folder under /tmp that mirrors the source tree's and adds the stress scene: the play
// scene plus nine more copies of each Hard-stage and Hard-clock spawner, made from the play
// scene's own hazards file so the copies never go stale.
class StressScene {
public:
    StressScene() {
        root_ = fs::temp_directory_path() / ("skyhen-stress-" + std::to_string(::getpid()));
        fs::path scenes = root_ / "scenes";
        fs::create_directories(scenes);
        for (auto& entry : fs::directory_iterator(fs::path(SKYHEN_SOURCE_DIR) / "scenes"))
            fs::create_symlink(entry.path(), scenes / entry.path().filename());

        nlohmann::json hazards;
        std::ifstream(fs::path(SKYHEN_SOURCE_DIR) / "scenes/play/hazards.json") >> hazards;
        nlohmann::json objects = nlohmann::json::array();
        for (auto& o : hazards["objects"]) {
            std::string name = o.value("name", "");
            if (name == "Hard Stage Spawners") {
                for (auto& child : o["children"]) AddCopies(objects, child, "Hard Stage Spawners");
            } else if (name.rfind("Hard Clock", 0) == 0) {
                AddCopies(objects, o, "");
            }
        }
        nlohmann::json scene = {{"include", {"play.json"}}, {"objects", objects}};
        file_ = scenes / "stress.json";
        std::ofstream(file_) << scene.dump(1);
        spawners_ = static_cast<int>(objects.size());
    }
    ~StressScene() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& file() const { return file_; }
    int extraSpawners() const { return spawners_; }

private:
    static void AddCopies(nlohmann::json& out, const nlohmann::json& spec, const std::string& parent) {
        for (int i = 2; i <= 10; ++i) {
            nlohmann::json copy = spec;
            copy["name"] = spec.value("name", "Spawner") + " " + std::to_string(i);
            if (!parent.empty()) copy["parent"] = parent;
            out.push_back(copy);
        }
    }
    fs::path root_, file_;
    int spawners_ = 0;
};

struct Play {
    Registry registry;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<EngineScope> scope;
    Autopilot pilot;
    fs::path dataDir;
    game::GameManeger* gm = nullptr;
    long frame = 0;
    std::string error;

    explicit Play(const fs::path* sceneFile = nullptr) {
        dataDir = fs::temp_directory_path() / ("skyhen-playbench-" + std::to_string(::getpid()));
        fs::create_directories(dataDir);
        RegisterAllComponents(registry);
        EngineConfig cfg;
        cfg.contentRoot = SKYHEN_SOURCE_DIR;
        cfg.assetRoots = {SKYHEN_SOURCE_DIR};
        cfg.dataDir = dataDir;
        cfg.seed = 1;
        cfg.quiet = true;
        engine = std::make_unique<Engine>(cfg, registry);
        scope = std::make_unique<EngineScope>(*engine);
        LoadError e;
        bool ok = sceneFile ? engine->LoadSceneFile(*sceneFile, 2, &e) : engine->LoadSceneNow(2, &e);
        if (!ok) {
            error = e.message;
            return;
        }
        Frame();
        if (GameObject* o = engine->world().FindByName("Game Manager").get()) gm = o->Get<game::GameManeger>();
        if (!gm) error = "the play scene has no Game Manager/GameManeger";
    }
    ~Play() {
        scope.reset();
        engine.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    // One frame as the autoplay runner plays it, the chicken's gauges refilled now and then so
    // the run never ends.
    void Frame() {
        pilot.BeforeFrame(*engine);
        if (gm && frame % 120 == 0) gm->Cheat();
        engine->Frame(kStep);
        ++frame;
    }
    // Plays into the Hard stage through its gate, then moves every Hard clock on to 150 s, so
    // each spawner is in its last phase, and plays ten seconds more so the hazards on screen
    // reach their steady number. The stage end is taken out: in ordinary play it reaches the
    // chicken about 110 s into the Hard stage, before the last phases begin.
    bool PlayToDensest() {
        for (long limit = frame + 60L * 60 * 5; frame < limit && !gm->HardMode; ) Frame();
        if (!gm->HardMode) {
            error = "the run never reached the Hard stage";
            return false;
        }
        Frame();
        World& w = engine->world();
        if (GameObject* clear = w.FindByName("Stage Clear").get()) clear->SetActive(false);
        gm->HardModeTime = 150;
        int clocks = 0;
        w.ForEachObject([&](GameObject& o) {
            if (auto* s = o.Get<game::HardModeSpawner>()) s->ChangeTime = 150, ++clocks;
            if (auto* s = o.Get<game::HardModeSpawner2>()) s->StartTime = 150, ++clocks;
            if (auto* s = o.Get<game::HardModeSpawner3>()) s->ChangeTime = 150, ++clocks;
        });
        if (clocks < 3) {
            error = "the Hard stage's spawners were not found";
            return false;
        }
        for (int i = 0; i < 600; ++i) Frame();
        return true;
    }
};

void RunDensest(benchmark::State& state, const fs::path* sceneFile) {
    Play p(sceneFile);
    if (!p.error.empty() || !p.PlayToDensest()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    long hazards = 0, objects = 0, frames = 0;
    for (auto _ : state) {
        // The pilot's look at the screen walks every object: a cost of the test driver, not of
        // the game, so it is left out of the time.
        state.PauseTiming();
        p.pilot.BeforeFrame(*p.engine);
        if (p.frame % 120 == 0) p.gm->Cheat();
        state.ResumeTiming();
        p.engine->Frame(kStep);
        ++p.frame;
        state.PauseTiming();
        hazards += CountHazards(p.engine->world());
        objects += static_cast<long>(p.engine->world().objectCount());
        ++frames;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(frames);  // items/s is frames per second
    state.counters["hazards"] = static_cast<double>(hazards) / frames;
    state.counters["objects"] = static_cast<double>(objects) / frames;
    state.counters["hard_s_end"] = p.gm->HardModeTime;
    state.counters["dead"] = p.gm->PlayerDead;
    state.counters["restarts"] = p.pilot.restarts;
    state.counters["scene"] = p.engine->activeScene();
}

void BM_PlayDensest(benchmark::State& state) { RunDensest(state, nullptr); }
// A fixed minute of play after the densest point, so every run times the same frames.
BENCHMARK(BM_PlayDensest)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);

void BM_PlayStress10x(benchmark::State& state) {
    StressScene stress;
    state.counters["extra_spawners"] = stress.extraSpawners();
    RunDensest(state, &stress.file());
}
BENCHMARK(BM_PlayStress10x)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);

// Heap allocations of frames in which the number of objects does not change (no object made or
// destroyed), at the densest point of the Hard stage.
void BM_PlayAllocationsSteadyFrame(benchmark::State& state) {
    Play p;
    if (!p.error.empty() || !p.PlayToDensest()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    long steadyFrames = 0, steadyAllocs = 0, worst = 0, allFrames = 0, allAllocs = 0, pilotAllocs = 0;
    for (auto _ : state) {
        size_t before = p.engine->world().objectCount();
        // The pilot's decisions are the test driver's, not the game's: counted apart.
        long p0 = g_allocations.load(std::memory_order_relaxed);
        p.pilot.BeforeFrame(*p.engine);
        if (p.frame % 120 == 0) p.gm->Cheat();
        pilotAllocs += g_allocations.load(std::memory_order_relaxed) - p0;
        long a0 = g_allocations.load(std::memory_order_relaxed);
        p.engine->Frame(kStep);
        ++p.frame;
        long made = g_allocations.load(std::memory_order_relaxed) - a0;
        ++allFrames;
        allAllocs += made;
        if (p.engine->world().objectCount() == before) {
            ++steadyFrames;
            steadyAllocs += made;
            worst = std::max(worst, made);
        }
    }
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["allocs_per_steady_frame"] = steadyFrames ? static_cast<double>(steadyAllocs) / steadyFrames : 0;
    state.counters["worst_steady_frame"] = static_cast<double>(worst);
    state.counters["allocs_per_frame"] = static_cast<double>(allAllocs) / allFrames;
    state.counters["pilot_allocs_per_frame"] = static_cast<double>(pilotAllocs) / allFrames;
}
BENCHMARK(BM_PlayAllocationsSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// One scene load, from files to its first frame's start, with the engine already made (the
// program's own start-up is timed as a whole process by bench/run).
void BM_SceneLoad(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    Registry registry;
    RegisterAllComponents(registry);
    fs::path data = fs::temp_directory_path() / ("skyhen-loadbench-" + std::to_string(::getpid()));
    EngineConfig cfg;
    cfg.contentRoot = SKYHEN_SOURCE_DIR;
    cfg.assetRoots = {SKYHEN_SOURCE_DIR};
    cfg.dataDir = data;
    cfg.quiet = true;
    {
        Engine engine(cfg, registry);
        EngineScope scope(engine);
        for (auto _ : state) {
            LoadError e;
            if (!engine.LoadSceneNow(index, &e)) {
                state.SkipWithError(e.message.c_str());
                break;
            }
            engine.Frame(kStep);
        }
        state.counters["objects"] = static_cast<double>(engine.world().objectCount());
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_SceneLoad)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
