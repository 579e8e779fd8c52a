/*
 * Shows the unlocked picture and hides the locked one for achievements whose flag is set. Start
 * finds the achievement system once, and Update then polls its 31 flags every frame, so an unlock
 * appears without any event being sent. Two tables of member pointers turn an achievement number
 * into its pair of pictures, which lets one loop serve fields that are declared one by one. The
 * change goes one way: nothing here brings a locked picture back.
 */
#include "achievements/achievement_image_system.h"

#include "achievements/achievement_system2.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

namespace {
using C = AchievementImageSystem;
// Pointers to members rather than to objects, so one constant table works for any instance through
// this->*. Position is the meaning: entry 0 is achievement 1 and entry 30 is achievement 31. A
// swapped pair would still compile, because the entries share one type, but would light the wrong
// picture.
constexpr sky::ObjectRef C::* kUnlocked[31] = {
        &C::Achieve1Image, &C::Achieve2Image, &C::Achieve3Image, &C::Achieve4Image, &C::Achieve5Image,
        &C::Achieve6Image, &C::Achieve7Image, &C::Achieve8Image, &C::Achieve9Image, &C::Achieve10Image,
        &C::Achieve11Image, &C::Achieve12Image, &C::Achieve13Image, &C::Achieve14Image, &C::Achieve15Image,
        &C::Achieve16Image, &C::Achieve17Image, &C::Achieve18Image, &C::Achieve19Image, &C::Achieve20Image,
        &C::Achieve21Image, &C::Achieve22Image, &C::Achieve23Image, &C::Achieve24Image, &C::Achieve25Image,
        &C::Achieve26Image, &C::Achieve27Image, &C::Achieve28Image, &C::Achieve29Image, &C::Achieve30Image,
        &C::Achieve31Image};
// Runs parallel to kUnlocked: the same index must name the same achievement in both tables, since
// Update uses n - 1 for the two of them. A new achievement needs an entry in each table, a larger
// array size and a higher loop limit.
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
    // The lookup is made once. If it leaves the reference empty, Update does not try again and the
    // pictures stay as the scene set them.
    play_rules::TakeFrom(Achieve, names::kAchievementSystem);
}

void AchievementImageSystem::Update() {
    auto* a = Achieve.get();
    // Tested each frame, before any picture is touched, so a missing achievement system leaves the
    // panel unchanged.
    if (!a) return;
    // Achievement numbers start at 1 while the tables start at 0. For n = 7 the flag asked for is
    // 7 and the pictures come from index 6, Achieve7Image and Achieve7Image2. The last pass, n =
    // 31, reads index 30, the end of both tables.
    for (int n = 1; n <= 31; ++n) {
        // A locked achievement keeps whatever the scene shows.
        if (!a->Unlocked(n)) continue;
        // Repeated every frame for an unlocked achievement, so a picture that something else
        // switches is put right on the next Update.
        play_rules::Show(this->*kUnlocked[n - 1], true);
        play_rules::Show(this->*kLocked[n - 1], false);
    }
}

void AchievementImageSystem::Reflect(sky::TypeBuilder<AchievementImageSystem>& t) {
    // Names are plain strings that the compiler does not compare with the member beside them.
    // Since the pictures share one type, a mismatched pair builds without an error, so keep name
    // and member equal when adding one.
    t.field("Achieve", &C::Achieve)
     .field("Achieve1Image", &C::Achieve1Image)
     .field("Achieve2Image", &C::Achieve2Image)
     .field("Achieve3Image", &C::Achieve3Image)
     .field("Achieve4Image", &C::Achieve4Image)
     .field("Achieve5Image", &C::Achieve5Image)
     .field("Achieve6Image", &C::Achieve6Image)
     .field("Achieve7Image", &C::Achieve7Image)
     .field("Achieve8Image", &C::Achieve8Image)
     .field("Achieve9Image", &C::Achieve9Image)
     .field("Achieve10Image", &C::Achieve10Image)
     .field("Achieve11Image", &C::Achieve11Image)
     .field("Achieve12Image", &C::Achieve12Image)
     .field("Achieve13Image", &C::Achieve13Image)
     .field("Achieve14Image", &C::Achieve14Image)
     .field("Achieve15Image", &C::Achieve15Image)
     .field("Achieve16Image", &C::Achieve16Image)
     .field("Achieve17Image", &C::Achieve17Image)
     .field("Achieve18Image", &C::Achieve18Image)
     .field("Achieve19Image", &C::Achieve19Image)
     .field("Achieve20Image", &C::Achieve20Image)
     .field("Achieve21Image", &C::Achieve21Image)
     .field("Achieve22Image", &C::Achieve22Image)
     .field("Achieve23Image", &C::Achieve23Image)
     .field("Achieve24Image", &C::Achieve24Image)
     .field("Achieve25Image", &C::Achieve25Image)
     .field("Achieve26Image", &C::Achieve26Image)
     .field("Achieve27Image", &C::Achieve27Image)
     .field("Achieve28Image", &C::Achieve28Image)
     .field("Achieve29Image", &C::Achieve29Image)
     .field("Achieve30Image", &C::Achieve30Image)
     .field("Achieve31Image", &C::Achieve31Image)
     .field("Achieve1Image2", &C::Achieve1Image2)
     .field("Achieve2Image2", &C::Achieve2Image2)
     .field("Achieve3Image2", &C::Achieve3Image2)
     .field("Achieve4Image2", &C::Achieve4Image2)
     .field("Achieve5Image2", &C::Achieve5Image2)
     .field("Achieve6Image2", &C::Achieve6Image2)
     .field("Achieve7Image2", &C::Achieve7Image2)
     .field("Achieve8Image2", &C::Achieve8Image2)
     .field("Achieve9Image2", &C::Achieve9Image2)
     .field("Achieve10Image2", &C::Achieve10Image2)
     .field("Achieve11Image2", &C::Achieve11Image2)
     .field("Achieve12Image2", &C::Achieve12Image2)
     .field("Achieve13Image2", &C::Achieve13Image2)
     .field("Achieve14Image2", &C::Achieve14Image2)
     .field("Achieve15Image2", &C::Achieve15Image2)
     .field("Achieve16Image2", &C::Achieve16Image2)
     .field("Achieve17Image2", &C::Achieve17Image2)
     .field("Achieve18Image2", &C::Achieve18Image2)
     .field("Achieve19Image2", &C::Achieve19Image2)
     .field("Achieve20Image2", &C::Achieve20Image2)
     .field("Achieve21Image2", &C::Achieve21Image2)
     .field("Achieve22Image2", &C::Achieve22Image2)
     .field("Achieve23Image2", &C::Achieve23Image2)
     .field("Achieve24Image2", &C::Achieve24Image2)
     .field("Achieve25Image2", &C::Achieve25Image2)
     .field("Achieve26Image2", &C::Achieve26Image2)
     .field("Achieve27Image2", &C::Achieve27Image2)
     .field("Achieve28Image2", &C::Achieve28Image2)
     .field("Achieve29Image2", &C::Achieve29Image2)
     .field("Achieve30Image2", &C::Achieve30Image2)
     .field("Achieve31Image2", &C::Achieve31Image2);
}

}  // namespace game
