/*
 * On contact with an object tagged Player, plays a sound, spawns the effect at that object's
 * position and adds stamina to the player found in Start. The item is then moved away, neither
 * destroyed nor deactivated.
 */
#include "pickups/sp_item.h"

#include "player/player.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"
#include "scenery/sound_manager.h"

namespace game {

namespace {
constexpr float kSPRegen = 5000.f;
constexpr int kFeverBonus = 250;
constexpr sky::Vec3 kParked{-25.f, 0.f, 2.f};
}  // namespace

void SPItem::Reflect(sky::TypeBuilder<SPItem>& t) {
    SKY_FIELDS(t, Player, GameManeger, ScoreItemParticle, SPRegen);
}

void SPItem::Start() {
    Player = play_rules::FindOn<game::Player>(names::kPlayerCharacter);
    GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager);
    // Replaces whatever value the reflected field held before.
    SPRegen = kSPRegen;
}

void SPItem::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    auto* player = Player.get();
    // Without a player the pick-up is not used up: it stays where it is.
    if (!player) return;
    if (SoundManager* sound = SoundManager::instance.get()) sound->item3();
    if (ScoreItemParticle) sky::Scenes::Instantiate(ScoreItemParticle, other.position());
    player->SP += SPRegen;
    gameObject().setPosition(kParked);
    if (player->FeverAble)
        if (auto* run = GameManeger.get()) run->Score += kFeverBonus;
}

}  // namespace game
