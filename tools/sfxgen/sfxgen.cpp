// sfxgen: writes Skyhen's sound effects as 16-bit mono WAV files and its music loops as mono
// Ogg Vorbis (the game streams those; see ogg_vorbis.h for the quality).
//
// Everything is synthesised here from simple oscillators, noise and envelopes;
// no samples are read. Music is rendered into a buffer exactly a whole number
// of bars long, and every note tail and echo that runs past the end is wrapped
// round to the start, so each tune loops without a seam.
//
// Levels are set here too: every clip is stored near full scale (so the 16 bits are used), and
// levels.json beside the clips gives each one the gain it is mixed at, worked out from the level
// it should reach in the game's mix and the volume the game plays it at (a score egg is asked
// for at a tenth). The game's mixer applies those gains; assets/sounds.md lists the targets.
//
// Usage: sfxgen [--tune-quality Q | --tunes-as-wav] <output directory>
// (the flags are for comparing qualities; the build uses neither)

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "ogg_vorbis.h"

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

// ------------------------------------------------------------------ basics

struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 1u) {}
    float uni() {  // [0, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float bi() { return uni() * 2.0f - 1.0f; }
};

double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

enum class Wave { Sine, Square, Pulse25, Pulse12, Triangle, Saw, Noise };

float osc(Wave w, double phase, Rng& rng) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
        case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Pulse25: return p < 0.25 ? 1.0f : -1.0f;
        case Wave::Pulse12: return p < 0.125 ? 1.0f : -1.0f;
        case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
        case Wave::Noise: return rng.bi();
    }
    return 0.0f;
}

// One-pole low-pass; cutoff in Hz.
struct LowPass {
    float a = 1.0f, y = 0.0f;
    explicit LowPass(double hz = 20000.0) { set(hz); }
    void set(double hz) {
        a = static_cast<float>(1.0 - std::exp(-kTwoPi * std::min(hz, 20000.0) / kRate));
    }
    float operator()(float x) { return y += a * (x - y); }
};

// Two-pole filters (the cookbook biquads), for sounds that must stay out of the top octaves.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad lowPass(double hz, double q = 0.707) { return make(hz, q, false); }
    static Biquad highPass(double hz, double q = 0.707) { return make(hz, q, true); }
    static Biquad make(double hz, double q, bool high) {
        Biquad f;
        const double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        f.b0 = (high ? (1 + c) : (1 - c)) / 2 / a0;
        f.b1 = (high ? -(1 + c) : (1 - c)) / a0;
        f.b2 = f.b0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    float operator()(float x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

double rmsOf(const Buffer& b) {
    double e = 0;
    for (float v : b) e += static_cast<double>(v) * v;
    return b.empty() ? 0.0 : std::sqrt(e / static_cast<double>(b.size()));
}

double dbOf(double x) { return x > 0 ? 20.0 * std::log10(x) : -200.0; }

float peakOf(const Buffer& b) {
    float p = 0.0f;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

void normalise(Buffer& b, double peakDb) {
    float p = peakOf(b);
    if (p <= 0.0f) return;
    float k = static_cast<float>(std::pow(10.0, peakDb / 20.0)) / p;
    for (float& v : b) v *= k;
}

// Short fades at both ends of a one-shot so it starts and stops on silence.
void edgeFade(Buffer& b, int in = 32, int out = 400) {
    int n = static_cast<int>(b.size());
    for (int i = 0; i < std::min(in, n); ++i) b[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(in);
    for (int i = 0; i < std::min(out, n); ++i) b[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(out);
}

bool writeWav(const std::filesystem::path& file, const Buffer& b) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(b.size() * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);      // PCM
    u16(1);      // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (float v : b) {
        long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    }
    return static_cast<bool>(out);
}

// ------------------------------------------------------------------ notes

struct Voice {
    Wave wave = Wave::Square;
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.08;
    double gain = 0.3;
    double vibDepth = 0.0;   // in semitones
    double vibRate = 5.5;    // Hz
    double vibDelay = 0.15;  // seconds before vibrato starts
    double cutoff = 20000.0;
    double detune = 0.0;     // second oscillator, in semitones (0 = off)
    double glide = 0.0;      // start this many semitones off and slide in over 40 ms
};

// Adds a note to buf starting at sample `start`; samples past the end wrap
// round when `wrap` is set (music loops) and are dropped otherwise.
void addNote(Buffer& buf, bool wrap, long start, double durSec, double midi, const Voice& v, Rng& rng,
             double vel = 1.0) {
    const long n = static_cast<long>(buf.size());
    const double total = durSec + v.release;
    const long len = static_cast<long>(total * kRate);
    const double f0 = midiHz(midi);
    const double ratio2 = std::exp2(v.detune / 12.0);
    const bool bends = v.vibDepth > 0.0 || v.glide != 0.0;
    double ph1 = 0.0, ph2 = 0.25, bent = f0;
    LowPass lp(v.cutoff);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env;
        if (t < v.attack) env = t / v.attack;
        else if (t < v.attack + v.decay) env = 1.0 - (1.0 - v.sustain) * (t - v.attack) / v.decay;
        else env = v.sustain;
        if (t > durSec) env *= std::max(0.0, 1.0 - (t - durSec) / v.release);
        double f = f0;
        if (bends && (i & 15) == 0) {  // pitch bends change slowly: update every 16 samples
            double semis = 0.0;
            if (v.vibDepth > 0.0 && t > v.vibDelay)
                semis += v.vibDepth * std::sin(kTwoPi * v.vibRate * (t - v.vibDelay)) *
                         std::min(1.0, (t - v.vibDelay) * 4.0);
            if (v.glide != 0.0 && t < 0.04) semis += v.glide * (1.0 - t / 0.04);
            bent = f0 * std::exp2(semis / 12.0);
        }
        if (bends) f = bent;
        ph1 += f / kRate;
        float s = osc(v.wave, ph1, rng);
        if (v.detune != 0.0) {
            ph2 += f * ratio2 / kRate;
            s = 0.5f * (s + osc(v.wave, ph2, rng));
        }
        s = lp(s);
        long idx = start + i;
        if (idx >= n) {
            if (!wrap) break;
            idx %= n;
        }
        buf[static_cast<std::size_t>(idx)] += static_cast<float>(s * env * v.gain * vel);
    }
}

// ------------------------------------------------------------------ drums

void addSample(Buffer& buf, bool wrap, long idx, float v) {
    const long n = static_cast<long>(buf.size());
    if (idx >= n) {
        if (!wrap) return;
        idx %= n;
    }
    buf[static_cast<std::size_t>(idx)] += v;
}

void kick(Buffer& buf, bool wrap, long start, double gain) {
    double ph = 0.0;
    const long len = static_cast<long>(0.32 * kRate);
    for (long i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = 48.0 + 110.0 * std::exp(-t * 28.0);
        ph += f / kRate;
        double env = std::exp(-t * 9.0);
        double click = i < 60 ? (1.0 - static_cast<double>(i) / 60.0) * 0.5 : 0.0;
        addSample(buf, wrap, start + i, static_cast<float>(gain * (env * std::sin(kTwoPi * ph) + click)));
    }
}

void snare(Buffer& buf, bool wrap, long start, double gain, Rng& rng) {
    double ph = 0.0;
    const long len = static_cast<long>(0.22 * kRate);
    LowPass lp(7000.0), hp(900.0);
    for (long i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / kRate;
        float nz = rng.bi();
        float shaped = lp(nz);
        shaped -= hp(shaped);
        ph += 190.0 / kRate;
        double v = shaped * std::exp(-t * 18.0) * 0.9 + std::sin(kTwoPi * ph) * std::exp(-t * 30.0) * 0.6;
        addSample(buf, wrap, start + i, static_cast<float>(gain * v));
    }
}

void hat(Buffer& buf, bool wrap, long start, double gain, bool open, Rng& rng) {
    const long len = static_cast<long>((open ? 0.25 : 0.05) * kRate);
    LowPass lp(6000.0);
    const double k = open ? 12.0 : 70.0;
    for (long i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / kRate;
        float nz = rng.bi();
        float high = nz - lp(nz);
        addSample(buf, wrap, start + i, static_cast<float>(gain * high * std::exp(-t * k)));
    }
}

// Circular multi-tap echo: the tails of the last bars land on the first ones.
void circularEcho(Buffer& dst, const Buffer& send, long delay, double feedback, int taps) {
    const long n = static_cast<long>(send.size());
    for (int k = 1; k <= taps; ++k) {
        const float g = static_cast<float>(std::pow(feedback, k));
        const long off = (delay * k) % n;
        for (long i = 0; i < n; ++i) dst[static_cast<std::size_t>((i + off) % n)] += send[static_cast<std::size_t>(i)] * g;
    }
}

// ------------------------------------------------------------------ songs

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

struct Song {
    const char* name;
    int bpm;
    int bars;
    int root;          // MIDI note of the tonic (bass octave + 24)
    bool minor;
    std::vector<int> chords;           // scale degree per bar, cycled
    std::vector<std::string> melody;   // phrases, cycled until the bars are filled
    Voice lead;
    const char* bass;                  // "pump", "walk", "long", "drive", "none"
    const char* kickPat;               // 16 steps per bar, 'x' = hit
    const char* snarePat;
    const char* hatPat;                // 'x' closed, 'o' open (the lead plays an octave above root)
    bool arp;
    bool pad;
    double echo;                       // echo send for the lead (0 = none)
    bool leadOn = true;
};

int degreeToSemis(const std::array<int, 7>& scale, int degree) {
    int d = degree - 1;
    int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
    int idx = d - oct * 7;
    return scale[static_cast<std::size_t>(idx)] + 12 * oct;
}

struct MelNote {
    double startBeats;
    double beats;
    int semis;   // relative to the melody tonic; INT32_MIN-like marker for rests not stored
};

// Melody tokens: <degree>[#|b][' or , repeated]:<eighths>, or r:<eighths>; '|' is ignored.
std::vector<MelNote> parseMelody(std::string_view s, const std::array<int, 7>& scale, double& lengthBeats) {
    std::vector<MelNote> out;
    double pos = 0.0;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '|')) ++i;
        if (i >= s.size()) break;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '|') ++j;
        std::string_view tok = s.substr(i, j - i);
        i = j;
        std::size_t colon = tok.find(':');
        double eighths = colon == std::string_view::npos ? 2.0 : std::stod(std::string(tok.substr(colon + 1)));
        std::string_view head = tok.substr(0, colon);
        double beats = eighths / 2.0;
        if (head != "r") {
            int degree = head[0] - '0';
            int semis = degreeToSemis(scale, degree);
            for (std::size_t k = 1; k < head.size(); ++k) {
                if (head[k] == '#') semis += 1;
                else if (head[k] == 'b') semis -= 1;
                else if (head[k] == '\'') semis += 12;
                else if (head[k] == ',') semis -= 12;
            }
            out.push_back({pos, beats, semis});
        }
        pos += beats;
    }
    lengthBeats = pos;
    return out;
}

Buffer renderSong(const Song& song, std::uint32_t seed) {
    const long spb = kRate * 60 / song.bpm;  // samples per beat (tempos chosen so this is exact)
    const long barLen = spb * 4;
    const long n = barLen * song.bars;
    const double beatSec = 60.0 / song.bpm;
    const auto& scale = song.minor ? kMinor : kMajor;
    Rng rng(seed);
    Buffer mix(static_cast<std::size_t>(n), 0.0f), send(static_cast<std::size_t>(n), 0.0f);

    auto chordTone = [&](int bar, int k) {  // k-th tone of the bar's triad, in semitones from root
        int deg = song.chords[static_cast<std::size_t>(bar) % song.chords.size()];
        return degreeToSemis(scale, deg + 2 * k);
    };

    // drums
    for (int bar = 0; bar < song.bars; ++bar) {
        for (int step = 0; step < 16; ++step) {
            long at = bar * barLen + step * spb / 4;
            if (song.kickPat[step] == 'x') kick(mix, true, at, 0.55);
            if (song.snarePat[step] == 'x') snare(mix, true, at, 0.32, rng);
            if (song.hatPat[step] == 'x') hat(mix, true, at, step % 4 == 0 ? 0.16 : 0.11, false, rng);
            if (song.hatPat[step] == 'o') hat(mix, true, at, 0.12, true, rng);
        }
    }

    // bass
    Voice bass{Wave::Triangle, 0.004, 0.12, 0.8, 0.05, 0.34, 0, 5, 0, 1800};
    Voice bassSq{Wave::Pulse25, 0.004, 0.08, 0.5, 0.04, 0.10, 0, 5, 0, 900};
    const std::string_view bs = song.bass;
    for (int bar = 0; bar < song.bars; ++bar) {
        const int r = song.root - 24 + chordTone(bar, 0);
        const int fifth = song.root - 24 + chordTone(bar, 2);
        auto put = [&](double beat, double beats, int midi) {
            long at = bar * barLen + static_cast<long>(beat * static_cast<double>(spb));
            addNote(mix, true, at, beats * beatSec * 0.9, midi, bass, rng);
            addNote(mix, true, at, beats * beatSec * 0.9, midi, bassSq, rng);
        };
        if (bs == "pump") {
            for (int e = 0; e < 8; ++e) put(e * 0.5, 0.5, r + (e % 2 ? 12 : 0));
        } else if (bs == "drive") {
            for (int e = 0; e < 8; ++e) put(e * 0.5, 0.5, e == 7 ? fifth : r);
        } else if (bs == "walk") {
            put(0, 1, r);
            put(1, 1, fifth);
            put(2, 1, r + 12);
            put(3, 1, fifth);
        } else if (bs == "long") {
            put(0, 3.5, r);
            put(3.5, 0.5, fifth);
        }
    }

    // pad
    if (song.pad) {
        Voice pad{Wave::Saw, 0.25, 0.4, 0.7, 0.5, 0.055, 0.08, 4.0, 0.3, 1400, 0.12};
        for (int bar = 0; bar < song.bars; ++bar)
            for (int k = 0; k < 3; ++k)
                addNote(mix, true, bar * barLen, 4 * beatSec * 0.95, song.root - 12 + chordTone(bar, k), pad, rng);
    }

    // arpeggio
    if (song.arp) {
        Voice arp{Wave::Pulse12, 0.002, 0.06, 0.3, 0.03, 0.07, 0, 5, 0, 5000};
        const int order[4] = {0, 1, 2, 1};
        for (int bar = 0; bar < song.bars; ++bar)
            for (int s = 0; s < 16; ++s) {
                int k = order[s % 4];
                int midi = song.root + chordTone(bar, k) + (s % 8 >= 4 ? 12 : 0);
                long at = bar * barLen + s * spb / 4;
                addNote(send, true, at, beatSec * 0.2, midi, arp, rng, 0.6);
                addNote(mix, true, at, beatSec * 0.2, midi, arp, rng);
            }
    }

    // lead melody
    if (song.leadOn) {
        double pos = 0.0;
        std::size_t phrase = 0;
        const double songBeats = song.bars * 4.0;
        while (pos < songBeats - 1e-9) {
            double len = 0.0;
            auto notes = parseMelody(song.melody[phrase % song.melody.size()], scale, len);
            if (std::fmod(len, 4.0) != 0.0 || len <= 0.0)
                std::fprintf(stderr, "sfxgen: %s phrase %zu is %.1f beats, not whole bars\n", song.name,
                             phrase % song.melody.size(), len);
            for (const auto& mn : notes) {
                double b = pos + mn.startBeats;
                if (b >= songBeats) break;
                long at = static_cast<long>(b * static_cast<double>(spb));
                double dur = mn.beats * beatSec * 0.92;
                addNote(mix, true, at, dur, song.root + 12 + mn.semis, song.lead, rng);
                if (song.echo > 0.0) addNote(send, true, at, dur, song.root + 12 + mn.semis, song.lead, rng, song.echo);
            }
            pos += len;
            ++phrase;
        }
    }

    // echo (dotted eighth), wrapped round the loop
    Buffer wet(static_cast<std::size_t>(n), 0.0f);
    circularEcho(wet, send, spb * 3 / 4, 0.45, 4);
    for (long i = 0; i < n; ++i) mix[static_cast<std::size_t>(i)] += wet[static_cast<std::size_t>(i)] * 0.6f;
    return mix;
}

// ------------------------------------------------------------------ effects

Buffer blank(double sec) { return Buffer(static_cast<std::size_t>(sec * kRate), 0.0f); }

// A pitch sweep with an exponential amplitude decay.
void sweep(Buffer& b, double t0, double len, double f0, double f1, Wave w, double gain, double decay, Rng& rng,
           double cutoff = 20000.0) {
    double ph = 0.0;
    LowPass lp(cutoff);
    long start = static_cast<long>(t0 * kRate);
    long count = static_cast<long>(len * kRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = t / len;
        double f = f0 * std::pow(f1 / f0, x);
        ph += f / kRate;
        double env = std::exp(-t * decay) * std::min(1.0, t * 400.0) * (1.0 - x * x * x);
        addSample(b, false, start + i, static_cast<float>(gain * env * lp(osc(w, ph, rng))));
    }
}

Buffer sfxJump(Rng& rng) {
    Buffer b = blank(0.32);
    sweep(b, 0.0, 0.28, 260, 820, Wave::Square, 0.35, 7.0, rng, 5000);
    sweep(b, 0.0, 0.30, 180, 560, Wave::Sine, 0.6, 6.0, rng);
    return b;
}

Buffer sfxGlide(Rng& rng) {
    // 1 s loop of soft wing beats: air noise kept between 150 Hz and 1.2 kHz, swelling six times
    // a second (a whole number per loop), with a faint low thump on each downstroke. No tone and
    // nothing in the top octaves, so it sits under the music however long it is held. The noise
    // is cross-faded end into start.
    const long n = kRate;
    const long fade = 4410;
    Buffer raw(static_cast<std::size_t>(n + fade));
    Biquad lp = Biquad::lowPass(1200), lp2 = Biquad::lowPass(1200), hp = Biquad::highPass(150);
    for (auto& v : raw) v = lp2(lp(hp(rng.bi())));
    Buffer b(static_cast<std::size_t>(n));
    constexpr double kBeats = 6.0;
    for (long i = 0; i < n; ++i) {
        float x = raw[static_cast<std::size_t>(i)];
        if (i < fade) {
            float a = static_cast<float>(i) / fade;
            x = x * a + raw[static_cast<std::size_t>(n + i)] * (1.0f - a);
        }
        double t = static_cast<double>(i) / kRate;
        double ph = std::fmod(t * kBeats, 1.0);
        // Each beat rises over its first third and dies away over the rest.
        double swell = ph < 0.3 ? std::sin(ph / 0.3 * std::numbers::pi / 2) : std::exp(-(ph - 0.3) * 5.0);
        double air = x * (0.3 + 0.7 * swell);
        double since = ph / kBeats;  // seconds since the downstroke
        double thump = std::sin(kTwoPi * 95.0 * since) * std::exp(-since * 40.0) * 0.25;
        b[static_cast<std::size_t>(i)] = static_cast<float>(air + thump);
    }
    return b;
}

Buffer sfxHit(Rng& rng) {
    Buffer b = blank(0.5);
    sweep(b, 0.0, 0.3, 160, 40, Wave::Sine, 0.9, 9.0, rng);
    sweep(b, 0.0, 0.18, 2000, 300, Wave::Noise, 0.5, 18.0, rng, 3000);
    Voice sq{Wave::Saw, 0.005, 0.05, 0.8, 0.06, 0.28, 1.2, 22.0, 0.0, 3500};
    // squawk: two falling saw notes with fast wobble
    Buffer tmp = blank(0.5);
    addNote(tmp, false, static_cast<long>(0.05 * kRate), 0.12, 81, sq, rng);
    addNote(tmp, false, static_cast<long>(0.19 * kRate), 0.18, 76, sq, rng);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += tmp[i];
    return b;
}

Buffer sfxNotes(const std::vector<std::pair<double, double>>& notes, double step, double len, Voice v, Rng& rng,
                double total) {
    Buffer b = blank(total);
    for (std::size_t i = 0; i < notes.size(); ++i)
        addNote(b, false, static_cast<long>((notes[i].first >= 0 ? notes[i].first : static_cast<double>(i) * step) * kRate), len,
                notes[i].second, v, rng);
    return b;
}

// Two bell notes a fourth apart, each with a ring an octave up.
void bellPair(Buffer& b, double gap, double len, double ringLen, const Voice& bell, const Voice& ring, Rng& rng) {
    for (auto [t, m] : {std::pair{0.0, 83.0}, std::pair{gap, 88.0}}) {
        addNote(b, false, static_cast<long>(t * kRate), len, m, bell, rng);
        addNote(b, false, static_cast<long>(t * kRate), ringLen, m + 12, ring, rng);
    }
}

Buffer sfxEgg(Rng& rng) {
    // A bright, quick "pling" with a short sparkle; heard over the music at every egg.
    Buffer b = blank(0.3);
    bellPair(b, 0.055, 0.12, 0.08, Voice{Wave::Sine, 0.002, 0.16, 0.0, 0.08, 0.6, 0, 5, 0, 20000},
             Voice{Wave::Triangle, 0.002, 0.1, 0.0, 0.06, 0.22, 0, 5, 0, 9000}, rng);
    Voice sp{Wave::Sine, 0.001, 0.04, 0.0, 0.02, 0.1, 0, 5, 0, 20000};
    addNote(b, false, static_cast<long>(0.09 * kRate), 0.04, 103, sp, rng);
    return b;
}

Buffer sfxGolden(Rng& rng) {
    // The same pair rung longer, and a shower of sparkles.
    Buffer b = blank(0.9);
    bellPair(b, 0.09, 0.5, 0.5, Voice{Wave::Sine, 0.002, 0.5, 0.0, 0.2, 0.5, 0, 5, 0, 20000},
             Voice{Wave::Triangle, 0.002, 0.3, 0.0, 0.2, 0.25, 0, 5, 0, 20000}, rng);
    Voice sp{Wave::Sine, 0.001, 0.06, 0.0, 0.03, 0.12, 0, 5, 0, 20000};
    for (int i = 0; i < 7; ++i) addNote(b, false, static_cast<long>((0.12 + i * 0.05) * kRate), 0.05, 100 + (i * 5) % 9, sp, rng);
    return b;
}

Buffer sfxSp(Rng& rng) {
    Buffer b = blank(0.5);
    for (int i = 0; i < 3; ++i) sweep(b, i * 0.08, 0.08, 300 + i * 120, 900 + i * 200, Wave::Sine, 0.7, 10.0, rng);
    Voice v{Wave::Triangle, 0.003, 0.08, 0.5, 0.06, 0.4, 0, 5, 0, 8000};
    addNote(b, false, static_cast<long>(0.24 * kRate), 0.08, 79, v, rng);
    addNote(b, false, static_cast<long>(0.30 * kRate), 0.12, 86, v, rng);
    return b;
}

Buffer sfxLife(Rng& rng) {
    Voice v{Wave::Triangle, 0.004, 0.12, 0.6, 0.15, 0.45, 0.15, 6, 0.1, 9000};
    Voice v2{Wave::Pulse25, 0.004, 0.1, 0.4, 0.12, 0.12, 0, 5, 0, 4000};
    Buffer b = sfxNotes({{0.0, 72}, {0.07, 76}, {0.14, 79}, {0.21, 84}}, 0, 0.12, v, rng, 0.75);
    Buffer c = sfxNotes({{0.0, 72}, {0.07, 76}, {0.14, 79}, {0.21, 84}}, 0, 0.12, v2, rng, 0.75);
    addNote(b, false, static_cast<long>(0.28 * kRate), 0.25, 88, v, rng);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += c[i];
    return b;
}

Buffer sfxFeverReady(Rng& rng) {
    Buffer b = blank(1.0);
    Voice br{Wave::Square, 0.01, 0.1, 0.7, 0.15, 0.18, 0.2, 6, 0.15, 4500};
    Voice br2{Wave::Saw, 0.01, 0.1, 0.7, 0.15, 0.12, 0.0, 6, 0.15, 3000, 0.1};
    auto chord = [&](double t, double len, std::initializer_list<double> ms) {
        for (double m : ms) {
            addNote(b, false, static_cast<long>(t * kRate), len, m, br, rng);
            addNote(b, false, static_cast<long>(t * kRate), len, m, br2, rng);
        }
    };
    chord(0.0, 0.09, {67, 72});
    chord(0.11, 0.09, {69, 74});
    chord(0.22, 0.09, {71, 76});
    chord(0.33, 0.45, {72, 76, 79, 84});
    return b;
}

Buffer sfxFeverStart(Rng& rng) {
    Buffer b = blank(1.1);
    sweep(b, 0.0, 0.6, 400, 4000, Wave::Noise, 0.5, 2.0, rng, 6000);
    Voice pad{Wave::Saw, 0.02, 0.3, 0.6, 0.3, 0.14, 0.25, 6, 0.1, 5000, 0.15};
    for (double m : {72.0, 76.0, 79.0, 84.0}) addNote(b, false, static_cast<long>(0.25 * kRate), 0.5, m, pad, rng);
    kick(b, false, static_cast<long>(0.25 * kRate), 0.7);
    return b;
}

Buffer sfxFeverJump(Rng& rng) {
    // The golden chicken's lift: a rising swoosh under a quick upward run of bright notes.
    Buffer b = blank(0.4);
    Buffer air = blank(0.4);
    Biquad bp1 = Biquad::highPass(500), bp2 = Biquad::lowPass(3500);
    for (std::size_t i = 0; i < air.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / 0.12) * std::exp(-std::max(0.0, t - 0.12) * 9.0);
        air[i] = static_cast<float>(bp2(bp1(rng.bi())) * env * 0.5);
    }
    sweep(b, 0.0, 0.3, 330, 990, Wave::Triangle, 0.5, 5.0, rng, 6000);
    Voice v{Wave::Triangle, 0.002, 0.05, 0.4, 0.05, 0.3, 0, 5, 0, 6000};
    for (int i = 0; i < 4; ++i) addNote(b, false, static_cast<long>((0.02 + i * 0.045) * kRate), 0.05, 79 + i * 4 + (i == 3), v, rng);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += air[i];
    return b;
}

Buffer sfxClick(Rng& rng) {
    Buffer b = blank(0.08);
    sweep(b, 0.0, 0.06, 1500, 900, Wave::Sine, 0.9, 60.0, rng);
    sweep(b, 0.0, 0.01, 4000, 3000, Wave::Noise, 0.3, 200.0, rng, 8000);
    return b;
}

Buffer sfxTick(Rng& rng, bool go) {
    Voice v{Wave::Square, 0.002, 0.05, 0.7, 0.05, 0.4, 0, 5, 0, 5000};
    return sfxNotes({{0.0, go ? 84.0 : 72.0}}, 0, go ? 0.4 : 0.12, v, rng, go ? 0.55 : 0.22);
}

Buffer sfxSpLow(Rng& rng) {
    // The stamina warning: two soft, low notes stepping down, quieter than any pick-up, so it
    // tells without startling and can come again without wearing.
    Voice v{Wave::Triangle, 0.006, 0.08, 0.5, 0.08, 0.5, 0, 5, 0, 3000};
    return sfxNotes({{0.0, 76}, {0.13, 71}}, 0, 0.1, v, rng, 0.42);
}

Buffer sfxFall(Rng& rng) {
    // A fall to the bottom of the city: a bump, then a sinking "wah wah wah waah" that carries
    // on until the game-over tune comes in two seconds after the fall.
    Buffer b = blank(1.9);
    sweep(b, 0.0, 0.25, 130, 45, Wave::Sine, 0.9, 10.0, rng);
    sweep(b, 0.0, 0.12, 1800, 400, Wave::Noise, 0.35, 25.0, rng, 2500);
    Voice horn{Wave::Saw, 0.02, 0.1, 0.75, 0.12, 0.3, 0.25, 5.5, 0.2, 1800};
    const double notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) addNote(b, false, static_cast<long>((0.25 + i * 0.3) * kRate), 0.24, notes[i], horn, rng);
    Voice last = horn;
    last.vibDepth = 0.5;
    addNote(b, false, static_cast<long>(1.15 * kRate), 0.6, 64, last, rng);
    return b;
}

// ------------------------------------------------------------------ the tunes

Voice leadSquare() { return Voice{Wave::Square, 0.005, 0.08, 0.6, 0.06, 0.16, 0.18, 5.5, 0.18, 4500}; }
Voice leadPulse() { return Voice{Wave::Pulse25, 0.004, 0.06, 0.65, 0.05, 0.17, 0.15, 6.0, 0.15, 6000}; }
Voice leadSoft() { return Voice{Wave::Triangle, 0.02, 0.2, 0.7, 0.25, 0.4, 0.2, 5.0, 0.25, 6000}; }

std::vector<Song> songs() {
    std::vector<Song> s;
    // Easy: bright C major, 120 bpm, 16 bars = 32 s.
    s.push_back({"music_easy", 120, 16, 60, false, {1, 5, 6, 4, 1, 5, 4, 5},
                 {"5:2 3:1 5:1 6:2 5:2 | 3:2 1:2 2:4 | 3:2 5:2 6:1 5:1 3:2 | 2:6 r:2",
                  "5:2 3:1 5:1 6:2 1':2 | 7:2 5:2 6:4 | 5:2 3:2 2:1 3:1 4:2 | 1:6 r:2",
                  "1':3 7:1 6:2 5:2 | 4:2 6:2 5:4 | 3:2 4:2 5:2 6:2 | 5:4 2:2 r:2",
                  "1':3 7:1 6:2 5:2 | 4:2 6:2 5:2 3:2 | 2:2 3:2 4:2 2:2 | 1:6 r:2"},
                 leadSquare(), "pump", "x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", true, false, 0.3});
    // Normal: G major, 135 bpm, 20 bars.
    s.push_back({"music_normal", 135, 20, 55, false, {1, 6, 4, 5, 1, 6, 2, 5, 4, 5, 6, 1, 4, 5, 1, 1, 6, 4, 5, 5},
                 {"1':2 5:2 3:1 5:1 1':2 | 7:2 6:2 5:4 | 6:1 6:1 4:2 6:2 1':2 | 7:2 2':2 5:4",
                  "3':2 2':1 1':1 7:2 1':2 | 6:2 5:1 6:1 7:4 | 1':1 7:1 6:2 4:2 6:2 | 5:8",
                  "5:1 6:1 1':2 2':2 3':2 | 2':2 1':2 5:4 | 4:2 5:2 6:2 7:2 | 1':4 r:4",
                  "3':2 3':1 2':1 1':2 5:2 | 6:2 1':2 2':4 | 4':2 3':2 2':2 7:2 | 1':6 r:2",
                  "1':2 7:2 6:2 5:2 | 4:2 6:2 1':4 | 7:2 6:2 5:2 4:2 | 2:4 5,:4"},
                 leadPulse(), "drive", "x.....x.x.......", "....x.......x..x", "x.xxx.xxx.xxx.xo", true, false, 0.35});
    // Hard (and UFO): A minor, 150 bpm, 20 bars = 32 s.
    s.push_back({"music_hard", 150, 20, 57, true, {1, 1, 6, 7, 1, 1, 4, 5, 6, 7, 1, 1, 4, 6, 5, 5, 1, 6, 7, 7},
                 {"1':1 1':1 7:1 1':1 5:2 3:2 | 4:1 5:1 6:2 5:2 3:2 | 1':1 1':1 7:1 1':1 3':2 2':2 | 7:4 5#:4",
                  "6:2 1':2 3':2 2':2 | 1':2 7:2 6:4 | 4:1 5:1 6:2 7:2 1':2 | 2':4 7:4",
                  "3':1 2':1 1':1 7:1 1':2 5:2 | 6:2 5:2 3:4 | 4:2 3:2 2:2 3:2 | 1:8",
                  "5:1 5:1 6:1 7:1 1':2 3':2 | 5':2 3':2 1':4 | 6:2 7:2 1':2 2':2 | 7:4 2':4"},
                 leadSquare(), "drive", "x...x...x...x...", "....x.......x...", "xxxxxxxxxxxxxxxo", true, true, 0.3});
    // Fever: D major, 168 bpm, 24 bars.
    s.push_back({"music_fever", 168, 24, 62, false, {1, 4, 5, 1, 1, 4, 6, 5, 4, 5, 1, 6, 2, 5, 1, 1, 6, 4, 1, 5, 4, 5, 1, 5},
                 {"1':1 3':1 5':2 3':1 1':1 5:2 | 6:1 1':1 4':2 2':2 6:2 | 7:1 2':1 5':2 4':1 2':1 7:2 | 1':4 5:4",
                  "3':1 3':1 3':2 2':1 1':1 2':2 | 4':2 3':2 1':4 | 6:1 7:1 1':2 2':2 3':2 | 2':8",
                  "5':2 4':2 3':2 1':2 | 6:2 1':2 4':4 | 3':2 2':2 1':2 6:2 | 7:4 2':4"},
                 leadPulse(), "pump", "x...x...x...x...", "....x.......x...", "x.xox.xox.xox.xo", true, true, 0.25});
    // Game over, layer 1: slow chords and bass, A minor, 90 bpm, 12 bars.
    s.push_back({"music_gameover_1", 90, 12, 57, true, {1, 6, 4, 5, 1, 6, 2, 5, 6, 4, 5, 1},
                 {"r:8"}, leadSoft(), "long", "................", "................", "................",
                 false, true, 0.0, false});
    // Game over, layer 2: the melody over the same bars.
    s.push_back({"music_gameover_2", 90, 12, 57, true, {1, 6, 4, 5, 1, 6, 2, 5, 6, 4, 5, 1},
                 {"5:4 3:2 1:2 | 3:6 1:2 | 6,:4 1:2 4:2 | 2:8",
                  "5:4 3:2 1:2 | 3:4 6:4 | 4:4 2:2 7,:2 | 1:8",
                  "3:2 4:2 5:4 | 6:3 5:1 4:4 | 2:2 3:2 4:2 7,:2 | 1:8"},
                 leadSoft(), "none", "................", "................", "................",
                 false, false, 0.5});
    // Stage clear: F major, 126 bpm, 16 bars.
    s.push_back({"music_clear", 126, 16, 65, false, {1, 4, 1, 5, 6, 4, 2, 5, 1, 4, 6, 5, 4, 5, 1, 1},
                 {"1:1 3:1 5:2 1':4 | 6:2 1':2 4':4 | 3':2 2':1 1':1 7:2 5:2 | 1':6 r:2",
                  "5:1 6:1 5:2 3:2 5:2 | 1':2 7:2 6:4 | 4:2 6:2 5:2 2:2 | 5:4 7:4",
                  "1':2 1':1 2':1 3':2 1':2 | 4':2 3':2 1':4 | 6:2 1':2 2':2 7:2 | 1':8",
                  "3':2 2':2 1':2 6:2 | 5:2 4:2 3:4 | 2:2 5:2 7:2 2':2 | 1':8"},
                 leadSquare(), "walk", "x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", true, true, 0.3});
    // Main menu: relaxed Bb major, 105 bpm, 14 bars = 32 s.
    s.push_back({"music_menu", 105, 14, 58, false, {1, 3, 4, 5, 1, 3, 4, 4, 6, 3, 4, 5, 1, 5},
                 {"3:3 2:1 1:2 5:2 | 7,:2 2:2 5:4 | 6:2 5:2 4:2 3:2 | 2:8",
                  "3:3 2:1 1:2 5:2 | 3:2 5:2 1':4 | 6:2 1':2 4:2 6:2 | 5:8",
                  "6:2 5:2 3:2 5:2 | 7:2 5:2 3:4 | 1:4 2:4 | 1:8",
                  "3:2 2:2 1:2 2:2 | 5,:8"},
                 leadSoft(), "walk", "x.......x.......", "....x.......x...", "..x...x...x...x.", false, true, 0.4});
    // Opening: a storybook F major at 100 bpm, 8 bars = 19.2 s; it ends on the dominant of the
    // menu's Bb, so the title tune follows it naturally.
    s.push_back({"music_opening", 100, 8, 65, false, {1, 6, 4, 5, 1, 6, 2, 5},
                 {"5:2 6:1 5:1 3:4 | 6:2 5:2 3:2 2:2 | 4:3 3:1 2:2 1:2 | 2:6 r:2",
                  "5:2 6:1 5:1 1':4 | 7:2 6:2 5:2 3:2 | 4:2 6:2 5:2 2:2 | 5:6 r:2"},
                 leadSoft(), "long", "x.......x.......", "................", "....x.......x...", true, true, 0.45});
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // For comparing qualities: --tune-quality Q (-0.1 … 1), or --tunes-as-wav for the lossless
    // original.
    float tuneQuality = sfx::kTuneQuality;
    bool tunesAsWav = false;
    while (argc > 2 && std::string_view(argv[1]).starts_with("--")) {
        const std::string_view flag = argv[1];
        if (flag == "--tunes-as-wav") {
            tunesAsWav = true;
            argv += 1;
            argc -= 1;
            continue;
        }
        char* end = nullptr;
        if (flag == "--tune-quality" && argc > 3) tuneQuality = std::strtof(argv[2], &end);
        if (end == nullptr || end == argv[2] || *end != 0 || !(tuneQuality >= -0.1f && tuneQuality <= 1.f)) {
            std::fprintf(stderr, "sfxgen: %s: expected --tunes-as-wav or --tune-quality with a number from -0.1 to 1\n",
                         argv[1]);
            return 2;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--tune-quality Q | --tunes-as-wav] <output directory>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    // Every clip is stored with its peak at -1 dBFS (tunes by loudness, below); levels.json
    // carries the level it is mixed at.
    constexpr double kStoredPeakDb = -1.0;
    // Tunes are stored at one loudness so none jumps out: -17 dBFS RMS. The game-over pair
    // plays together, so each layer is 3 dB softer, and peaks at no more than -7 dBFS.
    constexpr double kMusicRmsDb = -17.0;
    constexpr double kLayerRmsDb = -20.0;
    constexpr double kLayerPeakCapDb = -7.0;

    // Where each effect sits in the mix at the player's default levels (effects at 100 %), and
    // the volume the game asks for it at. Peaks, but for the hover, whose loudness is what
    // matters while it is held: the tunes play at about -23 dBFS RMS (-17 stored, music at
    // 80 %), and the hover stays 13 dB under them.
    struct Level {
        const char* name;
        double mixDb;       // target level in the mix, dBFS
        bool byRms;         // mixDb is an RMS level, not a peak
        double gameVolume;  // the volume factor the game plays the clip at
    };
    const Level levels[] = {
        {"jump", -10, false, 1},          {"glide", -36, true, 1},
        {"hit", -5, false, 1},            {"pickup_egg", -9, false, 0.1},
        {"pickup_golden", -7, false, 0.5}, {"pickup_sp", -8, false, 1},
        {"pickup_life", -7, false, 1},    {"fever_ready", -6, false, 1},
        {"fever_start", -5, false, 1},    {"fever_jump", -11, false, 1},
        {"click", -14, false, 1},         {"countdown_tick", -12, false, 1},
        {"countdown_go", -9, false, 1},   {"sp_low", -17, false, 1},
        {"fall", -8, false, 1},
    };

    int failures = 0;
    std::string gains = "{\n";
    // Effects as WAV, tunes as Ogg Vorbis; a clip that changed format leaves no copy in the
    // other behind (the game would read the WAV first).
    auto write = [&](const char* name, const Buffer& b, bool compressed) {
        const std::filesystem::path wav = dir / (std::string(name) + ".wav"), ogg = dir / (std::string(name) + ".ogg");
        std::string error = "cannot be written";
        const bool ok = compressed ? sfx::WriteOggVorbis(ogg, b, kRate, tuneQuality, error) : writeWav(wav, b);
        if (!ok) {
            std::fprintf(stderr, "sfxgen: %s: %s\n", (compressed ? ogg : wav).string().c_str(), error.c_str());
            ++failures;
        }
        std::filesystem::remove(compressed ? wav : ogg, ec);
    };
    // Appends the clip's mix gain to levels.json.
    auto level = [&](const char* name, const Buffer& b) {
        const Level* l = nullptr;
        for (const Level& each : levels)
            if (std::string_view(each.name) == name) l = &each;
        if (!l) {
            std::fprintf(stderr, "sfxgen: %s has no mix level\n", name);
            ++failures;
            return;
        }
        const double stored = l->byRms ? dbOf(rmsOf(b)) : dbOf(peakOf(b));
        const double gain = std::pow(10.0, (l->mixDb - stored) / 20.0) / l->gameVolume;
        char line[96];
        std::snprintf(line, sizeof line, "%s  \"%s\": %.4f", gains.size() > 2 ? ",\n" : "", name, gain);
        gains += line;
    };
    auto effect = [&](const char* name, Buffer b, bool loop = false) {
        if (!loop) edgeFade(b);  // a loop has no ends to fade
        normalise(b, kStoredPeakDb);
        level(name, b);
        write(name, b, false);
    };
    auto tune = [&](const char* name, Buffer b, double rmsDb, double peakCapDb) {
        const double k = std::pow(10.0, (rmsDb - dbOf(rmsOf(b))) / 20.0);
        for (float& v : b) v = static_cast<float>(v * k);
        if (dbOf(peakOf(b)) > peakCapDb) normalise(b, peakCapDb);
        write(name, b, !tunesAsWav);
    };

    Rng rng(20261222u);
    effect("jump", sfxJump(rng));
    effect("glide", sfxGlide(rng), true);
    effect("hit", sfxHit(rng));
    effect("pickup_egg", sfxEgg(rng));
    effect("pickup_golden", sfxGolden(rng));
    effect("pickup_sp", sfxSp(rng));
    effect("pickup_life", sfxLife(rng));
    effect("fever_ready", sfxFeverReady(rng));
    effect("fever_start", sfxFeverStart(rng));
    effect("fever_jump", sfxFeverJump(rng));
    effect("click", sfxClick(rng));
    effect("countdown_tick", sfxTick(rng, false));
    effect("countdown_go", sfxTick(rng, true));
    effect("sp_low", sfxSpLow(rng));
    effect("fall", sfxFall(rng));

    std::uint32_t seed = 7;
    for (const Song& song : songs()) {
        const bool layer = std::string_view(song.name).starts_with("music_gameover");
        tune(song.name, renderSong(song, seed++), layer ? kLayerRmsDb : kMusicRmsDb, layer ? kLayerPeakCapDb : kStoredPeakDb);
    }

    gains += "\n}\n";
    std::ofstream out(dir / "levels.json");
    out << gains;
    if (!out) {
        std::fprintf(stderr, "sfxgen: cannot write levels.json\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
