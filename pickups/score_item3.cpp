/*
 * Start looks up the run and the achievement counter; touching an object tagged Player then
 * updates both and destroys the egg. Scrolling out of view only deactivates it, with no change to
 * any count.
 */
#include "pickups/score_item3.h"

#include "achievements/achievement_counter.h"
#include "achievements/count_up.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"
#include "scenery/sound_manager.h"

namespace game {

void ScoreItem3::Reflect(sky::TypeBuilder<ScoreItem3>& t) {
    SKY_FIELDS(t, GameManeger, AchievementCounter, Item3Score);
}

void ScoreItem3::Start() {
    GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager);
    AchievementCounter = play_rules::FindOn<game::AchievementCounter>(names::kAchievementCounter);
}

void ScoreItem3::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    if (SoundManager* sound = SoundManager::instance.get()) sound->item2();
    if (auto* run = GameManeger.get()) {
        run->Score += Item3Score;
        run->SuperEggCount += 1;
    }
    // Checked apart from the run, so if either object is missing the other still gets its counts.
    if (auto* counter = AchievementCounter.get()) {
        CountUp(counter->GoldenEggCount);
        CountUp(counter->GoldenEggCount2);
    }
    sky::Objects::Destroy(object());
}

void ScoreItem3::OnBecameInvisible() { gameObject().SetActive(false); }

}  // namespace game
