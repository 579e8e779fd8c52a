// Makes the watched fading enemy ("Enemy 2") show up faster while the chicken is close to it.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class Enemy2;

class Enemy2Distance : public sky::Component {
public:
    sky::ObjectRef PlayerCharacter;  // kept for the scenes; nothing reads them
    sky::ObjectRef Enemy2Character;
    float Distance = 0;  // last measured distance, world units

    static constexpr float kNear = 6;
    static constexpr float kFadePerFrame = 0.05f;

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<Enemy2Distance>& t);

private:
    sky::Ref<game::Player> Player;
    sky::Ref<game::Enemy2> Enemy2;
};

}  // namespace game
