// The game's own mixer: every voice is summed in float, levelled by its bus (music or effects),
// and passed through a look-ahead limiter, so however many clips pile up (a pick-up, the Fever
// fanfare and the Fever tune in one instant) no sample reaches full scale. It knows nothing of
// SDL: the backend hands it clips and streams and asks it for blocks of 16-bit stereo.
//
// Threads: Render runs on the sound device's thread, everything else on the game's. One mutex
// guards the voices; Render holds it for one block (a streamed voice reads its file there, as a
// music decoder would), the game's calls hold it for a few instructions. Nothing is freed on the
// sound thread: finished voices wait for Collect.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sky::sdl {

// Decoded sound, 16-bit, interleaved when stereo; shared by every voice that plays it.
struct PcmClip {
    std::vector<int16_t> samples;
    int channels = 1;
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Sound read as it plays (long music loops): only a small window of it is ever in memory.
class PcmStream {
public:
    virtual ~PcmStream() = default;
    virtual int channels() const = 0;
    // Up to `frames` frames into `out`; fewer (0 at the end) when the sound ends or fails.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Back to the first frame; false when that is impossible (the voice then ends).
    virtual bool Rewind() = 0;
    // Set once a read failed for a reason other than the end (a file gone or unreadable).
    virtual bool failed() const { return false; }
};

enum class Bus { Music, Effects };

class SoftMixer {
public:
    static constexpr int kRate = 44100;
    // The limiter's ceiling, -1 dBFS: the loudest sample it lets through is 29205 of 32767.
    static constexpr float kCeiling = 0.891251f;
    // Frames the output is delayed so the limiter sees a peak coming (1.5 ms).
    static constexpr int kLookAhead = 64;

    SoftMixer();
    SoftMixer(const SoftMixer&) = delete;
    SoftMixer& operator=(const SoftMixer&) = delete;

    // Voice ids are above 0; 0 means nothing was started. `delay` frames of silence come first.
    int Play(std::shared_ptr<const PcmClip> clip, float gain, Bus bus, bool loop, int delay = 0);
    int Play(std::unique_ptr<PcmStream> stream, float gain, Bus bus, bool loop);
    void SetGain(int voice, float gain);
    // Fades the voice out and ends it: over `fadeFrames`, or a few milliseconds (no click).
    void Stop(int voice, int fadeFrames = 0);
    void StopAll();
    bool Playing(int voice) const;
    int voices() const;
    // Bus levels: the player's volumes and mute, already combined (0 silences the bus).
    void SetBusGain(Bus bus, float gain);

    // Sound thread: the next `frames` frames of 16-bit interleaved stereo.
    void Render(int16_t* out, int frames);
    // Game thread: frees what finished voices held; reports whether a stream failed since the
    // last call (the backend logs it once).
    bool Collect();

    // Frames in which the limiter had to lower the mix since start (for measurements).
    long long limitedFrames() const;

private:
    struct Voice {
        int id = 0;
        Bus bus = Bus::Effects;
        bool loop = false;
        float target = 1;   // the gain asked for
        float gain = 0;     // the gain now, moving to target times its bus's level
        bool stopping = false;
        bool done = false;  // nothing more to play; freed by Collect
        int delay = 0;      // frames of silence before it starts
        float fadeStep = 0; // gain lost a frame while stopping (0: the usual ramp)
        std::shared_ptr<const PcmClip> clip;
        size_t at = 0;      // next frame of the clip
        std::unique_ptr<PcmStream> stream;
        std::vector<int16_t> window;  // what was read from the stream and not yet played
        size_t windowAt = 0, windowEnd = 0;
    };
    int Add(std::unique_ptr<Voice> v);
    Voice* Find(int id) const;
    // Adds up to `frames` frames of the voice into the block; marks it done once it has ended.
    void MixVoice(Voice& v, int frames);
    float Level(const Voice& v) const { return v.target * bus_[v.bus == Bus::Music ? 0 : 1]; }
    size_t Pull(Voice& v, int16_t* dst, size_t frames, int& channels);
    void Limit(int frames, int16_t* out);

    mutable std::mutex lock_;
    std::vector<std::unique_ptr<Voice>> voices_;
    int nextId_ = 1;
    std::array<float, 2> bus_{1, 1};  // music, effects
    bool streamFailed_ = false;

    // Scratch for one block, interleaved stereo.
    std::vector<float> mix_;
    std::vector<int16_t> pull_;
    // Limiter: the delayed signal, the gain each frame needs, and the running minimum and
    // average that turn those into a smooth gain that is never above what a peak needs.
    std::vector<float> delay_;  // kLookAhead + 1 stereo frames, a ring
    std::vector<float> need_;   // kLookAhead + 1 required gains, a ring
    std::vector<float> held_;   // kLookAhead + 1 held gains, a ring (for the average)
    double heldSum_ = 0;
    int ring_ = 0;
    float release_ = 1;         // the required gain after the release curve
    long long limited_ = 0;
};

}  // namespace sky::sdl
