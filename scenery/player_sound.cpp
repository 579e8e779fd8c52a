#include "scenery/player_sound.h"

#include "player/player.h"

namespace game {

void PlayerSound::Awake() {
    if (instance == nullptr || !instance->object()) instance = this;
}

void PlayerSound::Start() {
    // A scene load makes the new scene's objects before the old ones go at the end of that
    // frame, so the newcomer may have found the old one still registered; by the first frame
    // the old one has gone and cleared the slot.
    if (instance == nullptr || !instance->object()) instance = this;
    PlayerSounds = gameObject().GetRef<sky::AudioSource>();
}

void PlayerSound::Update() {
    if (auto* p = Player.get()) GlideVol = p->Glide ? 1.f : 0.f;
}

PlayerSound::~PlayerSound() {
    if (instance == this) instance = nullptr;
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
    t.field("HitSound", &PlayerSound::HitSound)
     .field("JumpingSound", &PlayerSound::JumpingSound)
     .field("GlideSound", &PlayerSound::GlideSound)
     .field("FeverFullSound", &PlayerSound::FeverFullSound)
     .field("PlayerSounds", &PlayerSound::PlayerSounds)
     .field("Player", &PlayerSound::Player)
     .field("GlideVol", &PlayerSound::GlideVol)
     .op("hit", &PlayerSound::hit)
     .op("Jump", &PlayerSound::Jump)
     .op("Glide", &PlayerSound::Glide)
     .op("Fever", &PlayerSound::Fever);
}

}  // namespace game
