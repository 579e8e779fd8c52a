/*
 * Decides each frame, from life, the Fever flag and the mode flags, which tunes are on. Death and
 * Fever are handled first and end the update; only a living run outside Fever reaches the choice
 * of stage tune.
 */
#include "scenery/music_manager.h"

#include "menus/game_clear_system.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/game_maneger.h"
#include "run/play_rules.h"

namespace game {

void MusicManager::Start() {
    StageBGMDelay = kStageTuneDelay;
    StageBGMDelay2 = kStageTuneDelay;
    MusicChangeDelay = kGameOverDelay;
}

void MusicManager::StageTunes(bool easy, bool normal, bool hard) {
    // Callers pass at most one true, so switching one stage tune on switches the other two off.
    play_rules::Show(StageBGM, easy);
    play_rules::Show(StageBGM2, normal);
    play_rules::Show(StageBGM3, hard);
}

void MusicManager::Update() {
    const auto* p = Player.get();
    if (!p) return;
    const float dt = sky::Time::deltaTime();
    const bool alive = p->life > 0;

    if (!alive) {
        StageTunes(false, false, false);
        MusicChangeDelay -= dt;
        if (MusicChangeDelay <= 0) {
            // Held at 0, the timer stays due and later frames repeat the same switch.
            MusicChangeDelay = 0;
            play_rules::Show(GameOverBGM, true);
            play_rules::Show(GameOverBGM2, true);
        }
    }
    if (p->FeverAble && alive) {
        StageTunes(false, false, false);
        play_rules::Show(FeverBGM, true);
    }
    if (p->FeverAble || !alive) return;

    if (const auto* gm = GameManeger.get()) {
        const bool e = gm->EasyMode, n = gm->NormalMode, h = gm->HardMode, u = gm->HiddenMode;
        if (e && !n && !h) {
            StageTunes(true, false, false);
        } else if (n && !e && !h) {
            // Nothing is switched until the delay is spent, so an Easy tune already on plays for
            // another 1.5 s. The delay is not rearmed, so after a Fever phase the tune returns at
            // once.
            StageBGMDelay -= dt;
            if (StageBGMDelay <= 0) {
                StageTunes(false, true, false);
                StageBGMDelay = 0;
            }
        } else if ((h && !e && !n) || (u && !e && !n && !h)) {
            // HiddenMode counts only when the other three flags are clear; a mix of those three
            // leaves the stage tunes as they were.
            StageBGMDelay2 -= dt;
            if (StageBGMDelay2 <= 0) {
                StageTunes(false, false, true);
                StageBGMDelay2 = 0;
            }
        }
    }
    play_rules::Show(FeverBGM, false);
}

void MusicManager::Reflect(sky::TypeBuilder<MusicManager>& t) {
    SKY_FIELDS(t,
        StageBGM, StageBGM2, StageBGM3, FeverBGM, GameOverBGM, GameOverBGM2, ClearBGM, StageBGMDelay,
        StageBGMDelay2, MusicChangeDelay, Player, GameManeger, GameClearSystem);
}

}  // namespace game
