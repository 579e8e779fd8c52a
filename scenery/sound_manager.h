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
    // The scene's registered manager (one per engine), or null once its object is gone, so a
    // stale one from an unloaded scene is never played through.
    static inline const sky::SingleInstance<SoundManager> instance;

    std::string ItemSound1;  // score eggs
    std::string ItemSound2;  // golden eggs
    std::string ItemSound3;  // SP items
    std::string ItemSound4;  // life items
    float volume = 0;
    sky::Ref<sky::AudioSource> AudioS;

    void Awake() override;
    void Start() override;

    void item1();
    void item2();
    void item3();
    void item4();

    static void Reflect(sky::TypeBuilder<SoundManager>& t) {
        SKY_FIELDS(t, ItemSound1, ItemSound2, ItemSound3, ItemSound4, volume, AudioS);
        SKY_OPS(t, item1, item2, item3, item4);
    }

private:
    void PlayOnce(const std::string& clip, float vol);
};

}  // namespace game
