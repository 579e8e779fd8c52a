// Audio sources: what they ask of the backend, and music objects that sound while live.
#include "platform/audio.h"

#include "platform/core/engine.h"
#include "platform/core/presentation.h"

namespace sky {

namespace {
// Turns audio sources into calls on the current engine's audio output. Play starts a voice and
// keeps its handle in voice_, where 0 means none, and Stop gives it up. SyncAudio starts live
// music that is not playing yet and passes volume changes on.
AudioOut* Out() {
    Engine* e = Engine::current();
    return e ? e->audio() : nullptr;
}
float Level(const AudioSource& s) { return s.mute ? 0.f : s.volume; }
}  // namespace

void AudioSource::Play() {
    if (clip.empty()) return;
    if (AudioOut* out = Out()) {
        if (voice_) out->StopVoice(voice_);
        voice_ = music ? out->StartMusic(clip, Level(*this)) : out->StartVoice(clip, Level(*this), loop);
    }
    // Set without an output too, so a source in a silent game still counts as playing.
    playing_ = true;
    appliedVolume_ = Level(*this);
}

void AudioSource::Stop() {
    if (voice_)
        if (AudioOut* out = Out()) out->StopVoice(voice_);
    voice_ = 0;
    playing_ = false;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (clipName.empty()) return;
    // No handle is kept, so Stop does not reach this sound.
    if (AudioOut* out = Out()) out->PlayOnce(clipName, volume * volumeScale * (mute ? 0.f : 1.f));
}

void AudioSource::Awake() {}

void AudioSource::OnEnable() {
    if (playOnAwake || music) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioSource::~AudioSource() {
    if (voice_)
        if (AudioOut* out = Out()) out->StopVoice(voice_);
}

void SyncAudio(AudioSource& s) {
    if (s.music && s.isLive() && !s.playing_) s.Play();
    if (!s.playing_ || !s.voice_) return;
    float level = Level(s);
    // Compared with the last level sent, so that the output hears of changes alone.
    if (level != s.appliedVolume_) {
        if (AudioOut* out = Out()) out->SetVoiceVolume(s.voice_, level);
        s.appliedVolume_ = level;
    }
}

}  // namespace sky
