/*
 * Swaps the pictures of the achievements panel from locked to unlocked. Start looks up the
 * persistent system, and Update asks it every frame about achievements 1 to 31, using two parallel
 * tables to find the pair of pictures for each number. The change goes one way: no code here
 * brings a locked picture back once it has been hidden.
 */
#include "achievements/achievement_image_system.h"

#include "achievements/achievement_system2.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

namespace {
using C = AchievementImageSystem;
// Pointers to members let a number select a field: achievement n is entry n - 1. The order is the
// whole mapping. Because the size is fixed at 31, a list that is too short still compiles and
// leaves null member pointers, which Update would then follow.
constexpr sky::ObjectRef C::* kUnlocked[31] = {
        &C::Achieve1Image, &C::Achieve2Image, &C::Achieve3Image, &C::Achieve4Image, &C::Achieve5Image,
        &C::Achieve6Image, &C::Achieve7Image, &C::Achieve8Image, &C::Achieve9Image, &C::Achieve10Image,
        &C::Achieve11Image, &C::Achieve12Image, &C::Achieve13Image, &C::Achieve14Image, &C::Achieve15Image,
        &C::Achieve16Image, &C::Achieve17Image, &C::Achieve18Image, &C::Achieve19Image, &C::Achieve20Image,
        &C::Achieve21Image, &C::Achieve22Image, &C::Achieve23Image, &C::Achieve24Image, &C::Achieve25Image,
        &C::Achieve26Image, &C::Achieve27Image, &C::Achieve28Image, &C::Achieve29Image, &C::Achieve30Image,
        &C::Achieve31Image};
// Has to keep the same order as kUnlocked, because one index picks from both.
constexpr sky::ObjectRef C::* kLocked[31] = {
        &C::Achieve1Image2, &C::Achieve2Image2, &C::Achieve3Image2, &C::Achieve4Image2, &C::Achieve5Image2,
        &C::Achieve6Image2, &C::Achieve7Image2, &C::Achieve8Image2, &C::Achieve9Image2, &C::Achieve10Image2,
        &C::Achieve11Image2, &C::Achieve12Image2, &C::Achieve13Image2, &C::Achieve14Image2, &C::Achieve15Image2,
        &C::Achieve16Image2, &C::Achieve17Image2, &C::Achieve18Image2, &C::Achieve19Image2, &C::Achieve20Image2,
        &C::Achieve21Image2, &C::Achieve22Image2, &C::Achieve23Image2, &C::Achieve24Image2, &C::Achieve25Image2,
        &C::Achieve26Image2, &C::Achieve27Image2, &C::Achieve28Image2, &C::Achieve29Image2, &C::Achieve30Image2,
        &C::Achieve31Image2};
}  // namespace

void AchievementImageSystem::Start() {
    play_rules::TakeFrom(Achieve, names::kAchievementSystem);
}

void AchievementImageSystem::Update() {
    auto* a = Achieve.get();
    // Without the system no flag can be read, so the scene's pictures stay as they are.
    if (!a) return;
    for (int n = 1; n <= 31; ++n) {
        // A locked achievement keeps whatever the scene shows.
        if (!a->Unlocked(n)) continue;
        // For n = 31 this is entry 30, the last one. The pair is set again on every frame, so a
        // flag raised while the panel is open is picked up by the next Update.
        play_rules::Show(this->*kUnlocked[n - 1], true);
        play_rules::Show(this->*kLocked[n - 1], false);
    }
}

void AchievementImageSystem::Reflect(sky::TypeBuilder<AchievementImageSystem>& t) {
    SKY_FIELDS(t,
        Achieve, Achieve1Image, Achieve2Image, Achieve3Image, Achieve4Image, Achieve5Image, Achieve6Image,
        Achieve7Image, Achieve8Image, Achieve9Image, Achieve10Image, Achieve11Image, Achieve12Image,
        Achieve13Image, Achieve14Image, Achieve15Image, Achieve16Image, Achieve17Image, Achieve18Image,
        Achieve19Image, Achieve20Image, Achieve21Image, Achieve22Image, Achieve23Image, Achieve24Image,
        Achieve25Image, Achieve26Image, Achieve27Image, Achieve28Image, Achieve29Image, Achieve30Image,
        Achieve31Image, Achieve1Image2, Achieve2Image2, Achieve3Image2, Achieve4Image2, Achieve5Image2,
        Achieve6Image2, Achieve7Image2, Achieve8Image2, Achieve9Image2, Achieve10Image2, Achieve11Image2,
        Achieve12Image2, Achieve13Image2, Achieve14Image2, Achieve15Image2, Achieve16Image2, Achieve17Image2,
        Achieve18Image2, Achieve19Image2, Achieve20Image2, Achieve21Image2, Achieve22Image2, Achieve23Image2,
        Achieve24Image2, Achieve25Image2, Achieve26Image2, Achieve27Image2, Achieve28Image2, Achieve29Image2,
        Achieve30Image2, Achieve31Image2);
}

}  // namespace game
