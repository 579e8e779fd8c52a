// Drawing costs with SDL's software renderer at 700 x 1280: a frame of a run (backgrounds,
// hazards, pick-ups, the chicken and the HUD), the same with 500 more sprites in view, and the
// frame letterboxed into a landscape output.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "app/autoplay.h"
#include "app/register_all.h"
#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/scene_renderer.h"

namespace {
using namespace sky;

const char* const kSprites[] = {"life_icon", "fever_piece", "meteor",    "enemy_1", "enemy_2",
                                "egg_score",  "egg_score_big", "obstacle_block", "warning_sign"};

struct Rig {
    Registry registry;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<EngineScope> scope;
    explicit Rig(int sprites) {
        RegisterAllComponents(registry);
        EngineConfig cfg;
        cfg.contentRoot = SKYHEN_SOURCE_DIR;
        cfg.assetRoots = {SKYHEN_SOURCE_DIR, SKYHEN_BINARY_DIR};  // the baked art is in the build
        cfg.quiet = true;
        engine = std::make_unique<Engine>(cfg, registry);
        scope = std::make_unique<EngineScope>(*engine);
        LoadError e;
        if (!engine->LoadSceneNow(2, &e)) return;
        // Into the run: the autopilot pages through the tutorial and flies for 15 seconds.
        Autopilot pilot;
        for (int i = 0; i < 900; ++i) {
            pilot.BeforeFrame(*engine);
            engine->Frame(1.f / 60);
        }
        // Sprites spread over the camera's view, in a few sorting layers, some turned.
        OrthoCamera* cam = Render::MainCamera();
        Vec3 c = cam ? cam->gameObject().position() : Vec3{};
        Vec2 half = cam ? cam->halfExtents() : Vec2{7.6f, 14};
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(c.x - half.x, c.x + half.x), y(c.y - half.y, c.y + half.y), turn(-30, 30);
        World& w = engine->world();
        sdl::OffscreenRenderer sizes(*engine, 1, 1);
        for (int i = 0; i < sprites; ++i) {
            GameObject& o = w.CreateObject("Bench Sprite");
            auto& sr = w.Add<SpriteRenderer>(o);
            sr.sprite = kSprites[i % std::size(kSprites)];
            // Each at the size it is baked at 1x, as the game's templates draw them (45.7 px a unit).
            const sdl::SpriteImage& baked = sizes.scene().sprites().Get(kSprites[i % std::size(kSprites)]);
            sr.size = {baked.width / 45.7f, baked.height / 45.7f};
            sr.sortingOrder = i % 4;
            sr.color = {1, 1, 1, (i % 5) ? 1.f : 0.6f};
            o.setPosition({x(rng), y(rng), 0});
            if (i % 3 == 0) o.transform().localRotation = turn(rng);
            w.Awaken(o);
        }
    }
};

void BM_DrawPlayFrame(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)));
    sdl::OffscreenRenderer out(*rig.engine, 700, 1280);
    if (!out.ok()) {
        state.SkipWithError(out.error().c_str());
        return;
    }
    out.Render();  // rasterise the art once, as the first frame after a scene load does
    for (auto _ : state) out.Render();
    state.counters["sprites"] = out.scene().stats().sprites;
    state.counters["images"] = out.scene().stats().images;
}
BENCHMARK(BM_DrawPlayFrame)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_DrawLetterboxed(benchmark::State& state) {
    Rig rig(500);
    sdl::OffscreenRenderer out(*rig.engine, 1600, 900);
    out.Render();
    for (auto _ : state) out.Render();
}
BENCHMARK(BM_DrawLetterboxed)->Unit(benchmark::kMillisecond);

// The first frame of the play scene: every picture it shows decoded from the baked art and
// made a texture, and the frame drawn.
void BM_FirstFrameArt(benchmark::State& state) {
    Rig rig(0);
    for (auto _ : state) {
        sdl::OffscreenRenderer out(*rig.engine, 700, 1280);
        out.Render();
        benchmark::DoNotOptimize(out.Pixel(350, 640));
        state.counters["decoded"] = out.scene().sprites().decoded();
    }
}
BENCHMARK(BM_FirstFrameArt)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
