// Sound through SDL's device (SDL_mixer's in the browser), mixed by our own SoftMixer: one-shot clips that overlap
// freely, voices that loop (music objects, several at once), and the player's levels (master,
// music, effects, mute) followed from the settings store every frame. Short clips (WAV) are
// decoded once and shared; long ones (the tunes, Ogg Vorbis) are decoded from their files as
// they play. With no sound
// device the game runs silent after one line on stderr.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio.h"
#include "platform/sdl/soft_mixer.h"

namespace sky {
class Engine;
}

namespace sky::sdl {

using sky::kEffectsVolumeKey;
using sky::kMasterVolumeKey;
using sky::kMusicVolumeKey;
using sky::kMuteKey;

// A stored percentage as a gain: 3 dB a tenth, so each step of a volume key sounds as large as
// the next; 0 is silence.
float VolumeGain(int percent);

class MixerAudio : public AudioOut {
public:
    explicit MixerAudio(Engine& engine);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool open() const { return open_; }

    void PlayOnce(const std::string& clip, float volume) override;
    int StartVoice(const std::string& clip, float volume, bool loop) override;
    int StartMusic(const std::string& clip, float volume) override;
    void SetVoiceVolume(int voice, float volume) override;
    void StopVoice(int voice) override;

    // Once a frame: follows the stored levels, lets go of finished voices.
    void Tick();

    // The player's levels, 0..100 percent, as stored.
    int masterVolume() const { return master_; }
    int musicVolume() const { return music_; }
    int effectsVolume() const { return effects_; }
    bool muted() const { return muted_; }
    void SetMasterVolume(int percent);
    void SetMusicVolume(int percent);
    void SetEffectsVolume(int percent);
    void SetMuted(bool muted);
    void ToggleMute() { SetMuted(!muted_); }

    // What the music or the effects level multiplies its voices by now.
    float BusGain(bool music) const;
    int playingVoices() const { return mixer_.voices(); }
    // Bytes of decoded sound held in memory (streamed tunes hold only a small window each).
    size_t residentBytes() const;
    SoftMixer& mixer() { return mixer_; }

    // Clips at least this long (in bytes of 16-bit sound, decoded) are streamed from their files.
    static constexpr size_t kStreamBytes = 512 * 1024;
    // A clip asked for again in the same frame (seven eggs taken at once) starts this much
    // after the one before: a quick run of the sound instead of one copy seven times as loud.
    static constexpr int kStaggerFrames = SoftMixer::kRate * 30 / 1000;
    // A tune that stops fades out over this long, so one tune gives way to the next (stage to
    // Fever, scene to scene) as a short cross-fade instead of a cut.
    static constexpr int kMusicFadeFrames = SoftMixer::kRate * 300 / 1000;

private:
    struct Clip {
        std::filesystem::path file;
        bool stream = false;    // read as it plays
        bool ogg = false;       // streamed through the Ogg Vorbis decoder
        bool later = false;     // not in the first download: plays once it has arrived
        float trim = 1;         // the clip's own level, from the sounds' levels.json
        std::shared_ptr<const PcmClip> pcm;
        bool broken = false;
    };
    struct Voice {
        int mixerId = 0;
        float trim = 1;
        bool music = false;
    };
    Clip* Find(const std::string& clip);
    bool LoadOgg(Clip& c, std::string& error);
    bool OpenDevice(std::string& why);
    void CloseDevice();
    Voice Start(const std::string& clip, float volume, Bus bus, bool loop, int delay = 0);
    void LoadTrims();
    void FollowSettings();
    void ApplyLevels();

    Engine& engine_;
    SoftMixer mixer_;
    bool open_ = false;
    bool ownsAudio_ = false;
    [[maybe_unused]] unsigned device_ = 0;  // SDL's audio device (the desktop; the browser opens it through SDL_mixer)
    int master_ = kDefaultMasterVolume, music_ = kDefaultMusicVolume, effects_ = kDefaultEffectsVolume;
    bool muted_ = false;
    std::unordered_map<std::string, Clip> clips_;
    std::unordered_map<std::string, float> trims_;
    std::map<int, Voice> voices_;  // our voice id -> the mixer's
    struct Recent {
        long frame = -1;
        int count = 0;
    };
    std::unordered_map<std::string, Recent> recent_;  // one-shots started in the latest frame
    int nextVoice_ = 1;
};

}  // namespace sky::sdl
