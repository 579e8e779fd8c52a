// Swaps each achievement's locked picture in the main menu's panel for its unlocked one once
// the persistent AchievementSystem2 has set the flag.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

// A forward declaration is enough for the reference below; the source file includes the full type
// before calling Unlocked.
class AchievementSystem2;

class AchievementImageSystem : public sky::Component {
public:
    // Empty until Start has run. While it is empty, Update leaves the pictures alone.
    sky::Ref<game::AchievementSystem2> Achieve;  // found on "Achievement System"
    // The plain ImageN fields are the unlocked pictures, shown once flag N is set. They are
    // reached through a table in the source file, so a field added here has no effect until it is
    // listed there too.
    sky::ObjectRef Achieve1Image;
    sky::ObjectRef Achieve2Image;
    sky::ObjectRef Achieve3Image;
    sky::ObjectRef Achieve4Image;
    sky::ObjectRef Achieve5Image;
    sky::ObjectRef Achieve6Image;
    sky::ObjectRef Achieve7Image;
    sky::ObjectRef Achieve8Image;
    sky::ObjectRef Achieve9Image;
    sky::ObjectRef Achieve10Image;
    sky::ObjectRef Achieve11Image;
    sky::ObjectRef Achieve12Image;
    sky::ObjectRef Achieve13Image;
    sky::ObjectRef Achieve14Image;
    sky::ObjectRef Achieve15Image;
    sky::ObjectRef Achieve16Image;
    sky::ObjectRef Achieve17Image;
    sky::ObjectRef Achieve18Image;
    sky::ObjectRef Achieve19Image;
    sky::ObjectRef Achieve20Image;
    sky::ObjectRef Achieve21Image;
    sky::ObjectRef Achieve22Image;
    sky::ObjectRef Achieve23Image;
    sky::ObjectRef Achieve24Image;
    sky::ObjectRef Achieve25Image;
    sky::ObjectRef Achieve26Image;
    sky::ObjectRef Achieve27Image;
    sky::ObjectRef Achieve28Image;
    sky::ObjectRef Achieve29Image;
    sky::ObjectRef Achieve30Image;
    sky::ObjectRef Achieve31Image;
    // The fields ending in Image2 are the locked pictures, hidden when the unlocked picture of the
    // same number is shown. The trailing 2 marks the locked kind and is not part of the
    // achievement number.
    sky::ObjectRef Achieve1Image2;
    sky::ObjectRef Achieve2Image2;
    sky::ObjectRef Achieve3Image2;
    sky::ObjectRef Achieve4Image2;
    sky::ObjectRef Achieve5Image2;
    sky::ObjectRef Achieve6Image2;
    sky::ObjectRef Achieve7Image2;
    sky::ObjectRef Achieve8Image2;
    sky::ObjectRef Achieve9Image2;
    sky::ObjectRef Achieve10Image2;
    sky::ObjectRef Achieve11Image2;
    sky::ObjectRef Achieve12Image2;
    sky::ObjectRef Achieve13Image2;
    sky::ObjectRef Achieve14Image2;
    sky::ObjectRef Achieve15Image2;
    sky::ObjectRef Achieve16Image2;
    sky::ObjectRef Achieve17Image2;
    sky::ObjectRef Achieve18Image2;
    sky::ObjectRef Achieve19Image2;
    sky::ObjectRef Achieve20Image2;
    sky::ObjectRef Achieve21Image2;
    sky::ObjectRef Achieve22Image2;
    sky::ObjectRef Achieve23Image2;
    sky::ObjectRef Achieve24Image2;
    sky::ObjectRef Achieve25Image2;
    sky::ObjectRef Achieve26Image2;
    sky::ObjectRef Achieve27Image2;
    sky::ObjectRef Achieve28Image2;
    sky::ObjectRef Achieve29Image2;
    sky::ObjectRef Achieve30Image2;
    sky::ObjectRef Achieve31Image2;

    void Start() override;
    // Acts only on achievements that are unlocked, so the scene must start with the locked
    // pictures visible and the unlocked ones hidden.
    void Update() override;

    // Registers the reference and both sets of pictures by name.
    static void Reflect(sky::TypeBuilder<AchievementImageSystem>& t);
};

}  // namespace game
