// Plays a clip once each time a scene object comes into view: the start count's "3, 2, 1, GO".
// Its owner re-applies those pictures every frame (shown, then hidden again in the same step),
// so a sound on the picture itself would start anew each frame; this looks after every update
// has run, so only what a frame ends with counts.
#pragma once
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class CueSound : public sky::Component {
public:
    sky::ObjectRef Watch;  // the object whose appearance is heard
    std::string Clip;
    float Volume = 1;
    bool Shown = false;    // whether Watch was in view at the end of the last frame

    // Played through the AudioSource on this component's own object.
    void LateUpdate() override;

    static void Reflect(sky::TypeBuilder<CueSound>& t) {
        SKY_FIELDS(t, Watch, Clip, Volume, Shown);
    }
};

}  // namespace game
