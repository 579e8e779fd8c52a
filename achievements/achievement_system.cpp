#include "achievements/achievement_system.h"

namespace game {

void AchievementSystem::CreateAchivement(const std::string& Category, const std::string& title,
                                         const std::string& description) {
    (void)title;
    (void)description;
    if (!AchivementPrefab) return;
    // The runtime places a copy under its parent only when it is made, so the copy is made
    // directly under the category and then given its scale.
    sky::ObjectRef parent = sky::Objects::Find(Category);
    sky::ObjectRef copy;
    if (sky::GameObject* p = parent.get())
        copy = sky::Scenes::Instantiate(AchivementPrefab, p->position(), parent);
    else
        copy = sky::Scenes::Instantiate(AchivementPrefab);
    SetAchivementInfo(Category, copy);
}

void AchievementSystem::SetAchivementInfo(const std::string& Category, sky::ObjectRef Achivement) {
    sky::GameObject* entry = Achivement.get();
    if (!entry) return;
    (void)Category;  // the entry was made under its category; see CreateAchivement
    entry->transform().localScale = {1, 1, 1};
}

void AchievementSystem::CreateAchivementIn(std::string Category) { CreateAchivement(Category, {}, {}); }

void AchievementSystem::Reflect(sky::TypeBuilder<AchievementSystem>& t) {
    SKY_FIELDS(t, AchivementPrefab);
    // The scenes call the one-argument form by the three-argument operation's name.
    t.op("CreateAchivement", &AchievementSystem::CreateAchivementIn);
}

}  // namespace game
