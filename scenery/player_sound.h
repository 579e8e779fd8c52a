// The chicken's one-shot sounds (hit, jump, glide, fever). One per scene, reached through
// `instance`; the continuous glide loop is a separate source the controller drives itself.
#pragma once
#include <string>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;

class PlayerSound : public sky::Component {
public:
    // The scene's registered player sound (one per engine), or null once its object is gone.
    static inline const sky::SingleInstance<PlayerSound> instance;

    std::string HitSound;
    std::string JumpingSound;
    std::string GlideSound;
    std::string FeverFullSound;
    sky::Ref<sky::AudioSource> PlayerSounds;
    sky::Ref<game::Player> Player;
    float GlideVol = 0;  // 1 while the glide control is held, else 0

    void Awake() override;
    void Start() override;
    void Update() override;

    void hit();
    void Jump();
    void Glide();
    void Fever();

    // Out of line: player/player.h is needed to read the controller.
    static void Reflect(sky::TypeBuilder<PlayerSound>& t);

private:
    void PlayOnce(const std::string& clip, float vol);
};

}  // namespace game
