#include "platform/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/settings.h"

namespace sky::sdl {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 128;

// ALSA prints a screenful about a missing sound card before SDL reports the failure; the
// player gets our one line instead.
class QuietStderr {
public:
    QuietStderr() {
#ifdef __unix__
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#ifdef __unix__
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

MixerAudio::MixerAudio(Engine& engine) : engine_(engine) {
    LoadLevels();
    std::string why;
    {
        QuietStderr quiet;
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) why = SDL_GetError();
            else ownsAudio_ = true;
        }
        if (why.empty() && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) why = Mix_GetError();
    }
    if (!why.empty()) {
        std::cerr << "skyhen: no sound device (" << why << "); playing silently\n";
        if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudio_ = false;
        return;
    }
    open_ = true;
    channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)));
}

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::LoadLevels() {
    auto percent = [](int v) { return std::clamp(v, 0, 100); };
    master_ = percent(Settings::GetInt(kMasterVolumeKey, 100));
    music_ = percent(Settings::GetInt(kMusicVolumeKey, 80));
    effects_ = percent(Settings::GetInt(kEffectsVolumeKey, 100));
    muted_ = Settings::GetInt(kMuteKey, 0) != 0;
}

int MixerAudio::Gain(float volume, bool music) const {
    if (muted_) return 0;
    float g = std::clamp(volume, 0.f, 1.f) * (master_ / 100.f) * ((music ? music_ : effects_) / 100.f);
    return std::clamp(static_cast<int>(std::lround(g * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

Mix_Chunk* MixerAudio::Chunk(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    auto file = engine_.FindAsset("sounds", clip, ".wav");
    if (file.empty()) {
        engine_.LogOnce("sound '" + clip + "': assets/sounds/" + clip + ".wav not found; it stays silent");
    } else {
        chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) engine_.LogOnce(file.string() + ": cannot be played (" + Mix_GetError() + ")");
    }
    chunks_[clip] = chunk;
    return chunk;
}

int MixerAudio::PlayOn(Mix_Chunk* chunk, bool loop, int gain) {
    // The channel is chosen here rather than by the mixer so its gain is set before the first
    // sample is mixed.
    int ch = -1;
    for (size_t i = 0; i < channels_.size() && ch < 0; ++i)
        if (!Mix_Playing(static_cast<int>(i))) ch = static_cast<int>(i);
    if (ch < 0 && static_cast<int>(channels_.size()) < kMostChannels) {
        // Every channel busy: add more, so clips keep overlapping instead of cutting out.
        ch = static_cast<int>(channels_.size());
        int n = Mix_AllocateChannels(std::min(kMostChannels, static_cast<int>(channels_.size()) * 2));
        channels_.resize(static_cast<size_t>(n));
        if (ch >= n) ch = -1;
    }
    if (ch < 0) return -1;
    Mix_Volume(ch, gain);
    return Mix_PlayChannel(ch, chunk, loop ? -1 : 0);
}

void MixerAudio::PlayOnce(const std::string& clip, float volume) {
    if (!open_) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    int ch = PlayOn(chunk, false, Gain(volume, false));
    if (ch < 0) return;
    channels_[static_cast<size_t>(ch)] = {0, volume, false};
}

int MixerAudio::StartVoice(const std::string& clip, float volume, bool loop) {
    int id = nextVoice_++;
    if (!open_) return id;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return id;
    // The source asking is being set up and cannot be told apart yet: the clip counts as music
    // when a music object plays it; Tick settles it a frame later.
    bool music = false;
    for (AudioSource* s : engine_.world().audioSources())
        if (s->music && s->clip == clip) music = true;
    int ch = PlayOn(chunk, loop, Gain(volume, music));
    if (ch < 0) return id;
    channels_[static_cast<size_t>(ch)] = {id, volume, music};
    voices_[id] = ch;
    return id;
}

void MixerAudio::SetVoiceVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Channel& c = channels_[static_cast<size_t>(it->second)];
    if (c.voice != voice) {  // finished, and its channel has gone to another clip
        voices_.erase(it);
        return;
    }
    c.volume = volume;
    Mix_Volume(it->second, Gain(volume, c.music));
}

void MixerAudio::StopVoice(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    int ch = it->second;
    voices_.erase(it);
    if (channels_[static_cast<size_t>(ch)].voice != voice) return;
    channels_[static_cast<size_t>(ch)].voice = 0;
    if (open_) Mix_HaltChannel(ch);
}

void MixerAudio::Tick() {
    if (!open_) return;
    for (AudioSource* s : engine_.world().audioSources()) {
        if (!s->voice_) continue;
        auto it = voices_.find(s->voice_);
        if (it == voices_.end()) continue;
        Channel& c = channels_[static_cast<size_t>(it->second)];
        if (c.voice != s->voice_) continue;
        bool music = s->music;
        if (music != c.music) {
            c.music = music;
            Mix_Volume(it->second, Gain(c.volume, c.music));
        }
    }
    // Voices whose clip ended on its own leave the table.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!Mix_Playing(it->second) || channels_[static_cast<size_t>(it->second)].voice != it->first)
            it = voices_.erase(it);
        else
            ++it;
    }
}

void MixerAudio::Relevel() {
    if (!open_) return;
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (Mix_Playing(static_cast<int>(ch)))
            Mix_Volume(static_cast<int>(ch), Gain(channels_[ch].volume, channels_[ch].music));
}

void MixerAudio::SetMasterVolume(int percent) {
    master_ = std::clamp(percent, 0, 100);
    Settings::SetInt(kMasterVolumeKey, master_);
    Relevel();
}

void MixerAudio::SetMusicVolume(int percent) {
    music_ = std::clamp(percent, 0, 100);
    Settings::SetInt(kMusicVolumeKey, music_);
    Relevel();
}

void MixerAudio::SetEffectsVolume(int percent) {
    effects_ = std::clamp(percent, 0, 100);
    Settings::SetInt(kEffectsVolumeKey, effects_);
    Relevel();
}

void MixerAudio::SetMuted(bool muted) {
    muted_ = muted;
    Settings::SetInt(kMuteKey, muted ? 1 : 0);
    Relevel();
}

int MixerAudio::playingChannels() const { return open_ ? Mix_Playing(-1) : 0; }

}  // namespace sky::sdl
