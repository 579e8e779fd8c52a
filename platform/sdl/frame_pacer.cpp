#include "platform/sdl/frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <SDL.h>

namespace sky::sdl {

namespace {
// Frames measured before deciding whether vsync holds the rate.
constexpr int kCheckFrames = 30;
}

FramePacer::FramePacer(int fps) : fps_(fps > 0 ? fps : 60), freq_(SDL_GetPerformanceFrequency()) {}

bool FramePacer::VsyncFits(int refreshHz, int fps) { return refreshHz > 0 && std::abs(refreshHz - fps) <= 1; }

FrameClock::FrameClock(int fps) { setFps(fps); }

void FrameClock::setFps(int fps) { step_ = 1.0 / (fps > 0 ? fps : 60); }

int FrameClock::Due(double seconds) {
    if (forgive_ || !(seconds >= 0)) seconds = step_ / speed_;
    forgive_ = false;
    owed_ += seconds * speed_;
    int due = static_cast<int>(std::floor(owed_ / step_ + 0.5));
    if (due <= 0) return 0;
    if (due > kMostPerCall) {
        // Stalled: run what one call may and let the rest go.
        owed_ = 0;
        return kMostPerCall;
    }
    owed_ -= due * step_;
    return due;
}

void FramePacer::setFps(int fps) {
    if (fps <= 0) fps = 60;
    fps_ = fps;
}

void FramePacer::setVsync(bool on) {
    vsync_ = on;
    overruled_ = false;
    windowSum_ = 0;
    windowCount_ = 0;
}

void FramePacer::Observe(double seconds) {
    if (!vsync_ || overruled_) return;
    windowSum_ += seconds;
    if (++windowCount_ < kCheckFrames) return;
    // Frames much shorter than a step on average: the display is faster than it said, or the
    // driver ignores vsync. Wait on the clock from now on.
    if (windowSum_ / windowCount_ < 0.85 / fps_) overruled_ = true;
    windowSum_ = 0;
    windowCount_ = 0;
}

double FramePacer::BeginFrame() { return BeginFrameAt(SDL_GetPerformanceCounter()); }

double FramePacer::BeginFrameAtSeconds(double now) {
    return BeginFrameAt(static_cast<uint64_t>(std::max(0.0, now) * static_cast<double>(freq_)));
}

double FramePacer::BeginFrameAt(uint64_t now) {
    const uint64_t period = freq_ / static_cast<uint64_t>(fps_);
    double seconds = 1.0 / fps_;
    if (last_ != 0) {
        seconds = now > last_ ? static_cast<double>(now - last_) / static_cast<double>(freq_) : 0.0;
        Observe(seconds);
    }
    last_ = now;
    // Deadlines follow each other a period apart, so a frame started a little early or late
    // does not move the ones after it; more than a frame behind, the count starts afresh
    // rather than hurrying to catch up.
    if (due_ == 0 || !pacedByClock() || now > due_ + period) due_ = now;
    due_ += period;
    return seconds;
}

double FramePacer::SecondsToWake(uint64_t now) const {
    if (!pacedByClock() || due_ == 0) return 0;
    double left = due_ > now ? static_cast<double>(due_ - now) / static_cast<double>(freq_) : 0.0;
    return std::max(0.0, left - kWakeEarly);
}

void FramePacer::WaitForNextFrame() {
    double left = SecondsToWake(SDL_GetPerformanceCounter());
    if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(left * 1e6)));
}

}  // namespace sky::sdl
