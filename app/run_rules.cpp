#include "app/run_rules.h"

#include "achievements/achievement_counter.h"
#include "achievements/stored_counters.h"
#include "menus/game_clear_system.h"
#include "pickups/high_score.h"
#include "pickups/score_manager.h"
#include "platform/core/world.h"
#include "platform/display.h"
#include "platform/scene_index.h"
#include "player/player.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_options.h"

namespace sky {

RunOutcome GameRunOutcome(Engine& engine) {
    RunOutcome o;
    GameObject* manager = engine.world().FindByName(game::names::kGameManager).get();
    auto* gm = manager ? manager->Get<game::GameManeger>() : nullptr;
    if (!gm) return o;
    o.score = gm->Score;
    o.assisted = gm->Assisted;
    if (gm->PlayerDead) {
        o.ended = true;
        o.how = "lost";
        return o;
    }
    // Cleared once the world has stopped: the second after the clear still moves the chicken
    // through what is left of the stage, and what it takes there counts. The stage's clear is
    // the one the chicken answers to (the UFO stage keeps the play scene's, switched off).
    GameObject* chicken = engine.world().FindByName(game::names::kPlayerCharacter).get();
    auto* player = chicken ? chicken->Get<game::Player>() : nullptr;
    auto* gc = player ? player->GameClearSystem.get() : nullptr;
    if (gc && gc->GameClear && gc->ResultSwapTimeAble && gc->ResultSwapTime <= 0) {
        o.ended = true;
        o.how = "cleared";
    }
    return o;
}

RunRules GameRunRules() {
    RunRules r;
    r.rulesVersion = kRulesVersion;
    r.modes = {{"main", kPlayScene}, {"ufo", kUFOScene}, {"daily", kPlayScene}};
    // What the play scenes read from the store: the tutorial flag, the play counters, the two
    // best scores, the reduced-motion choice and the play options.
    r.storedKeys.push_back(game::GameManeger::kTutorialKey);
    for (const auto& c : game::kStoredCounters<game::AchievementCounter>) r.storedKeys.push_back(c.key);
    r.storedKeys.push_back(game::ScoreManager::kHighScoreKey);
    r.storedKeys.push_back(game::HighScore::kHiScoreKey);
    r.storedKeys.push_back(Display::kReducedMotionKey);
    // The play options: the hold-free control turns the same presses into other controls, and
    // the assist speed makes the run assisted.
    r.storedKeys.push_back(game::play_options::kHoldFreeKey);
    r.storedKeys.push_back(game::play_options::kAssistSpeedKey);
    r.outcome = GameRunOutcome;
    return r;
}

}  // namespace sky
