/*
 * Turns contact with an object tagged Player into points on the run that Start looked up, then
 * deactivates the item.
 */
#include "pickups/score_item.h"

#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"
#include "scenery/sound_manager.h"

namespace game {

void ScoreItem::Reflect(sky::TypeBuilder<ScoreItem>& t) {
    SKY_FIELDS(t, GameManeger, Item1Score);
}

void ScoreItem::Start() { GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager); }

void ScoreItem::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    if (SoundManager* sound = SoundManager::instance.get()) sound->item1();
    // With no run found no points are added, but the item still disappears.
    if (auto* run = GameManeger.get()) run->Score += Item1Score;
    gameObject().SetActive(false);
}

void ScoreItem::OnBecameInvisible() { gameObject().SetActive(false); }

}  // namespace game
