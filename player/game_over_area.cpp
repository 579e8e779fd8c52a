#include "player/game_over_area.h"

#include "player/player.h"
#include "run/game_maneger.h"

namespace game {

void GameOverArea::OnTriggerEnter2D(sky::GameObject& other) {
    auto* p = Player.get();
    if (!p || p->FeverAble || !other.CompareTag("Player")) return;
    p->life = 0;
    if (auto* m = GameManeger.get()) m->PlayerDead = true;
}

void GameOverArea::Reflect(sky::TypeBuilder<GameOverArea>& t) {
    t.field("Player", &GameOverArea::Player).field("GameManeger", &GameOverArea::GameManeger);
}

}  // namespace game
