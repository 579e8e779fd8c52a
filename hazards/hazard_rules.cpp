#include "hazards/hazard_rules.h"

#include "platform/scenes.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"

namespace game::hazard_rules {

int UpdateStartGate(float& gate, bool& gameStart, const game::Countdown* countdown,
                    const game::PauseSystem* pause) {
    int opened = 0;
    if (countdown) {
        if (countdown->ReadyTime > 0) gate = 0;
        if (countdown->ReadyTime <= 0 && !gameStart) {
            gate = 1;
            gameStart = true;
            ++opened;
        }
    }
    if (pause) {
        if (pause->Paused && gameStart) gate = 0;
        if (!pause->Paused && gameStart) {
            gate = 1;
            ++opened;
        }
    }
    return opened;
}

void CountdownTest(bool& permission, bool& gameStart, const game::Countdown* countdown, bool mayStart) {
    if (!countdown) return;
    if (countdown->ReadyTime > 0) permission = false;
    if (countdown->ReadyTime <= 0 && !gameStart && mayStart) {
        gameStart = true;
        permission = true;
    }
}

float SpeedForFever(float normalSpeed, float feverSpeed, const game::Player& player) {
    if (!player.FeverAble) return normalSpeed;
    return player.FeverTime > 1.5f ? feverSpeed : normalSpeed;
}

float SpeedForFeverAndLife(float normalSpeed, float feverSpeed, const game::Player& player) {
    if (player.life <= 0) return 0;
    return SpeedForFever(normalSpeed, feverSpeed, player);
}

float SpeedForFeverFlag(float normalSpeed, float feverSpeed, const game::Player& player) {
    return player.FeverAble ? feverSpeed : normalSpeed;
}

void FeverEndPause(bool& permission, bool& feverEnd, float& timer, float reload,
                   const game::Player* player) {
    if (player && player->FeverTime <= 2) feverEnd = true;
    if (feverEnd) {
        permission = false;
        timer -= sky::Time::deltaTime();
        if (timer <= 0) {
            feverEnd = false;
            timer = reload;
        }
    }
    if (!feverEnd) permission = true;
    if (player && player->life <= 0) permission = false;
}

void SpawnHitEffect(const game::Player& player, const sky::GameObject& other) {
    if (player.FeverAble || player.hit) return;
    if (!player.HitEffectParticle) return;
    sky::Scenes::Instantiate(player.HitEffectParticle, other.position());
}

}  // namespace game::hazard_rules
