#include "run/pause_system.h"

#include "hazards/enemy_spawner.h"
#include "hazards/obstacle_spawner.h"
#include "hazards/obstacle_spawner2.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

using play_rules::Show;

// The spawners are not searched for; only those the scene names are switched by a pause.
void PauseSystem::Start() {
    ResumeTime = 0;
    play_rules::FindIfEmpty(Player, names::kPlayerCharacter, "Player");
    play_rules::FindIfEmpty(Countdown, names::kCountdownSystem, "Countdown");
    play_rules::FindIfEmpty(GameManeger, names::kGameManager, "GameManeger");
}

// Each spawner is optional, and ObstacleSpawner2 keeps its permission in a field of another name.
void PauseSystem::SetSpawning(bool on) {
    if (auto* s = EnemySpawner.get()) s->SpawnOK = on;
    if (auto* s = ObstacleSpawner.get()) s->SpawnOK = on;
    if (auto* s = ObstacleSpawner2.get()) s->ObstacleSpawnAble = on;
}

// Clearing the flags first also stops a resume count already under way: with ResumeStart3 false,
// Update returns at once. A second call while paused just sets the same values again.
void PauseSystem::pausegame() {
    ResumeTimeStart = false;
    ResumeStart = false;
    ResumeStart2 = false;
    ResumeStart3 = false;
    ResumeTime = kResumeFrames;

    auto* p = Player.get();
    if (p)
        if (auto* body = p->rb.get()) body->gravityScale = 0;
    sky::Time::setTimeScale(0);

    // The old values are not remembered. The end of the resume count writes fixed ones, the same
    // 0.2 and 4.5 that the start count's release uses.
    if (p) {
        p->FreezePosY = true;
        p->FeverRegen = 0;
        p->JumpAble = false;
    }
    if (auto* m = GameManeger.get()) m->ScorePerTime = 0;
    SetSpawning(false);

    Show(Pause, true);
    Paused = true;
}

// The argument is ignored, so leaving and coming back both pause.
void PauseSystem::OnApplicationPause(bool /*paused*/) {
    // Coming back to the application always finds a live run paused; a lost run stays as it is.
    const bool alive = Player.get() && Player->life > 0;
    // Tested apart from life, so a run still in its start count is paused even when no living
    // player is found.
    const bool counting = Countdown.get() && Countdown->ReadyTime > 0;
    if (alive || counting) pausegame();
}

// Time scale and Paused are left alone here; Update changes them when the count ends. A second
// call during the count starts it over from 130.
void PauseSystem::resumegame() {
    Show(Pause, false);
    ResumeTime = kResumeFrames;
    ResumeStart2 = true;
    ResumeStart3 = true;
    ResumeTimeStart = true;
}

// The time scale is still 0 here, so the count runs in frames.
void PauseSystem::Update() {
    // From 130, Count3 appears after 10 frames, Count2 after 40, Count1 after 70 and CountGo after
    // 100; the release comes after 120 frames, about 2 seconds at 60 frames a second.
    if (!ResumeStart3) return;
    ResumeTime -= 1;
    if (ResumeTime <= 120) Show(Count3, true);
    if (ResumeTime <= 90) {
        Show(Count3, false);
        Show(Count2, true);
    }
    if (ResumeTime <= 60) {
        Show(Count2, false);
        Show(Count1, true);
    }
    if (ResumeTime <= 30) {
        Show(Count1, false);
        Show(CountGo, true);
    }
    if (ResumeTime <= 10) {
        Show(CountGo, false);
        ResumeStart = true;
        ResumeTime = 0;
        if (ResumeStart2) {
            // A run paused from outside during the tutorial or the start count goes back to
            // that count: the chicken stays held and without controls until the count itself
            // releases it, instead of answering the controls with no gravity.
            const bool startCountRunning = Countdown.get() && Countdown->ReadyTime > 0;
            auto* p = startCountRunning ? nullptr : Player.get();
            if (p)
                if (auto* body = p->rb.get()) body->gravityScale = 4.5f;
            sky::Time::setTimeScale(1);
            if (p) {
                p->FreezePosY = false;
                p->FeverRegen = 0.2f;
                p->JumpAble = true;
            }
            // Written for every stage; on a Hard stage GameManeger's Update puts 100 back while
            // the player lives.
            if (auto* m = GameManeger.get()) m->ScorePerTime = 10;
            SetSpawning(true);
            Paused = false;
            // Clearing ResumeStart2 keeps the release from happening twice, and clearing
            // ResumeStart3 ends the counting.
            ResumeStart2 = false;
            ResumeStart3 = false;
        }
    }
}

void PauseSystem::Reflect(sky::TypeBuilder<PauseSystem>& t) {
    SKY_FIELDS(t,
        Paused, ResumeTimeStart, ResumeStart, ResumeStart2, ResumeStart3, Pause, ResumeTime, ResumeTimeCount,
        Count3, Count2, Count1, CountGo, Player, Countdown, GameManeger, EnemySpawner, ObstacleSpawner,
        ObstacleSpawner2);
    SKY_OPS(t, pausegame, resumegame);
}

}  // namespace game
