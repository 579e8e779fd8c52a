// Life shown as a row of chicken icons (the lives beyond the one in play) and one of six bar
// pictures. Only whole lives change the display; a passing half point leaves it as it was.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"

namespace game {

class Player;

class PlayerLifeBar : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::ObjectRef LifeBar1;
    sky::ObjectRef LifeBar2;
    sky::ObjectRef LifeBar3;
    sky::ObjectRef LifeBar4;
    sky::ObjectRef LifeBar5;
    sky::ObjectRef LifeBar6;
    sky::ObjectRef LifeChicken1;
    sky::ObjectRef LifeChicken2;
    sky::ObjectRef LifeChicken3;
    sky::ObjectRef LifeChicken4;
    sky::ObjectRef LifeChicken5;
    sky::Ref<sky::SpriteRenderer> Chicken1;  // replaced at start by the renderer of "Life 1"
    sky::Ref<sky::SpriteRenderer> Chicken2;
    sky::Ref<sky::SpriteRenderer> Chicken3;
    sky::Ref<sky::SpriteRenderer> Chicken4;
    sky::Ref<sky::SpriteRenderer> Chicken5;

    void Start() override;
    void Update() override;

    // Out of line: player/player.h is needed to read the controller.
    static void Reflect(sky::TypeBuilder<PlayerLifeBar>& t);

private:
    // Shows bar `shownBar` (1..6) alone and the first `icons` chicken icons.
    void Show(int shownBar, int icons);
};

}  // namespace game
