#include "scenery/sound_manager.h"

namespace game {

void SoundManager::Awake() {
    if (instance == nullptr || !instance->object()) instance = this;
}

void SoundManager::Start() {
    // A scene load makes the new scene's objects before the old ones go at the end of that
    // frame, so the newcomer may have found the old one still registered; by the first frame
    // the old one has gone and cleared the slot.
    if (instance == nullptr || !instance->object()) instance = this;
    AudioS = gameObject().GetRef<sky::AudioSource>();
}

SoundManager::~SoundManager() {
    if (instance == this) instance = nullptr;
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
