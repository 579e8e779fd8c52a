#include "pickups/life_item.h"

#include "player/player.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"
#include "scenery/sound_manager.h"

namespace game {

namespace {
constexpr float kLifeUp = 0.5f;
// At or above this life the item is worth points as well.
constexpr float kFullLife = 5.f;
constexpr int kFullLifeBonus = 5000;
// Where a taken item is parked; its mover carries it on until the spawner takes it back.
constexpr sky::Vec3 kParked{-25.f, 0.f, 2.f};
}  // namespace

void LifeItem::Reflect(sky::TypeBuilder<LifeItem>& t) {
    SKY_FIELDS(t, Player, GameManeger, LifeItemParticle, LifeUp);
}

void LifeItem::Start() {
    Player = play_rules::FindOn<game::Player>(names::kPlayerCharacter);
    GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager);
    LifeUp = kLifeUp;
}

void LifeItem::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    auto taken = [&] {
        if (SoundManager* sound = SoundManager::instance.get()) sound->item4();
        if (LifeItemParticle) sky::Scenes::Instantiate(LifeItemParticle, other.position());
        gameObject().setPosition(kParked);
    };
    // Two independent tests: lifting life to full gives the half point and the bonus both.
    if (auto* player = Player.get(); player && player->life > 0) {
        taken();
        player->life += LifeUp;
    }
    if (auto* player = Player.get(); player && player->life >= kFullLife) {
        taken();
        if (auto* run = GameManeger.get()) run->Score += kFullLifeBonus;
    }
}

}  // namespace game
