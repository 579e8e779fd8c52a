#include "player/game_over_area.h"

#include "platform/audio.h"
#include "player/cam_shaker.h"
#include "player/player.h"
#include "run/game_maneger.h"

namespace game {

void GameOverArea::OnTriggerEnter2D(sky::GameObject& other) {
    auto* p = Player.get();
    if (!p || p->FeverAble || !other.CompareTag("Player")) return;
    // A fall that ends a run still going is heard and felt; a chicken already out of lives that
    // drops through makes no second sound.
    if (p->life > 0) {
        if (auto* s = gameObject().Get<sky::AudioSource>()) s->PlayOneShot(FallSound);
        if (auto* shaker = p->CamShaker.get()) shaker->Shake(p->duration);
    }
    p->life = 0;
    if (auto* m = GameManeger.get()) m->PlayerDead = true;
}

void GameOverArea::Reflect(sky::TypeBuilder<GameOverArea>& t) {
    SKY_FIELDS(t, Player, GameManeger, FallSound);
}

}  // namespace game
