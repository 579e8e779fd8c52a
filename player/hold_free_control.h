// Between a jump control and the chicken. Without the hold-free option it passes a press and a
// release straight on; with it (run/play_options.h) a tap starts the hold and the next tap lets
// go, so a player who cannot hold a button still hovers (the glide control) or rises (the Fever
// jump control). While a tap holds, the control shows its pressed picture. It sits on the
// control's object, whose Button calls its Down and Up; keys and gamepads drive that Button, so
// they follow the option too.
#pragma once
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;

class HoldFreeControl : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    bool Fever = false;  // the Fever jump control (its rise), not the glide control
    std::string Sprite;  // the control's picture when not held (its Image's, at start)

    void Start() override;
    void LateUpdate() override;

    void Down();
    void Up();

    static void Reflect(sky::TypeBuilder<HoldFreeControl>& t);

private:
    bool Held() const;  // the chicken is holding this control's action now
    void Press();
    void LetGo();
};

}  // namespace game
