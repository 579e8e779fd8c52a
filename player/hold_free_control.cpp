/*
 * Routes a control's press and release to the controller's glide or Fever jump, as the `Fever`
 * flag chooses. The hold itself is kept in the controller, and both the tap logic and the picture
 * read it through Held.
 */
#include "player/hold_free_control.h"

#include "platform/ui.h"
#include "player/player.h"
#include "run/object_names.h"
#include "run/play_options.h"
#include "run/play_rules.h"

namespace game {

void HoldFreeControl::Start() {
    play_rules::FindIfEmpty(Player, names::kPlayerCharacter, "Player");
    // A Sprite set beforehand wins over the Image's own picture.
    if (auto* image = gameObject().Get<sky::Image>(); image && Sprite.empty()) Sprite = image->sprite;
}

bool HoldFreeControl::Held() const {
    const game::Player* p = Player.get();
    if (!p) return false;
    // Asking the controller instead of counting taps means that if a hold ends by other means, the
    // next tap starts a new one.
    return Fever ? p->CanFeverJump : p->Jumpdelay;
}

void HoldFreeControl::Press() {
    if (auto* p = Player.get()) Fever ? p->FeverJumpButton() : p->OnGlideButton();
}

void HoldFreeControl::LetGo() {
    if (auto* p = Player.get()) Fever ? p->OffFeverJumpButton() : p->OffGlideButton();
}

void HoldFreeControl::Down() {
    if (!play_options::HoldFree()) Press();
    else if (Held()) LetGo();
    else Press();
}

void HoldFreeControl::Up() {
    // With hold-free on, the finger lifting after a tap must do nothing, or it would end the hold
    // that tap began.
    if (!play_options::HoldFree()) LetGo();
}

void HoldFreeControl::LateUpdate() {
    // A tap's hold has no finger on the control: it shows pressed all the same.
    auto* image = gameObject().Get<sky::Image>();
    auto* button = gameObject().Get<sky::Button>();
    // Without both pictures there is nothing to swap, so the Image is left alone.
    if (!image || !button || button->pressedSprite.empty() || Sprite.empty()) return;
    image->sprite = play_options::HoldFree() && Held() ? button->pressedSprite : Sprite;
}

void HoldFreeControl::Reflect(sky::TypeBuilder<HoldFreeControl>& t) {
    SKY_FIELDS(t, Player, Fever, Sprite);
    SKY_OPS(t, Down, Up);
}

}  // namespace game
