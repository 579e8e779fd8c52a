/*
 * Plays the clip when Watch goes from hidden to shown between two frames; an empty Watch counts as
 * hidden.
 */
#include "scenery/cue_sound.h"

#include "platform/audio.h"

namespace game {

void CueSound::LateUpdate() {
    auto* watched = Watch.get();
    const bool shown = watched && watched->activeInHierarchy();
    if (shown && !Shown)
        if (auto* s = gameObject().Get<sky::AudioSource>()) s->PlayOneShot(Clip, Volume);
    Shown = shown;
}

}  // namespace game
