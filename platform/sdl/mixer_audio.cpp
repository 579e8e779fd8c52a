/*
 * Plays the game's sounds through one device, whose callback, Feed, pulls mixed blocks from
 * mixer_. PlayOnce, StartVoice and StartMusic go through Start, which has Find look the clip up:
 * the first request for a name locates the file and either decodes it into memory or marks it for
 * streaming, and later requests reuse that result, failures included. Callers know their voices by
 * ids in voices_, which Tick clears of finished ones. Volumes live in Settings and reach the
 * mixer's two buses through FollowSettings. If no device opens, Start returns an empty voice and
 * the game runs on in silence.
 */
#include "platform/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <SDL_mixer.h>
#endif

#include "platform/core/engine.h"
#include "platform/core/loader.h"
#include "platform/sdl/later_files.h"
#include "platform/sdl/ogg_stream.h"
#include "platform/settings.h"

namespace sky::sdl {

namespace {
constexpr int kBlockFrames = 1024;  // 23 ms a block

// ALSA prints a screenful about a missing sound card before SDL reports the failure; the
// player gets our one line instead.
class QuietStderr {
public:
    QuietStderr() {
#ifdef __unix__
        // Text already buffered belongs on the real stderr, so it is flushed before descriptor 2
        // is pointed elsewhere.
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#ifdef __unix__
        // What was buffered meanwhile must go to /dev/null, so this flush comes before the saved
        // descriptor is put back.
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

// What ReadWavInfo learns from the header. dataAt is the file offset of the first sample, and
// dataBytes is already cut to what the file holds.
struct WavInfo {
    int format = 0, channels = 0, rate = 0, bits = 0;
    Sint64 dataAt = 0;
    Uint32 dataBytes = 0;
    // 16-bit PCM at the mixer's rate, mono or stereo: played as stored, and streamable.
    bool native() const {
        return format == 1 && bits == 16 && rate == SoftMixer::kRate && (channels == 1 || channels == 2);
    }
};

// Walks the RIFF chunks to the format and the sound data.
bool ReadWavInfo(SDL_RWops* rw, WavInfo& w) {
    char id[4];
    if (SDL_RWseek(rw, 0, RW_SEEK_SET) < 0 || SDL_RWread(rw, id, 1, 4) != 4 || std::memcmp(id, "RIFF", 4) != 0)
        return false;
    // The RIFF size is skipped: the walk below ends at the sound data or at the end of the file,
    // whatever this field says.
    SDL_ReadLE32(rw);
    if (SDL_RWread(rw, id, 1, 4) != 4 || std::memcmp(id, "WAVE", 4) != 0) return false;
    const Sint64 fileSize = SDL_RWsize(rw);
    bool haveFormat = false;
    while (SDL_RWread(rw, id, 1, 4) == 4) {
        const Uint32 size = SDL_ReadLE32(rw);
        const Sint64 at = SDL_RWtell(rw);
        if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16) {
            w.format = SDL_ReadLE16(rw);
            w.channels = SDL_ReadLE16(rw);
            w.rate = static_cast<int>(SDL_ReadLE32(rw));
            // Byte rate and block size are read only to move on to the bit depth.
            SDL_ReadLE32(rw);
            SDL_ReadLE16(rw);
            w.bits = SDL_ReadLE16(rw);
            // The 16 basic bytes are followed by 2 of extension size, 2 of valid bits and 4 of
            // channel mask, and the next 2 begin the GUID. That makes 26 bytes, the least the
            // chunk must hold to be read this far.
            if (w.format == 0xFFFE && size >= 26) {  // extensible: the real format is in the GUID
                SDL_ReadLE16(rw);
                SDL_ReadLE16(rw);
                SDL_ReadLE32(rw);
                w.format = SDL_ReadLE16(rw);
            }
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            w.dataAt = at;
            // A file cut short keeps what it has.
            w.dataBytes = static_cast<Uint32>(std::min<Sint64>(size, std::max<Sint64>(0, fileSize - at)));
            // The format has to come before the data; a file with the two the other way round is
            // refused.
            return haveFormat;
        }
        // Chunks are padded to an even length that their size leaves out: one of 5 bytes starting
        // at 100 is followed by the next at 106. Seeking from `at` also passes over whatever part
        // of a format chunk was not read.
        if (SDL_RWseek(rw, at + size + (size & 1), RW_SEEK_SET) < 0) return false;
    }
    return false;
}

// WAV samples are little-endian, so they are swapped in place on big-endian machines and left
// alone elsewhere.
void FromLittleEndian(int16_t* s, size_t n) {
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(SDL_SwapLE16(static_cast<Uint16>(s[i])));
#else
    (void)s;
    (void)n;
#endif
}

// A native WAV file read a window at a time, on the sound thread.
class WavStream : public PcmStream {
public:
    // Takes over rw and closes it in the destructor, so the caller must not close it after this.
    WavStream(SDL_RWops* rw, const WavInfo& w) : rw_(rw), info_(w) { SDL_RWseek(rw_, info_.dataAt, RW_SEEK_SET); }
    ~WavStream() override { SDL_RWclose(rw_); }
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    int channels() const override { return info_.channels; }
    size_t Read(int16_t* out, size_t frames) override {
        if (failed_) return 0;
        const size_t frameBytes = 2 * static_cast<size_t>(info_.channels);
        // Counts whole frames only: 10 bytes left in a stereo file are 2 frames, and the odd 2
        // bytes are not played. Running out here returns 0 without setting failed_, which is how a
        // normal end differs from a read error.
        const size_t left = (info_.dataBytes - read_) / frameBytes;
        const size_t want = std::min(frames, left);
        if (want == 0) return 0;
        const size_t got = SDL_RWread(rw_, out, frameBytes, want);
        if (got < want) failed_ = true;  // the file shrank or went away under us
        read_ += static_cast<Uint32>(got * frameBytes);
        FromLittleEndian(out, got * static_cast<size_t>(info_.channels));
        return got;
    }
    bool Rewind() override {
        read_ = 0;
        return SDL_RWseek(rw_, info_.dataAt, RW_SEEK_SET) >= 0;
    }
    bool failed() const override { return failed_; }

private:
    SDL_RWops* rw_;
    WavInfo info_;
    Uint32 read_ = 0;
    bool failed_ = false;
};

// The whole clip in memory: as stored when native, otherwise converted by SDL.
std::shared_ptr<PcmClip> Decode(SDL_RWops* rw, const WavInfo& w, const std::string& path, std::string& error) {
    auto clip = std::make_shared<PcmClip>();
    if (w.native()) {
        clip->channels = w.channels;
        clip->samples.resize(w.dataBytes / 2);
        if (SDL_RWseek(rw, w.dataAt, RW_SEEK_SET) < 0 ||
            SDL_RWread(rw, clip->samples.data(), 2, clip->samples.size()) != clip->samples.size()) {
            error = "cannot be read";
            return nullptr;
        }
        FromLittleEndian(clip->samples.data(), clip->samples.size());
        return clip;
    }
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        error = SDL_GetError();
        return nullptr;
    }
    // Files with more than two channels are mixed down to stereo, and mono stays mono.
    const int channels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                          SoftMixer::kRate) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // SDL converts in place, and the data may grow on the way, for example when a low rate is
    // raised to kRate. len_mult is the largest growth, so the buffer is sized for that at once.
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // len_cvt is set only by an actual conversion; when none was needed the original length holds.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    clip->channels = channels;
    clip->samples.resize(bytes / 2);
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * 2);
    return clip;
}

void SDLCALL Feed(void* mixer, Uint8* stream, int len) {
    // A frame is two 16-bit samples, 4 bytes, so a block of 4096 bytes asks for 1024 frames. SDL
    // calls this on its audio thread while the game's thread uses the same mixer.
    static_cast<SoftMixer*>(mixer)->Render(reinterpret_cast<int16_t*>(stream), len / 4);
}

int Percent(int v) { return std::clamp(v, 0, 100); }
}  // namespace

// Turns a percentage into a gain along a decibel scale, 0.3 dB a step: 100 gives 1, 50 gives -15
// dB or about 0.18, and 1 gives about 0.03. Zero is handled apart because the curve itself would
// still give about 0.03 there, which is not silence.
float VolumeGain(int percent) {
    percent = Percent(percent);
    if (percent == 0) return 0.f;
    return std::pow(10.f, static_cast<float>(percent - 100) * 0.3f / 20.f);
}

// The sound device, 16-bit stereo at kRate with no format change allowed: SDL converts to
// whatever the card wants, and our mixer always sees 16-bit stereo at 44100 Hz. On the desktop
// SDL opens it; the browser's build opens it through SDL_mixer, which also decodes its clips.
bool MixerAudio::OpenDevice(std::string& why) {
#ifdef __EMSCRIPTEN__
    if (Mix_OpenAudioDevice(SoftMixer::kRate, AUDIO_S16SYS, 2, kBlockFrames, nullptr, 0) != 0) {
        why = Mix_GetError();
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels) || rate != SoftMixer::kRate || format != AUDIO_S16SYS ||
        channels != 2) {
        why = "it opened as " + std::to_string(rate) + " Hz, " + std::to_string(channels) +
              " channels, not 44100 Hz stereo";
        Mix_CloseAudio();
        return false;
    }
    // SDL_mixer's own channels stay unused: every voice is ours, mixed before they would be.
    Mix_HookMusic(Feed, &mixer_);
    return true;
#else
    SDL_AudioSpec want{}, have{};
    want.freq = SoftMixer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = Feed;
    want.userdata = &mixer_;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        why = SDL_GetError();
        return false;
    }
    // A newly opened device is paused, and Feed is not called until this starts it.
    SDL_PauseAudioDevice(device_, 0);
    return true;
#endif
}

void MixerAudio::CloseDevice() {
#ifdef __EMSCRIPTEN__
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
#else
    SDL_CloseAudioDevice(device_);
    device_ = 0;
#endif
}

MixerAudio::MixerAudio(Engine& engine) : engine_(engine) {
    FollowSettings();
    // FollowSettings returns early when the settings match the values the fields start with, so
    // the gains are pushed once here regardless.
    ApplyLevels();
    std::string why;
    {
        // The block ends before the failure line below is printed, so stderr is back in place by
        // then.
        QuietStderr quiet;
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            // Only a subsystem started here is shut down here; one that was already running is
            // left to whoever started it.
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) why = SDL_GetError();
            else ownsAudio_ = true;
        }
        if (why.empty()) OpenDevice(why);
    }
    if (!why.empty()) {
        std::cerr << "skyhen: no sound device (" << why << "); playing silently\n";
        if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Cleared so that the destructor does not shut the subsystem down a second time.
        ownsAudio_ = false;
        return;
    }
    LoadTrims();
    open_ = true;
}

MixerAudio::~MixerAudio() {
    // The device goes first, while mixer_ still exists, because the callback holds a pointer to
    // it.
    if (open_) CloseDevice();
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Each clip's own level, written by the sound generator beside the clips: the game asks for a
// score egg at a tenth of full volume, and the clip's trim is what makes that tenth audible.
void MixerAudio::LoadTrims() {
    auto file = engine_.FindAsset("sounds", "levels", ".json");
    if (file.empty()) return;
    nlohmann::json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error) || !doc.is_object()) {
        engine_.LogOnce(file.string() + ": " + (error.empty() ? "expected {\"clip\": gain}" : error) +
                        "; every clip plays at its stored level");
        return;
    }
    for (auto& [clip, gain] : doc.items()) {
        // Entries are judged one by one, so a bad gain is logged and its clip keeps the default
        // trim while the others still count.
        if (gain.is_number() && gain.get<float>() >= 0 && gain.get<float>() <= 16) trims_[clip] = gain.get<float>();
        else engine_.LogOnce(file.string() + ": '" + clip + "': expected a gain from 0 to 16");
    }
}

// A compressed clip decoded whole by SDL_mixer into the device's format: 16-bit stereo at
// kRate, as checked when the device opened. For the browser's build, which does not decode Ogg
// Vorbis itself; the desktop plays only what it decodes (the generator's files all are).
namespace {
std::shared_ptr<PcmClip> DecodeCompressed(const std::string& path, std::string& error) {
#ifdef __EMSCRIPTEN__
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    auto clip = std::make_shared<PcmClip>();
    clip->channels = 2;
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    // alen is in bytes, hence the halving to samples. The copy lets the chunk be freed straight
    // away.
    clip->samples.assign(pcm, pcm + chunk->alen / 2);
    Mix_FreeChunk(chunk);
    return clip;
#else
    (void)path;
    error = "not an Ogg Vorbis file of 44100 Hz, mono or stereo";
    return nullptr;
#endif
}

// A short Ogg Vorbis clip read to its end, as stored (a mono clip stays mono).
std::shared_ptr<PcmClip> DecodeWhole(PcmStream& stream, long long frames, std::string& error) {
    auto clip = std::make_shared<PcmClip>();
    clip->channels = stream.channels();
    const size_t width = static_cast<size_t>(clip->channels);
    clip->samples.resize(static_cast<size_t>(frames) * width);
    size_t at = 0;
    while (at < static_cast<size_t>(frames)) {
        const size_t got = stream.Read(clip->samples.data() + at * width, static_cast<size_t>(frames) - at);
        if (got == 0) break;
        at += got;
    }
    if (stream.failed()) {
        error = "cannot be decoded";
        return nullptr;
    }
    clip->samples.resize(at * width);
    return clip;
}
}  // namespace

// An Ogg Vorbis clip: streamed when long and stored as the mixer plays it, else decoded whole.
bool MixerAudio::LoadOgg(Clip& c, std::string& error) {
    OggInfo info;
    std::string why;
    if (auto stream = OpenOggStream(c.file.string(), info, why)) {
        // The size the clip would have once decoded, at 2 bytes a sample: 10 seconds of stereo is
        // 441000 frames, or 1764000 bytes. A negative frame count is taken as 0 so that the
        // unsigned cast cannot turn it into a huge one.
        const auto bytes = static_cast<unsigned long long>(std::max(0LL, info.frames)) * 2u *
                           static_cast<unsigned>(info.channels);
        if (info.frames > 0 && bytes >= kStreamBytes) {
            // Only the decision is kept. The stream opened here is dropped, and Start opens a new
            // one for each voice.
            c.stream = c.ogg = true;
            return true;
        }
        if (info.frames >= 0) {
            c.pcm = DecodeWhole(*stream, info.frames, error);
            return c.pcm != nullptr;
        }
    }
    // Reached when the stream cannot be opened or reports a negative length.
    c.pcm = DecodeCompressed(c.file.string(), error);
    return c.pcm != nullptr;
}

MixerAudio::Clip* MixerAudio::Find(const std::string& name) {
    auto [it, fresh] = clips_.try_emplace(name);
    Clip& c = it->second;
    // A name is looked up on disk once. A broken clip stays in the map, so asking again costs
    // neither a new search nor another decoding attempt.
    if (!fresh) return c.broken ? nullptr : &c;
    // The trim is copied on the first lookup, so LoadTrims has to run before any clip is asked
    // for.
    if (auto t = trims_.find(name); t != trims_.end()) c.trim = t->second;
    c.file = engine_.FindAsset("sounds", name, ".wav");
    // A .wav wins when both exist; the .ogg is looked for only without one.
    if (auto ogg = c.file.empty() ? engine_.FindAsset("sounds", name, ".ogg") : std::filesystem::path(); !ogg.empty()) {
        std::string error;
        c.file = ogg;
        if (LoadOgg(c, error)) return &c;
        engine_.LogOnce(ogg.string() + ": cannot be played (" + error + "); it stays silent");
        c.broken = true;
        return nullptr;
    }
    if (c.file.empty()) {
        // Not in this build's first download: fetched now, played once it has arrived.
        if (auto later = LaterFile("sounds", name, ".ogg"); !later.empty()) {
            c.file = later;
            c.stream = c.ogg = c.later = true;
            return &c;
        }
        engine_.LogOnce("sound '" + name + "': assets/sounds/" + name + ".wav or .ogg not found; it stays silent");
        c.broken = true;
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(c.file.string().c_str(), "rb");
    WavInfo w;
    std::string error;
    if (!rw) error = SDL_GetError();
    else if (!ReadWavInfo(rw, w)) error = "not a WAV file with sound data";
    // Just native files can be streamed, because WavStream does no conversion. Any other WAV is
    // converted whole, however long it is.
    if (error.empty() && w.native() && w.dataBytes >= kStreamBytes) {
        c.stream = true;
    } else if (error.empty()) {
        c.pcm = Decode(rw, w, c.file.string(), error);
    }
    if (rw) SDL_RWclose(rw);
    if (!error.empty()) {
        engine_.LogOnce(c.file.string() + ": cannot be played (" + error + "); it stays silent");
        c.broken = true;
        return nullptr;
    }
    return &c;
}

// Returns a voice with no mixerId when there is no device or the clip cannot be played, and the
// callers test for that. `delay` is passed on just for clips held in memory; streamed ones start
// without it.
MixerAudio::Voice MixerAudio::Start(const std::string& clip, float volume, Bus bus, bool loop, int delay) {
    if (!open_) return {};
    Clip* c = Find(clip);
    if (!c) return {};
    // The trim is applied after the clamp, so it can lift a quiet request: volume 0.1 with a trim
    // of 4 plays at 0.4.
    const float gain = std::clamp(volume, 0.f, 8.f) * c->trim;
    if (!c->stream) return {mixer_.Play(c->pcm, gain, bus, loop, delay), c->trim, bus == Bus::Music};
    if (c->later) {
        auto open = [](const std::string& path) {
            OggInfo info;
            std::string error;
            return OpenOggStream(path, info, error);
        };
        return {mixer_.Play(StreamOnArrival(c->file, open), gain, bus, loop), c->trim, bus == Bus::Music};
    }
    if (c->ogg) {
        OggInfo info;
        std::string error;
        auto stream = OpenOggStream(c->file.string(), info, error);
        if (!stream) {
            engine_.LogOnce(c->file.string() + ": cannot be read any more (" + error + "); it stays silent");
            return {};
        }
        return {mixer_.Play(std::move(stream), gain, bus, loop), c->trim, bus == Bus::Music};
    }
    // Each voice gets its own handle, since two voices of one clip read at different positions.
    // The header is read again because the file may have changed since Find saw it.
    SDL_RWops* rw = SDL_RWFromFile(c->file.string().c_str(), "rb");
    WavInfo w;
    if (!rw || !ReadWavInfo(rw, w) || !w.native()) {
        // No WavStream has taken the handle yet, so it is closed here.
        if (rw) SDL_RWclose(rw);
        engine_.LogOnce(c->file.string() + ": cannot be read any more; it stays silent");
        return {};
    }
    return {mixer_.Play(std::make_unique<WavStream>(rw, w), gain, bus, loop), c->trim, bus == Bus::Music};
}

// Spreads out copies of one clip asked for in the same frame, which would otherwise start together
// and add up to one louder sound. The first has no delay, the second kStaggerFrames, the third
// twice that; a new frame starts again from none. The voice is not recorded, so it cannot be
// changed or stopped later.
void MixerAudio::PlayOnce(const std::string& clip, float volume) {
    Recent& r = recent_[clip];
    if (r.frame == engine_.frameCount()) {
        ++r.count;
    } else {
        r.frame = engine_.frameCount();
        r.count = 0;
    }
    Start(clip, volume, Bus::Effects, false, r.count * kStaggerFrames);
}

// An id is returned even when nothing plays. It is then absent from voices_, and SetVoiceVolume
// and StopVoice ignore it, so callers need no check.
int MixerAudio::StartVoice(const std::string& clip, float volume, bool loop) {
    int id = nextVoice_++;
    if (Voice v = Start(clip, volume, Bus::Effects, loop); v.mixerId) voices_[id] = v;
    return id;
}

int MixerAudio::StartMusic(const std::string& clip, float volume) {
    int id = nextVoice_++;
    if (Voice v = Start(clip, volume, Bus::Music, true); v.mixerId) voices_[id] = v;
    return id;
}

void MixerAudio::SetVoiceVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // The same clamp and trim as in Start, so a given volume sounds alike whether set at the start
    // or later.
    mixer_.SetGain(it->second.mixerId, std::clamp(volume, 0.f, 8.f) * it->second.trim);
}

void MixerAudio::StopVoice(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Music fades out, while an effect gets a fade of 0 frames. The id is forgotten at once, so
    // later calls with it do not disturb a fade still under way.
    mixer_.Stop(it->second.mixerId, it->second.music ? kMusicFadeFrames : 0);
    voices_.erase(it);
}

// Settings hold the real values, and the fields are copies for spotting a change. The setters
// write there and then call this, and Tick calls it too, so a level changed elsewhere is also
// picked up.
void MixerAudio::FollowSettings() {
    int master = Percent(Settings::GetInt(kMasterVolumeKey, kDefaultMasterVolume));
    int music = Percent(Settings::GetInt(kMusicVolumeKey, kDefaultMusicVolume));
    int effects = Percent(Settings::GetInt(kEffectsVolumeKey, kDefaultEffectsVolume));
    bool muted = Settings::GetInt(kMuteKey, 0) != 0;
    if (master == master_ && music == music_ && effects == effects_ && muted == muted_) return;
    master_ = master;
    music_ = music;
    effects_ = effects;
    muted_ = muted;
    ApplyLevels();
}

float MixerAudio::BusGain(bool music) const {
    if (muted_) return 0.f;
    // Multiplying gains adds their decibels: master and music both at 50 give -30 dB, about 0.03.
    // Muting leaves the stored percentages alone, so unmuting brings back the same levels.
    return VolumeGain(master_) * VolumeGain(music ? music_ : effects_);
}

void MixerAudio::ApplyLevels() {
    mixer_.SetBusGain(Bus::Music, BusGain(true));
    mixer_.SetBusGain(Bus::Effects, BusGain(false));
}

// Settings are followed even without a device, so the stored levels stay current. Voices that
// ended by themselves are dropped here; StopVoice removes the others.
void MixerAudio::Tick() {
    FollowSettings();
    if (!open_) return;
    if (mixer_.Collect()) engine_.LogOnce("a tune's file could not be read to its end; it stopped");
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (mixer_.Playing(it->second.mixerId)) ++it;
        else it = voices_.erase(it);
    }
}

void MixerAudio::SetMasterVolume(int percent) {
    Settings::SetInt(kMasterVolumeKey, Percent(percent));
    FollowSettings();
}

void MixerAudio::SetMusicVolume(int percent) {
    Settings::SetInt(kMusicVolumeKey, Percent(percent));
    FollowSettings();
}

void MixerAudio::SetEffectsVolume(int percent) {
    Settings::SetInt(kEffectsVolumeKey, Percent(percent));
    FollowSettings();
}

void MixerAudio::SetMuted(bool muted) {
    Settings::SetInt(kMuteKey, muted ? 1 : 0);
    FollowSettings();
}

// Counts decoded samples only. Streamed clips have no pcm and add nothing, however many voices are
// playing them.
size_t MixerAudio::residentBytes() const {
    size_t bytes = 0;
    for (const auto& [name, c] : clips_)
        if (c.pcm) bytes += c.pcm->samples.size() * sizeof(int16_t);
    return bytes;
}

}  // namespace sky::sdl
