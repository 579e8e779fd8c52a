// The ending's closing text, scrolling up until it reaches height 6310.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Ending;

class EndingText : public sky::Component {
public:
    sky::Ref<game::Ending> Ending;
    float movespeed = 0;

    static constexpr float kStopHeight = 6310;

    void Update() override;

    static void Reflect(sky::TypeBuilder<EndingText>& t);
};

}  // namespace game
