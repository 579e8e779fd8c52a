#include "platform/sdl/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL.h>

namespace sky::sdl {

namespace {
// Frames measured before deciding whether vsync holds the rate.
constexpr int kCheckFrames = 30;
}

FramePacer::FramePacer(int fps) : fps_(fps > 0 ? fps : 60), freq_(SDL_GetPerformanceFrequency()) {}

bool FramePacer::VsyncFits(int refreshHz, int fps) { return refreshHz > 0 && std::abs(refreshHz - fps) <= 1; }

float FramePacer::GameDt(double seconds, int fps) {
    double step = 1.0 / (fps > 0 ? fps : 60);
    if (!(seconds > 0) || std::abs(seconds - step) <= step * 0.2) return static_cast<float>(step);
    return static_cast<float>(std::min<double>(seconds, kLongestFrame));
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

void FramePacer::WaitUntil(uint64_t deadline) {
    for (;;) {
        uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        double left = static_cast<double>(deadline - now) / static_cast<double>(freq_);
        // Sleep while more than 2 ms remain (the scheduler can oversleep by about 1 ms), then
        // spin for the rest.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.0015) * 1000));
    }
}

double FramePacer::EndFrame() {
    const uint64_t period = freq_ / static_cast<uint64_t>(fps_);
    uint64_t now = SDL_GetPerformanceCounter();
    if (last_ == 0) {
        last_ = now;
        next_ = now + period;
        return 1.0 / fps_;
    }
    if (!vsync_ || overruled_) {
        // More than a frame behind: start afresh rather than hurry to catch up.
        if (now > next_ + period) next_ = now;
        WaitUntil(next_);
        next_ += period;
        now = SDL_GetPerformanceCounter();
    }
    double seconds = static_cast<double>(now - last_) / static_cast<double>(freq_);
    last_ = now;
    Observe(seconds);
    if (vsync_ && !overruled_) next_ = now + period;
    return seconds;
}

}  // namespace sky::sdl
