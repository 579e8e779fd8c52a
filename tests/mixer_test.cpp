// The sound mixer: headroom however many loud clips pile up, a quiet mix passed through as it
// is, streamed tunes that loop like decoded ones, stops without clicks, the player's levels
// followed from the settings store, and the SDL backend end to end through the disk driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/reflect.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/ogg_stream.h"
#include "platform/sdl/soft_mixer.h"
#include "platform/settings.h"
#include "support/harness.h"
#include "tools/sfxgen/ogg_vorbis.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using sdl::Bus;
using sdl::PcmClip;
using sdl::SoftMixer;

constexpr double kPi = 3.14159265358979;

std::shared_ptr<PcmClip> Tone(double hz, double amplitude, double seconds, int channels = 1) {
    auto c = std::make_shared<PcmClip>();
    c->channels = channels;
    const int n = static_cast<int>(seconds * SoftMixer::kRate);
    for (int i = 0; i < n; ++i) {
        auto s = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * kPi * hz * i / SoftMixer::kRate)));
        for (int ch = 0; ch < channels; ++ch) c->samples.push_back(s);
    }
    return c;
}

// Full-scale square waves: the loudest a 16-bit clip can be, all of its energy at the peak.
std::shared_ptr<PcmClip> Square(int period, double seconds) {
    auto c = std::make_shared<PcmClip>();
    const int n = static_cast<int>(seconds * SoftMixer::kRate);
    for (int i = 0; i < n; ++i) c->samples.push_back((i / (period / 2)) % 2 ? int16_t{-32768} : int16_t{32767});
    return c;
}

std::vector<int16_t> Render(SoftMixer& m, int frames, int block = 1024) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    for (int at = 0; at < frames; at += block) m.Render(out.data() + 2 * at, std::min(block, frames - at));
    return out;
}

int Loudest(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

// The ceiling as a 16-bit sample.
const int kCeilingSample = static_cast<int>(std::lround(SoftMixer::kCeiling * 32767));

// A stream over a clip in memory, as a file would be read.
class MemoryStream : public sdl::PcmStream {
public:
    explicit MemoryStream(std::shared_ptr<const PcmClip> c) : c_(std::move(c)) {}
    int channels() const override { return c_->channels; }
    size_t Read(int16_t* out, size_t frames) override {
        size_t n = std::min(frames, c_->frames() - at_);
        std::copy_n(c_->samples.data() + at_ * static_cast<size_t>(c_->channels), n * static_cast<size_t>(c_->channels), out);
        at_ += n;
        return n;
    }
    bool Rewind() override {
        at_ = 0;
        return true;
    }

private:
    std::shared_ptr<const PcmClip> c_;
    size_t at_ = 0;
};

// ---- the mixing core ------------------------------------------------------------------------

TEST(SoftMixer, ManyLoudClipsTogetherNeverReachFullScale) {
    SoftMixer m;
    // Forty clips at and above full scale, most of them in phase, over a loud tune.
    m.Play(Tone(220, 1.0, 1.0), 1, Bus::Music, true);
    for (int i = 0; i < 40; ++i)
        m.Play(i % 2 ? Square(100, 0.3) : Tone(440 + i, 1.0, 0.3, 2), 1.f + static_cast<float>(i % 4), Bus::Effects, false);
    const auto out = Render(m, SoftMixer::kRate / 2, 1000);
    EXPECT_LE(Loudest(out), kCeilingSample);
    EXPECT_LT(Loudest(out), 32767);
    // Limited, not silenced: the pile-up is as loud as the ceiling allows.
    EXPECT_GE(Loudest(out), kCeilingSample - 2);
    EXPECT_GT(m.limitedFrames(), 0);
    // Once the clips have ended the tune comes back up to its own level.
    int tune = Loudest(out, out.size() - 4410);
    EXPECT_GT(tune, 29000 * 0.9);
}

TEST(SoftMixer, AQuietMixPassesUntouchedAfterTheLookAhead) {
    SoftMixer m;
    auto tone = Tone(440, 0.25, 0.2, 2);
    m.Play(tone, 1, Bus::Effects, false);
    const auto out = Render(m, SoftMixer::kRate / 5 + SoftMixer::kLookAhead);
    const size_t delay = 2 * SoftMixer::kLookAhead;
    for (size_t i = 0; i < tone->samples.size(); i += 7)
        ASSERT_NEAR(out[i + delay], tone->samples[i], 1) << i;
    EXPECT_EQ(m.limitedFrames(), 0);
}

TEST(SoftMixer, StreamedLoopsPlayLikeDecodedOnesAndStopsFadeWithoutAClick) {
    // A tune of 0.1 s looped five times, once from memory and once streamed: the same samples.
    auto tune = Tone(490, 0.5, 0.1);
    SoftMixer decoded, streamed;
    int a = decoded.Play(tune, 1, Bus::Music, true);
    int b = streamed.Play(std::make_unique<MemoryStream>(tune), 1, Bus::Music, true);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const auto x = Render(decoded, SoftMixer::kRate / 2), y = Render(streamed, SoftMixer::kRate / 2);
    EXPECT_EQ(x, y);
    // 490 Hz at 44100 Hz is exactly 90 samples a cycle, 49 cycles a loop, so the loop point is
    // seamless: no step
    // anywhere is larger than the steepest step of the wave itself.
    int steepest = 0;
    for (size_t i = 2; i + 1 < tune->samples.size(); ++i) steepest = std::max(steepest, std::abs(tune->samples[i] - tune->samples[i - 1]));
    for (size_t i = 4 * SoftMixer::kLookAhead + 2 * 512; i + 2 < y.size(); i += 2)
        ASSERT_LE(std::abs(y[i + 2] - y[i]), steepest + 2) << i / 2;

    // Stopped mid-wave, the tune fades out within a few milliseconds instead of dropping.
    streamed.Stop(b);
    const auto tail = Render(streamed, 2048, 256);
    EXPECT_FALSE(streamed.Playing(b));
    for (size_t i = 2; i < tail.size(); i += 2) ASSERT_LE(std::abs(tail[i] - tail[i - 2]), steepest + 2) << i / 2;
    EXPECT_EQ(Loudest(tail, tail.size() - 512), 0);
    streamed.Collect();
    EXPECT_EQ(streamed.voices(), 0);
}

TEST(SoftMixer, BusesFollowTheirLevelsTunesFadeOutAndAStaggeredClipWaits) {
    SoftMixer m;
    m.Play(Tone(300, 0.2, 1.0), 1, Bus::Music, true);
    m.SetBusGain(Bus::Effects, 0);
    Render(m, 4096);  // the bus levels move across a block
    const int musicAlone = Loudest(Render(m, 4096));
    EXPECT_NEAR(musicAlone, 0.2 * 32767, 200);
    m.Play(Tone(500, 0.5, 1.0), 1, Bus::Effects, false);
    EXPECT_NEAR(Loudest(Render(m, 4096)), musicAlone, 200);  // effects muted
    m.SetBusGain(Bus::Music, 0);
    Render(m, 4096);
    EXPECT_EQ(Loudest(Render(m, 4096)), 0);

    // A tune stopped with a fade (how one tune gives way to the next) is still heard halfway
    // through the fade and silent after it.
    SoftMixer fading;
    int tune = fading.Play(Tone(300, 0.5, 1.0), 1, Bus::Music, true);
    Render(fading, 2048);
    fading.Stop(tune, 13230);
    const auto fade = Render(fading, 16384);
    EXPECT_GT(Loudest(fade, 2 * 6000, 2 * 7000), 16000 * 0.4);
    EXPECT_EQ(Loudest(fade, 2 * 14000), 0);

    SoftMixer late;
    late.Play(Tone(500, 0.5, 0.5), 1, Bus::Effects, false, 3000);
    const auto out = Render(late, 6000);
    EXPECT_EQ(Loudest(out, 0, 2 * (3000 + SoftMixer::kLookAhead)), 0);
    EXPECT_GT(Loudest(out, 2 * (3100 + SoftMixer::kLookAhead)), 16000 * 0.9);
}

// ---- the SDL backend ------------------------------------------------------------------------

// 16-bit mono WAV of a 441 Hz tone.
void WriteTone(const fs::path& file, double seconds, int amplitude = 12000) {
    const int rate = 44100, n = static_cast<int>(rate * seconds);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(n * 2);
    for (int i = 0; i < n; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(amplitude * std::sin(i * 2 * kPi * 441 / rate))));
}

// The same tone as an Ogg Vorbis file, written by the sound generator's own encoder.
void WriteOggTone(const fs::path& file, double seconds, int amplitude = 12000) {
    const int rate = 44100, n = static_cast<int>(rate * seconds);
    std::vector<float> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) samples[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(i * 2 * kPi * 441 / rate) / 32767);
    std::string error;
    ASSERT_TRUE(sfx::WriteOggVorbis(file, samples, rate, sfx::kTuneQuality, error)) << error;
}

struct AudioFixture {
    test::TempDir dir, assets;
    Registry registry;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<EngineScope> scope;
    std::string previousDriver;
    AudioFixture() {
        fs::create_directories(assets.path() / "assets/sounds");
        WriteTone(assets.path() / "assets/sounds/tone.wav", 0.15);
        WriteTone(assets.path() / "assets/sounds/tune.wav", 8.0);  // long enough to be streamed
        std::ofstream(assets.path() / "assets/sounds/broken.wav") << "RIFF, but not really";
        WriteOggTone(assets.path() / "assets/sounds/ogg_tone.ogg", 0.15);
        WriteOggTone(assets.path() / "assets/sounds/ogg_tune.ogg", 8.0);
        std::ofstream(assets.path() / "assets/sounds/broken_ogg.ogg") << "OggS, but not really";
        std::ofstream(assets.path() / "assets/sounds/levels.json") << R"({"tone": 0.5})";
        RegisterPlatformComponents(registry);
        EngineConfig cfg;
        cfg.contentRoot = SKYHEN_SOURCE_DIR;
        cfg.assetRoots = {assets.path()};
        cfg.dataDir = dir.path();
        cfg.quiet = false;
        engine = std::make_unique<Engine>(cfg, registry);
        scope = std::make_unique<EngineScope>(*engine);
        const char* d = std::getenv("SDL_AUDIODRIVER");
        previousDriver = d ? d : "dummy";
    }
    ~AudioFixture() { SDL_setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1); }
    void ToDisk(const fs::path& raw) {
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    }
};

std::vector<int16_t> ReadRaw(const fs::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> s;
    int16_t v;
    while (in.read(reinterpret_cast<char*>(&v), 2)) s.push_back(v);
    return s;
}

// Plays the clip twice, overlapping, and waits until both have ended.
void PlayTwice(sdl::MixerAudio& audio) {
    audio.PlayOnce("tone", 1);
    audio.PlayOnce("tone", 1);  // the same frame: starts 30 ms after the first
    EXPECT_EQ(audio.playingVoices(), 2);
    for (int i = 0; i < 300 && audio.playingVoices() > 0; ++i) SDL_Delay(10);
    SDL_Delay(100);
}

TEST(SdlAudio, ClipsReachTheDeviceAtTheirTrimAndMuteSilencesThem) {
    AudioFixture f;
    f.ToDisk(f.dir.path() / "loud.raw");
    {
        sdl::MixerAudio audio(*f.engine);
        ASSERT_TRUE(audio.open());
        audio.SetMuted(false);
        PlayTwice(audio);
    }
    // Trimmed to half by levels.json: two 12000 tones a 30 ms apart (not in phase) stay near
    // 6000 each and add to no more than about 12000.
    auto loud = ReadRaw(f.dir.path() / "loud.raw");
    EXPECT_GT(Loudest(loud), 5000);
    EXPECT_LT(Loudest(loud), 12500);

    f.ToDisk(f.dir.path() / "muted.raw");
    {
        sdl::MixerAudio audio(*f.engine);
        audio.SetMuted(true);
        PlayTwice(audio);
    }
    EXPECT_EQ(Loudest(ReadRaw(f.dir.path() / "muted.raw")), 0);
}

TEST(SdlAudio, LongClipsStreamShortOnesAreSharedAndBrokenOnesSayWhichFile) {
    AudioFixture f;
    f.ToDisk(f.dir.path() / "out.raw");
    sdl::MixerAudio audio(*f.engine);
    ASSERT_TRUE(audio.open());
    int tune = audio.StartMusic("tune", 1);
    EXPECT_GT(tune, 0);
    EXPECT_EQ(audio.residentBytes(), 0u);  // 8 s of sound, and none of it held decoded
    audio.PlayOnce("tone", 1);
    audio.PlayOnce("tone", 1);
    EXPECT_EQ(audio.residentBytes(), static_cast<size_t>(44100 * 15 / 100) * 2);  // one copy for both
    EXPECT_EQ(audio.playingVoices(), 3);
    testing::internal::CaptureStderr();
    audio.PlayOnce("broken", 1);
    audio.PlayOnce("missing", 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("broken.wav: cannot be played (not a WAV file with sound data)"), std::string::npos) << err;
    EXPECT_NE(err.find("sound 'missing': assets/sounds/missing.wav or .ogg not found"), std::string::npos) << err;
    EXPECT_EQ(audio.playingVoices(), 3);
    audio.StopVoice(tune);
    SDL_Delay(200);
    audio.Tick();
    EXPECT_LE(audio.playingVoices(), 2);
}

// A tune decodes to exactly the frames it was made of, and comes back to the same first frames
// when it loops.
TEST(SdlAudio, OggTunesDecodeToTheirLengthAndRewindToTheSameStart) {
    test::TempDir dir;
    WriteOggTone(dir.path() / "tune.ogg", 2.0);
    sdl::OggInfo info;
    std::string error;
    auto stream = sdl::OpenOggStream((dir.path() / "tune.ogg").string(), info, error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.rate, 44100);
    EXPECT_EQ(info.frames, 2 * 44100);
    std::vector<int16_t> first(4096), all, again(4096);
    int16_t block[1000];
    for (size_t got; (got = stream->Read(block, 1000)) > 0;) all.insert(all.end(), block, block + got);
    EXPECT_FALSE(stream->failed());
    ASSERT_EQ(all.size(), 2u * 44100);
    // Near the tone it was made from: the peak within a few percent of 12000.
    EXPECT_NEAR(Loudest(all), 12000, 600);
    ASSERT_TRUE(stream->Rewind());
    ASSERT_EQ(stream->Read(again.data(), again.size()), again.size());
    EXPECT_TRUE(std::equal(again.begin(), again.end(), all.begin()));

    std::ofstream(dir.path() / "not.ogg") << "OggS, but not really";
    EXPECT_FALSE(sdl::OpenOggStream((dir.path() / "not.ogg").string(), info, error));
    EXPECT_EQ(error, "not an Ogg Vorbis file");
}

TEST(SdlAudio, OggTunesStreamShortOggClipsAreHeldAsStoredAndBrokenOnesSayWhichFile) {
    AudioFixture f;
    f.ToDisk(f.dir.path() / "ogg.raw");
    {
        sdl::MixerAudio audio(*f.engine);
        ASSERT_TRUE(audio.open());
        audio.SetMuted(false);
        EXPECT_GT(audio.StartMusic("ogg_tune", 1), 0);
        EXPECT_EQ(audio.residentBytes(), 0u);  // streamed
        audio.PlayOnce("ogg_tone", 1);
        EXPECT_EQ(audio.residentBytes(), static_cast<size_t>(44100 * 15 / 100) * 2);  // mono, as stored
        EXPECT_EQ(audio.playingVoices(), 2);
        testing::internal::CaptureStderr();
        audio.PlayOnce("broken_ogg", 1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("broken_ogg.ogg: cannot be played ("), std::string::npos) << err;
        SDL_Delay(300);
    }
    // The tune reached the device at about its level (music at the default volumes).
    EXPECT_GT(Loudest(ReadRaw(f.dir.path() / "ogg.raw")), 2000);
}

TEST(SdlAudio, LevelsFollowTheStoreWhoeverWritesIt) {
    AudioFixture f;
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        sdl::MixerAudio audio(*f.engine);
        audio.SetMasterVolume(130);  // brought into 0..100
        audio.SetMusicVolume(40);
        EXPECT_EQ(audio.masterVolume(), 100);
        EXPECT_FLOAT_EQ(audio.BusGain(true), sdl::VolumeGain(40));
        EXPECT_FLOAT_EQ(audio.BusGain(false), 1.f);
        // Another writer (the options panel) changes the store; the next frame hears it.
        Settings::SetInt(kEffectsVolumeKey, 50);
        Settings::SetInt(kMuteKey, 1);
        audio.Tick();
        EXPECT_EQ(audio.effectsVolume(), 50);
        EXPECT_TRUE(audio.muted());
        EXPECT_FLOAT_EQ(audio.BusGain(false), 0.f);
    }
    EXPECT_EQ(Settings::GetInt(kMasterVolumeKey, -1), 100);
    EXPECT_EQ(Settings::GetInt(kMusicVolumeKey, -1), 40);
    sdl::MixerAudio again(*f.engine);
    EXPECT_EQ(again.musicVolume(), 40);
    EXPECT_TRUE(again.muted());
    again.SetMuted(false);
    // Each tenth of a volume is 3 dB: half volume is 15 dB down, and 0 is silence.
    EXPECT_FLOAT_EQ(again.BusGain(false), sdl::VolumeGain(50));
    EXPECT_NEAR(20 * std::log10(sdl::VolumeGain(50)), -15, 1e-3);
    EXPECT_FLOAT_EQ(sdl::VolumeGain(100), 1.f);
    EXPECT_FLOAT_EQ(sdl::VolumeGain(0), 0.f);
}

}  // namespace
}  // namespace sky
