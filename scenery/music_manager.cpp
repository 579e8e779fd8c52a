#include "scenery/music_manager.h"

#include "menus/game_clear_system.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/game_maneger.h"

namespace game {

namespace {
void SetOn(const sky::ObjectRef& tune, bool on) {
    if (auto* g = tune.get()) g->SetActive(on);
}
}  // namespace

void MusicManager::Start() {
    StageBGMDelay = kStageTuneDelay;
    StageBGMDelay2 = kStageTuneDelay;
    MusicChangeDelay = kGameOverDelay;
}

void MusicManager::StageTunes(bool easy, bool normal, bool hard) {
    SetOn(StageBGM, easy);
    SetOn(StageBGM2, normal);
    SetOn(StageBGM3, hard);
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
            MusicChangeDelay = 0;
            SetOn(GameOverBGM, true);
            SetOn(GameOverBGM2, true);
        }
    }
    if (p->FeverAble && alive) {
        StageTunes(false, false, false);
        SetOn(FeverBGM, true);
    }
    if (p->FeverAble || !alive) return;

    if (const auto* gm = GameManeger.get()) {
        const bool e = gm->EasyMode, n = gm->NormalMode, h = gm->HardMode, u = gm->HiddenMode;
        if (e && !n && !h) {
            StageTunes(true, false, false);
        } else if (n && !e && !h) {
            StageBGMDelay -= dt;
            if (StageBGMDelay <= 0) {
                StageTunes(false, true, false);
                StageBGMDelay = 0;
            }
        } else if ((h && !e && !n) || (u && !e && !n && !h)) {
            StageBGMDelay2 -= dt;
            if (StageBGMDelay2 <= 0) {
                StageTunes(false, false, true);
                StageBGMDelay2 = 0;
            }
        }
    }
    SetOn(FeverBGM, false);
}

void MusicManager::Reflect(sky::TypeBuilder<MusicManager>& t) {
    t.field("StageBGM", &MusicManager::StageBGM)
     .field("StageBGM2", &MusicManager::StageBGM2)
     .field("StageBGM3", &MusicManager::StageBGM3)
     .field("FeverBGM", &MusicManager::FeverBGM)
     .field("GameOverBGM", &MusicManager::GameOverBGM)
     .field("GameOverBGM2", &MusicManager::GameOverBGM2)
     .field("ClearBGM", &MusicManager::ClearBGM)
     .field("StageBGMDelay", &MusicManager::StageBGMDelay)
     .field("StageBGMDelay2", &MusicManager::StageBGMDelay2)
     .field("MusicChangeDelay", &MusicManager::MusicChangeDelay)
     .field("Player", &MusicManager::Player)
     .field("GameManeger", &MusicManager::GameManeger)
     .field("GameClearSystem", &MusicManager::GameClearSystem);
}

}  // namespace game
