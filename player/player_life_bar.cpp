/*
 * Draws the chicken's life as one of several bar objects plus a row of chicken icons. Each frame
 * Update reads the life from the Player and maps it to a bar number and an icon count, which Show
 * applies to the scene. Without a Player the last picture stays.
 */
#include "player/player_life_bar.h"

#include "player/player.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void PlayerLifeBar::Start() {
    play_rules::TakeFrom(Chicken1, names::kLife1);
}

// Bars count from 1 and are switched as whole objects, while icons are hidden through zero alpha.
// Show(4, 2) leaves only LifeBar4 on, with Chicken1 and Chicken2 visible.
void PlayerLifeBar::Show(int shownBar, int icons) {
    const sky::ObjectRef* bars[] = {&LifeBar1, &LifeBar2, &LifeBar3, &LifeBar4, &LifeBar5, &LifeBar6};
    for (int i = 0; i < 6; ++i)
        if (auto* g = bars[i]->get()) g->SetActive(i + 1 == shownBar);
    const sky::Ref<sky::SpriteRenderer>* chickens[] = {&Chicken1, &Chicken2, &Chicken3, &Chicken4, &Chicken5};
    for (int i = 0; i < 5; ++i)
        if (auto* r = chickens[i]->get()) r->color = sky::Color{1, 1, 1, i < icons ? 1.f : 0.f};
}

void PlayerLifeBar::Update() {
    auto* p = Player.get();
    if (!p) return;
    const float life = p->life;
    // The comparisons are exact: a half above 1, such as 3.5, matches no branch and keeps the last
    // picture until LifeRule makes it 4.
    if (life == 5) Show(2, 4);
    else if (life == 4) Show(3, 3);
    else if (life == 3) Show(4, 2);
    else if (life == 2) Show(5, 1);
    else if (life <= 1) Show(6, 0);
}

void PlayerLifeBar::Reflect(sky::TypeBuilder<PlayerLifeBar>& t) {
    t.field("Player", &PlayerLifeBar::Player)
     .field("LifeBar1", &PlayerLifeBar::LifeBar1)
     .field("LifeBar2", &PlayerLifeBar::LifeBar2)
     .field("LifeBar3", &PlayerLifeBar::LifeBar3)
     .field("LifeBar4", &PlayerLifeBar::LifeBar4)
     .field("LifeBar5", &PlayerLifeBar::LifeBar5)
     .field("LifeBar6", &PlayerLifeBar::LifeBar6)
     .field("LifeChicken1", &PlayerLifeBar::LifeChicken1)
     .field("LifeChicken2", &PlayerLifeBar::LifeChicken2)
     .field("LifeChicken3", &PlayerLifeBar::LifeChicken3)
     .field("LifeChicken4", &PlayerLifeBar::LifeChicken4)
     .field("LifeChicken5", &PlayerLifeBar::LifeChicken5)
     .field("Chicken1", &PlayerLifeBar::Chicken1)
     .field("Chicken2", &PlayerLifeBar::Chicken2)
     .field("Chicken3", &PlayerLifeBar::Chicken3)
     .field("Chicken4", &PlayerLifeBar::Chicken4)
     .field("Chicken5", &PlayerLifeBar::Chicken5);
}

}  // namespace game
