#include "platform/sdl/soft_mixer.h"

#include <algorithm>
#include <cmath>

namespace sky::sdl {

namespace {
constexpr size_t kWindow = 4096;        // frames a streamed voice reads at a time (93 ms)
constexpr float kRampFrames = 256;      // a gain change or a stop takes about 6 ms
constexpr float kReleaseSeconds = 0.12f;
constexpr int kRing = SoftMixer::kLookAhead + 1;
}  // namespace

SoftMixer::SoftMixer()
    : delay_(static_cast<size_t>(kRing) * 2, 0.f), need_(kRing, 1.f), held_(kRing, 1.f), heldSum_(kRing) {}

int SoftMixer::Add(std::unique_ptr<Voice> v) {
    std::lock_guard<std::mutex> hold(lock_);
    // A one-shot starts on silence by itself; a loop or a stream may start mid-wave, so it
    // fades in. Either starts at its bus's level: nothing leaks while the sound is muted.
    if (!v->loop && !v->stream) v->gain = Level(*v);
    v->id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    int id = v->id;
    voices_.push_back(std::move(v));
    return id;
}

int SoftMixer::Play(std::shared_ptr<const PcmClip> clip, float gain, Bus bus, bool loop, int delay) {
    if (!clip || clip->frames() == 0 || clip->channels < 1 || clip->channels > 2) return 0;
    auto v = std::make_unique<Voice>();
    v->delay = std::max(0, delay);
    v->clip = std::move(clip);
    v->bus = bus;
    v->loop = loop;
    v->target = std::max(0.f, gain);
    return Add(std::move(v));
}

int SoftMixer::Play(std::unique_ptr<PcmStream> stream, float gain, Bus bus, bool loop) {
    if (!stream || stream->channels() < 1 || stream->channels() > 2) return 0;
    auto v = std::make_unique<Voice>();
    v->window.resize(kWindow * static_cast<size_t>(stream->channels()));
    v->stream = std::move(stream);
    v->bus = bus;
    v->loop = loop;
    v->target = std::max(0.f, gain);
    return Add(std::move(v));
}

SoftMixer::Voice* SoftMixer::Find(int id) const {
    for (const auto& v : voices_)
        if (v->id == id) return v.get();
    return nullptr;
}

void SoftMixer::SetGain(int voice, float gain) {
    std::lock_guard<std::mutex> hold(lock_);
    if (Voice* v = Find(voice); v && !v->stopping) v->target = std::max(0.f, gain);
}

void SoftMixer::Stop(int voice, int fadeFrames) {
    std::lock_guard<std::mutex> hold(lock_);
    if (Voice* v = Find(voice); v && !v->stopping) {
        v->stopping = true;
        v->target = 0;
        if (fadeFrames > 0) v->fadeStep = std::max(v->gain, 1e-6f) / static_cast<float>(fadeFrames);
    }
}

void SoftMixer::StopAll() {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& v : voices_) {
        v->stopping = true;
        v->target = 0;
    }
}

bool SoftMixer::Playing(int voice) const {
    std::lock_guard<std::mutex> hold(lock_);
    const Voice* v = Find(voice);
    return v && !v->done && !v->stopping;
}

int SoftMixer::voices() const {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (const auto& v : voices_) n += v->done ? 0 : 1;
    return n;
}

// Every voice on the bus moves to the new level at its own ramp, so a volume step or mute
// never clicks.
void SoftMixer::SetBusGain(Bus bus, float gain) {
    std::lock_guard<std::mutex> hold(lock_);
    bus_[bus == Bus::Music ? 0 : 1] = std::max(0.f, gain);
}

long long SoftMixer::limitedFrames() const {
    std::lock_guard<std::mutex> hold(lock_);
    return limited_;
}

bool SoftMixer::Collect() {
    std::vector<std::unique_ptr<Voice>> finished;
    bool failed = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (auto& v : voices_)
            if (v->done) finished.push_back(std::move(v));
        voices_.erase(std::remove(voices_.begin(), voices_.end(), nullptr), voices_.end());
        failed = streamFailed_;
        streamFailed_ = false;
    }
    return failed;  // `finished` lets go of its clips and files here, off the sound thread
}

// Frames of the voice's sound, from its clip or its stream window; wraps round when it loops.
size_t SoftMixer::Pull(Voice& v, int16_t* dst, size_t frames, int& channels) {
    size_t got = 0;
    if (v.clip) {
        channels = v.clip->channels;
        const size_t total = v.clip->frames();
        const auto ch = static_cast<size_t>(channels);
        while (got < frames) {
            if (v.at >= total) {
                if (!v.loop) break;
                v.at = 0;
            }
            size_t n = std::min(frames - got, total - v.at);
            std::copy_n(v.clip->samples.data() + v.at * ch, n * ch, dst + got * ch);
            v.at += n;
            got += n;
        }
        return got;
    }
    channels = v.stream->channels();
    const auto ch = static_cast<size_t>(channels);
    bool rewound = false;
    while (got < frames) {
        if (v.windowAt >= v.windowEnd) {
            v.windowAt = 0;
            v.windowEnd = v.stream->Read(v.window.data(), kWindow);
            if (v.windowEnd == 0) {
                if (v.stream->failed()) streamFailed_ = true;
                // Rewind once per pull: a stream that gives nothing even from its start ends.
                if (!v.loop || rewound || v.stream->failed() || !v.stream->Rewind()) break;
                rewound = true;
                continue;
            }
            rewound = false;
        }
        size_t n = std::min(frames - got, v.windowEnd - v.windowAt);
        std::copy_n(v.window.data() + v.windowAt * ch, n * ch, dst + got * ch);
        v.windowAt += n;
        got += n;
    }
    return got;
}

void SoftMixer::MixVoice(Voice& v, int frames) {
    const int skip = std::min(v.delay, frames);
    v.delay -= skip;
    const float level = Level(v);
    if (skip > 0 && !v.loop && !v.stream) v.gain = level;  // a late one-shot starts at its level
    const int count = frames - skip;
    int channels = 1;
    pull_.resize(static_cast<size_t>(frames) * 2);
    size_t got = count > 0 ? Pull(v, pull_.data(), static_cast<size_t>(count), channels) : 0;
    float* out = mix_.data() + static_cast<size_t>(skip) * 2;
    const float step = v.stopping && v.fadeStep > 0 ? v.fadeStep : std::max({level, v.gain, 1.f}) / kRampFrames;
    constexpr float kScale = 1.f / 32768.f;
    for (size_t i = 0; i < got; ++i) {
        if (v.gain < level) v.gain = std::min(level, v.gain + step);
        else if (v.gain > level) v.gain = std::max(level, v.gain - step);
        float l, r;
        if (channels == 1) {
            l = r = pull_[i] * kScale;
        } else {
            l = pull_[2 * i] * kScale;
            r = pull_[2 * i + 1] * kScale;
        }
        out[2 * i] += l * v.gain;
        out[2 * i + 1] += r * v.gain;
    }
    if (got < static_cast<size_t>(count) || (v.stopping && v.gain <= 0)) v.done = true;
}

void SoftMixer::Render(int16_t* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> hold(lock_);
    mix_.assign(static_cast<size_t>(frames) * 2, 0.f);
    for (auto& v : voices_)
        if (!v->done) MixVoice(*v, frames);
    Limit(frames, out);
}

// A look-ahead limiter. Each frame asks for the gain that brings its peak down to the ceiling;
// that request is released slowly, held as a minimum over the look-ahead window and averaged
// over the same window. The average of values that are each at most the request of the frame
// now leaving the delay line can be no more than that request, so the output never passes the
// ceiling, and the gain moves smoothly (over 1.5 ms down, 120 ms back up) instead of clipping.
void SoftMixer::Limit(int frames, int16_t* out) {
    const float releaseStep = 1.f - std::exp(-1.f / (kReleaseSeconds * kRate));
    // Re-add the held gains now and then, so rounding in the running sum cannot drift.
    heldSum_ = 0;
    for (float h : held_) heldSum_ += h;
    for (int i = 0; i < frames; ++i) {
        const float l = mix_[2 * static_cast<size_t>(i)], r = mix_[2 * static_cast<size_t>(i) + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float need = peak > kCeiling ? kCeiling / peak : 1.f;
        release_ = std::min(need, release_ + (1.f - release_) * releaseStep);

        const int slot = ring_;
        need_[static_cast<size_t>(slot)] = release_;
        float held = 1.f;
        for (float g : need_) held = std::min(held, g);
        heldSum_ += held - held_[static_cast<size_t>(slot)];
        held_[static_cast<size_t>(slot)] = held;
        const float gain = std::min(1.f, static_cast<float>(heldSum_ / kRing));

        // The frame leaving the delay line is the one written kLookAhead frames ago: the slot
        // after this one in the ring.
        const int oldest = (slot + 1) % kRing;
        const float dl = delay_[2 * static_cast<size_t>(oldest)], dr = delay_[2 * static_cast<size_t>(oldest) + 1];
        delay_[2 * static_cast<size_t>(slot)] = l;
        delay_[2 * static_cast<size_t>(slot) + 1] = r;
        ring_ = oldest;
        if (gain < 1.f) ++limited_;

        const float outs[2] = {dl * gain, dr * gain};
        for (int c = 0; c < 2; ++c) {
            float s = std::clamp(outs[c], -kCeiling, kCeiling);  // rounding only; the gain keeps it inside
            out[2 * i + c] = static_cast<int16_t>(std::lround(s * 32767.f));
        }
    }
}

}  // namespace sky::sdl
