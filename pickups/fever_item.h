// The fever item: it looks at what touched it and gives nothing.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;

class FeverItem : public sky::Component {
public:
    sky::Ref<game::Player> Player;  // found on "Player Character"
    float FeverRegen = 0;           // kept for the scenes that set it; nothing reads it

    void Start() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<FeverItem>& t);
};

}  // namespace game
