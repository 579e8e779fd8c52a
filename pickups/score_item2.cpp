/*
 * Adds ItemScore to the run found in Start when an object tagged Player enters the trigger, and
 * then removes the egg's object for good.
 */
#include "pickups/score_item2.h"

#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"
#include "scenery/sound_manager.h"

namespace game {

void ScoreItem2::Reflect(sky::TypeBuilder<ScoreItem2>& t) {
    SKY_FIELDS(t, GameManeger, ItemScore);
}

void ScoreItem2::Start() { GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager); }

void ScoreItem2::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    if (SoundManager* sound = SoundManager::instance.get()) sound->item1();
    // A missing run costs only the points.
    if (auto* run = GameManeger.get()) run->Score += ItemScore;
    sky::Objects::Destroy(object());
}

}  // namespace game
