// Builds an entry of the achievements panel from a template at run time and hangs it under a
// category object. The panel of the main menu is laid out in the scene, so nothing calls it yet.
#pragma once
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class AchievementSystem : public sky::Component {
public:
    sky::TemplateRef AchivementPrefab;  // the template of one panel entry

    void Start() override {}
    void Update() override {}

    // A copy of AchivementPrefab under the object named `Category`. title and description are
    // not used: the template carries its own texts.
    void CreateAchivement(const std::string& Category, const std::string& title,
                          const std::string& description);
    // Gives an entry the natural scale under the object named `Category`.
    void SetAchivementInfo(const std::string& Category, sky::ObjectRef Achivement);

    static void Reflect(sky::TypeBuilder<AchievementSystem>& t);

private:
    // Bound form for buttons and the runner: one argument, the category.
    void CreateAchivementIn(std::string Category);
};

}  // namespace game
