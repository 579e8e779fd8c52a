/*
 * Shows the run's result figures and awards up to three stars, each guarded by its own one-time
 * flag. Start opens the flags and zeroes the counts; Update refreshes the labels and pictures,
 * then tests the conditions.
 */
#include "pickups/star_system.h"

#include <cstdio>
#include <string>

#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

namespace {
void SetLabel(const sky::Ref<sky::Text>& label, const std::string& s) {
    if (auto* l = label.get()) l->text = s;
}
// General form with up to 7 significant digits; a whole value shows no decimal point.
std::string RealText(float v) {
    char buf[32];
    // 5.0f gives "5" and 2.5f gives "2.5"; seven digits with sign, point and exponent fit easily
    // in the buffer.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}
}  // namespace

void StarSystem::Reflect(sky::TypeBuilder<StarSystem>& t) {
    SKY_FIELDS(t,
        GameManeger, Star1, Star2, Star3, StarCheck1, StarCheck2, StarCheck3, StarCount, FinalScore,
        GoldEggCount, GoldEggCountText, HitCount, HitCountText);
}

void StarSystem::Start() {
    StarCheck1 = true;
    StarCheck2 = true;
    StarCheck3 = true;
    GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager);
    GoldEggCount = 0;
    HitCount = 0;
    StarCount = 0;
}

void StarSystem::Update() {
    game::GameManeger* run = GameManeger.get();

    SetLabel(GoldEggCountText, " " + RealText(GoldEggCount));
    SetLabel(HitCountText, " " + std::to_string(HitCount));
    if (run) SetLabel(FinalScore, " " + std::to_string(run->Score));

    // Pictures first, so a star earned below shows from the next frame on.
    if (StarCount >= 4) StarCount = 3;
    play_rules::Show(Star1, StarCount >= 1);
    play_rules::Show(Star2, StarCount >= 2);
    play_rules::Show(Star3, StarCount >= 3);

    // A score of 4999 earns nothing and 5000 does; clearing the flag keeps later frames from
    // counting it again.
    if (run && run->Score > 4999 && StarCheck1) {
        StarCheck1 = false;
        ++StarCount;
    }
    if (GoldEggCount >= 5.0f && StarCheck2) {
        StarCheck2 = false;
        ++StarCount;
    }
    if (HitCount <= 2 && StarCheck3) {
        StarCheck3 = false;
        ++StarCount;
    }
}

}  // namespace game
