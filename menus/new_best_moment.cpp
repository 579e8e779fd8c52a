#include "menus/new_best_moment.h"

#include <cmath>

#include "menus/motion.h"
#include "menus/scene_flow_util.h"
#include "pickups/score_manager.h"
#include "platform/maths.h"
#include "platform/time.h"
#include "run/game_maneger.h"

namespace game {

using namespace motion;

void NewBestMoment::Start() {
    if (!ScoreManager) ScoreManager = game::ScoreManager::Instance;
    // Before any frame of the run: the best still is the one of earlier runs (it follows the
    // running score from the first frame on).
    if (auto* sm = ScoreManager.get()) PreviousBest = sm->HiScore;
    menus::Hide(Ribbon);
    menus::Hide(Sparkle);
}

void NewBestMoment::Update() {
    auto* gm = GameManeger.get();
    if (!gm) return;
    if (!NewBest) {
        sky::GameObject* screen = Screen.get();
        auto* count = Count.get();
        if (!screen || !screen->activeInHierarchy() || !count) return;
        if (gm->Score <= PreviousBest || gm->Score <= 0) return;
        if (count->text != std::to_string(gm->Score)) return;  // still counting up
        NewBest = true;
        Time = 0;
        menus::Show(Ribbon);
        menus::Show(Sparkle);
        if (auto* s = Sound.get(); s && !Clip.empty()) s->PlayOneShot(Clip);
    }
    // Real time: the world may be held still under the result screen.
    Time += sky::Time::unscaledDeltaTime();
    SetScale(Ribbon, Pop(Phase(Time, 0, 0.4f)) * (1 + 0.03f * sky::Sin(Time * 6)));
    if (sky::GameObject* r = Ribbon.get()) r->transform().localRotation = -8 + 3 * sky::Sin(Time * 2.5f);
    const float burst = Phase(Time, 0, 0.5f);
    SetSprite(Sparkle, Cycle({"fx_pickup_1", "fx_pickup_2", "fx_pickup_3"}, 6, Time));
    SetScale(Sparkle, 0.8f + 1.6f * EaseOut(burst));
    SetAlpha(Sparkle, 1 - burst);
}

void NewBestMoment::Reflect(sky::TypeBuilder<NewBestMoment>& t) {
    SKY_FIELDS(t,
        GameManeger, ScoreManager, Screen, Count, Ribbon, Sparkle, Sound, Clip, PreviousBest, NewBest, Time);
}

}  // namespace game
