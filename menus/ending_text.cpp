#include "menus/ending_text.h"

#include "menus/ending.h"
#include "platform/time.h"

namespace game {

void EndingText::Reflect(sky::TypeBuilder<EndingText>& t) {
    SKY_FIELDS(t, Ending, movespeed);
}

void EndingText::Update() {
    // Tested before the move, so the text halts on the first frame that starts at or past the mark.
    if (gameObject().position().y >= kStopHeight) movespeed = 0;
    gameObject().TranslateWorld({0, movespeed * sky::Time::deltaTime(), 0});
}

}  // namespace game
