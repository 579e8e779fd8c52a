// Sound through SDL_mixer: one-shot clips on free channels (they overlap freely), voices that
// loop (music objects, several at once), and the player's own levels: master, music and
// effects volumes and a mute switch, kept in the settings store under "skyhen.audio.*" keys.
// With no sound device the game runs silent after one line on stderr.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"

struct Mix_Chunk;

namespace sky {
class Engine;
}

namespace sky::sdl {

// Settings keys; the game's own keys never start with "skyhen.".
inline constexpr const char* kMasterVolumeKey = "skyhen.audio.master";
inline constexpr const char* kMusicVolumeKey = "skyhen.audio.music";
inline constexpr const char* kEffectsVolumeKey = "skyhen.audio.effects";
inline constexpr const char* kMuteKey = "skyhen.audio.mute";

class MixerAudio : public AudioOut {
public:
    explicit MixerAudio(Engine& engine);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool open() const { return open_; }

    void PlayOnce(const std::string& clip, float volume) override;
    int StartVoice(const std::string& clip, float volume, bool loop) override;
    void SetVoiceVolume(int voice, float volume) override;
    void StopVoice(int voice) override;

    // Once a frame: voices started by music objects count as music from then on.
    void Tick();

    // The player's levels, 0..100 percent.
    int masterVolume() const { return master_; }
    int musicVolume() const { return music_; }
    int effectsVolume() const { return effects_; }
    bool muted() const { return muted_; }
    void SetMasterVolume(int percent);
    void SetMusicVolume(int percent);
    void SetEffectsVolume(int percent);
    void SetMuted(bool muted);
    void ToggleMute() { SetMuted(!muted_); }

    // The channel gain (0..128) a clip at `volume` gets now, for music or for effects.
    int Gain(float volume, bool music) const;
    int playingChannels() const;

private:
    struct Channel {
        int voice = 0;  // 0: a one-shot
        float volume = 1;
        bool music = false;
    };
    Mix_Chunk* Chunk(const std::string& clip);
    int PlayOn(Mix_Chunk* chunk, bool loop, int gain);
    void Relevel();
    void LoadLevels();

    Engine& engine_;
    bool open_ = false;
    bool ownsAudio_ = false;
    int master_ = 100, music_ = 80, effects_ = 100;
    bool muted_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<Channel> channels_;
    std::unordered_map<int, int> voices_;  // voice id -> channel
    int nextVoice_ = 1;
};

}  // namespace sky::sdl
