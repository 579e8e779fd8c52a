#include "scenery/player_sound.h"

#include "player/player.h"

namespace game {

void PlayerSound::Awake() {
    // On a scene load the old scene's objects are already marked destroyed when the new ones
    // are made, so the old scene's component is replaced rather than kept.
    instance.Offer(*this);
}

void PlayerSound::Start() {
    PlayerSounds = gameObject().GetRef<sky::AudioSource>();
}

void PlayerSound::Update() {
    if (auto* p = Player.get()) GlideVol = p->Glide ? 1.f : 0.f;
}

void PlayerSound::PlayOnce(const std::string& clip, float vol) {
    if (clip.empty()) return;
    if (auto* s = PlayerSounds.get()) s->PlayOneShot(clip, vol);
}

void PlayerSound::hit() { PlayOnce(HitSound, 1.f); }
void PlayerSound::Jump() { PlayOnce(JumpingSound, 1.f); }
void PlayerSound::Glide() { PlayOnce(GlideSound, GlideVol); }
void PlayerSound::Fever() { PlayOnce(FeverFullSound, 1.f); }

void PlayerSound::Reflect(sky::TypeBuilder<PlayerSound>& t) {
    SKY_FIELDS(t, HitSound, JumpingSound, GlideSound, FeverFullSound, PlayerSounds, Player, GlideVol);
    SKY_OPS(t, hit, Jump, Glide, Fever);
}

}  // namespace game
