/*
 * Polls the chicken's life every frame and turns it into one bar picture and a number of visible
 * chicken icons, leaving the display alone while no player is set.
 */
#include "player/player_life_bar.h"

#include "player/player.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void PlayerLifeBar::Start() {
    play_rules::TakeFrom(Chicken1, names::kLife1);
}

void PlayerLifeBar::Show(int shownBar, int icons) {
    const sky::ObjectRef* bars[] = {&LifeBar1, &LifeBar2, &LifeBar3, &LifeBar4, &LifeBar5, &LifeBar6};
    for (int i = 0; i < 6; ++i)
        if (auto* g = bars[i]->get()) g->SetActive(i + 1 == shownBar);
    const sky::Ref<sky::SpriteRenderer>* chickens[] = {&Chicken1, &Chicken2, &Chicken3, &Chicken4, &Chicken5};
    // Icons are hidden through their alpha, so their objects stay active.
    for (int i = 0; i < 5; ++i)
        if (auto* r = chickens[i]->get()) r->color = sky::Color{1, 1, 1, i < icons ? 1.f : 0.f};
}

void PlayerLifeBar::Update() {
    auto* p = Player.get();
    if (!p) return;
    const float life = p->life;
    // Exact matches work because life moves in halves: 4.5 fits no case, while 0.5, 0 and negative
    // values all take the last one.
    if (life == 5) Show(2, 4);
    else if (life == 4) Show(3, 3);
    else if (life == 3) Show(4, 2);
    else if (life == 2) Show(5, 1);
    else if (life <= 1) Show(6, 0);
}

void PlayerLifeBar::Reflect(sky::TypeBuilder<PlayerLifeBar>& t) {
    SKY_FIELDS(t,
        Player, LifeBar1, LifeBar2, LifeBar3, LifeBar4, LifeBar5, LifeBar6, LifeChicken1, LifeChicken2,
        LifeChicken3, LifeChicken4, LifeChicken5, Chicken1, Chicken2, Chicken3, Chicken4, Chicken5);
}

}  // namespace game
