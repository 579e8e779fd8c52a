/*
 * Adds the item, spawner and score component types to the registry, each under a string equal to
 * its unqualified class name.
 */
#include "pickups/components.h"

#include "pickups/fever_item.h"
#include "pickups/high_score.h"
#include "pickups/high_score_checker.h"
#include "pickups/item_delete.h"
#include "pickups/item_spawner.h"
#include "pickups/life_item.h"
#include "pickups/moving_item.h"
#include "pickups/score_counter.h"
#include "pickups/score_item.h"
#include "pickups/score_item2.h"
#include "pickups/score_item3.h"
#include "pickups/score_manager.h"
#include "pickups/score_manager2.h"
#include "pickups/score_text.h"
#include "pickups/sp_item.h"
#include "pickups/star_system.h"
#include "platform/reflect.h"

namespace sky {

void RegisterPickupComponents(Registry& r) {
    // The strings are written by hand, not derived from the types, so renaming a class doesn't
    // change its registered name. Each type is a template argument, so its header is included
    // above; components.h only forward-declares Registry.
    r.add<game::ItemSpawner>("ItemSpawner");
    r.add<game::MovingItem>("MovingItem");
    r.add<game::ScoreItem>("ScoreItem");
    r.add<game::ScoreItem2>("ScoreItem2");
    r.add<game::ScoreItem3>("ScoreItem3");
    r.add<game::LifeItem>("LifeItem");
    r.add<game::SPItem>("SPItem");
    r.add<game::FeverItem>("FeverItem");
    // Registered like the others although its Reflect adds no fields.
    r.add<game::ItemDelete>("ItemDelete");
    r.add<game::ScoreManager>("ScoreManager");
    r.add<game::ScoreCounter>("ScoreCounter");
    r.add<game::ScoreText>("ScoreText");
    r.add<game::ScoreManager2>("ScoreManager2");
    r.add<game::StarSystem>("StarSystem");
    r.add<game::HighScore>("HighScore");
    r.add<game::HighScoreChecker>("HighScoreChecker");
}

}  // namespace sky
