// Audio: sources that play, stop and play a clip once at a volume factor, and music sources
// that sound while their object is live. A backend (SDL_mixer, or the headless recorder) hears
// what the runtime tells it.
#pragma once
#include <string>

#include "platform/fields.h"
#include "platform/object.h"

namespace sky {

class AudioSource : public Component {
public:
    ComponentKind kind() const override { return ComponentKind::AudioSource; }
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, clip, volume, loop, playOnAwake, music, mute);
        SKY_OPS(t, Play, Stop);
    }
    std::string clip;   // asset name under assets/sounds, without extension
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    // A music object: plays `clip` in a loop exactly while its object is live.
    bool music = false;
    bool mute = false;

    void Play();
    void Stop();
    void PlayOneShot(const std::string& clipName, float volumeScale = 1);
    bool isPlaying() const { return playing_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;
    bool playing_ = false;
    int voice_ = 0;  // backend voice id for the looping clip
    float appliedVolume_ = -1;
};

// The player's sound levels, kept in the settings store: the sound backend follows whatever is
// stored (the window's keys and the options panel both write here). Percentages 0..100, mute 0/1.
inline constexpr const char* kMasterVolumeKey = "skyhen.audio.master";
inline constexpr const char* kMusicVolumeKey = "skyhen.audio.music";
inline constexpr const char* kEffectsVolumeKey = "skyhen.audio.effects";
inline constexpr const char* kMuteKey = "skyhen.audio.mute";
inline constexpr int kDefaultMasterVolume = 100;
inline constexpr int kDefaultMusicVolume = 80;
inline constexpr int kDefaultEffectsVolume = 100;

// What a backend implements. Volumes are factors before the player's own settings (1 is the
// clip as made; a backend may allow more).
class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual void PlayOnce(const std::string& clip, float volume) = 0;
    // A looping or single voice that can be stopped and re-levelled; returns an id > 0.
    virtual int StartVoice(const std::string& clip, float volume, bool loop) = 0;
    // A music object's tune: a looping voice on the music level.
    virtual int StartMusic(const std::string& clip, float volume) { return StartVoice(clip, volume, true); }
    virtual void SetVoiceVolume(int voice, float volume) = 0;
    virtual void StopVoice(int voice) = 0;
};

}  // namespace sky
