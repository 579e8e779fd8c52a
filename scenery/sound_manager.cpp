#include "scenery/sound_manager.h"

namespace game {

void SoundManager::Awake() {
    // On a scene load the old scene's objects are already marked destroyed when the new ones
    // are made, so the old scene's component is replaced rather than kept.
    instance.Offer(*this);
}

void SoundManager::Start() {
    AudioS = gameObject().GetRef<sky::AudioSource>();
}

void SoundManager::PlayOnce(const std::string& clip, float vol) {
    if (clip.empty()) return;
    if (auto* s = AudioS.get()) s->PlayOneShot(clip, vol);
}

void SoundManager::item1() { PlayOnce(ItemSound1, 0.1f); }
void SoundManager::item2() { PlayOnce(ItemSound2, 0.5f); }
void SoundManager::item3() { PlayOnce(ItemSound3, 1.f); }
void SoundManager::item4() { PlayOnce(ItemSound4, 1.f); }

}  // namespace game
