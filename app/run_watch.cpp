#include "app/run_watch.h"

#include <nlohmann/json.hpp>

#include "app/probe.h"
#include "platform/core/engine.h"
#include "platform/scene_index.h"

namespace sky {

namespace {
// The play scene and the hidden stage hold a run; the others are menus and scenes.
bool HoldsRun(int scene) { return scene == kPlayScene || scene == kUFOScene; }
}  // namespace

RunFacts ReadRunFacts(Engine& engine) {
    RunFacts now;
    now.scene = engine.activeScene();
    if (!HoldsRun(now.scene)) return now;
    auto state = nlohmann::json::parse(
        Probe(engine, "dump Game Manager/PauseSystem.Paused Game Manager/GameManeger.PlayerDead "
                      "Player Character/Player.Cleared Player Character/Player.life "
                      "Player Character/Player.FeverAble"),
        nullptr, false);
    if (!state.is_object() || state.contains("error")) return now;
    now.ended = state.value("Game Manager/GameManeger.PlayerDead", false) ||
                state.value("Player Character/Player.Cleared", false);
    now.running = !state.value("Game Manager/PauseSystem.Paused", false) && !now.ended;
    now.fever = state.value("Player Character/Player.FeverAble", false);
    now.life = state.value("Player Character/Player.life", -1.f);
    return now;
}

RunNews RunWatch::See(const RunFacts& now, bool vibrate) {
    RunNews news;
    const bool sameRun = now.scene == last_.scene;
    news.running = now.running;
    news.runningChanged = now.running != last_.running;
    news.finished = sameRun && now.ended && !last_.ended;
    // A life lost while the run was live, the last one too (the hit or the fall that ends it);
    // a life given back (a heart, the test key) is no hit.
    news.hit = vibrate && sameRun && last_.running && last_.life >= 0 && now.life >= 0 && now.life < last_.life;
    news.fever = vibrate && sameRun && now.fever && !last_.fever;
    last_ = now;
    return news;
}

}  // namespace sky
