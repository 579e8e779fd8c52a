// The pick-up sounds of a play scene: short clips played once over whatever is sounding.
// One manager per scene; pick-ups and the chicken reach it through `instance`.
#pragma once
#include <string>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class SoundManager : public sky::Component {
public:
    // The scene's registered manager, or null. Cleared when it goes away, so a stale one
    // from an unloaded scene is never played through.
    static inline SoundManager* instance = nullptr;

    std::string ItemSound1;  // score eggs
    std::string ItemSound2;  // golden eggs
    std::string ItemSound3;  // SP items
    std::string ItemSound4;  // life items
    float volume = 0;
    sky::Ref<sky::AudioSource> AudioS;

    void Awake() override;
    void Start() override;
    ~SoundManager() override;

    void item1();
    void item2();
    void item3();
    void item4();

    static void Reflect(sky::TypeBuilder<SoundManager>& t) {
        t.field("ItemSound1", &SoundManager::ItemSound1)
         .field("ItemSound2", &SoundManager::ItemSound2)
         .field("ItemSound3", &SoundManager::ItemSound3)
         .field("ItemSound4", &SoundManager::ItemSound4)
         .field("volume", &SoundManager::volume)
         .field("AudioS", &SoundManager::AudioS)
         .op("item1", &SoundManager::item1)
         .op("item2", &SoundManager::item2)
         .op("item3", &SoundManager::item3)
         .op("item4", &SoundManager::item4);
    }

private:
    void PlayOnce(const std::string& clip, float vol);
};

}  // namespace game
