// Frame pacing. The game's rules count frames and are tuned for 60 a second, so the game runs
// 60 of its frames a second of real time whatever calls the host's step: the desktop loop waits
// on vsync where the display refreshes at the game's rate and on the clock otherwise (120 and
// 144 Hz displays, or a vsync that does not block); a browser calls the step on every animation
// frame, at whatever rate the screen has. FrameClock turns the real time between two calls
// into the number of game frames due: none when the host comes early (the last picture stays
// on screen), two when it comes at 30 Hz, and a short stall caught up within a few calls.
//
// A step measures itself (BeginFrame) and never waits; waiting for the next one is the host's
// business: the desktop loop sleeps (WaitForNextFrame), a browser's main loop is called back by
// the page.
#pragma once
#include <cstdint>

namespace sky::sdl {

// Game frames owed for real time, each exactly one step long. A frame is run once more than
// half a step is owed, so host calls that come at the game's rate but a little early or late
// run one frame each, and the count never drifts from real time by more than half a step.
class FrameClock {
public:
    explicit FrameClock(int fps = 60);
    // The frames due for a call that came `seconds` after the previous one.
    int Due(double seconds);
    // The next call's interval counts one step whatever it measures (it was spent loading).
    void Forgive() { forgive_ = true; }
    void setFps(int fps);
    // Real time counts this much towards the frames due (the game's speed, 1 or an assist's
    // slower one); a frame's own length stays `step`.
    void setSpeed(double speed) { speed_ = speed > 0 && speed <= 1 ? speed : 1; }
    double step() const { return step_; }
    // Seconds of real time owed but not yet run (negative: run ahead by up to half a step).
    double owed() const { return owed_; }

    // At most this many frames in one call; a longer stall (a hidden tab, a slow load) is not
    // caught up: the game carries on from where it was.
    static constexpr int kMostPerCall = 4;

private:
    double step_;
    double speed_ = 1;
    double owed_ = 0;
    bool forgive_ = false;
};

class FramePacer {
public:
    explicit FramePacer(int fps = 60);

    // Vsync paces correctly only on a display refreshing at the game's rate (within 1 Hz).
    static bool VsyncFits(int refreshHz, int fps);
    // How early the desktop loop wakes before a frame is due: the scheduler can oversleep by
    // about that much, and a frame a millisecond early is still one step of game time.
    static constexpr double kWakeEarly = 0.001;

    void setFps(int fps);
    int fps() const { return fps_; }
    // Whether the renderer's present waits for vsync; the pacer then does not wait itself,
    // unless it finds the frames coming too fast.
    void setVsync(bool on);
    bool vsync() const { return vsync_; }
    // True once measured frames showed that vsync does not hold the rate.
    bool vsyncOverruled() const { return overruled_; }
    // Whether the clock, not the display, sets the pace.
    bool pacedByClock() const { return !vsync_ || overruled_; }

    // At the start of a frame: the real seconds since the previous frame began (the first
    // frame: one step), and the time the next one is due.
    double BeginFrame();
    double BeginFrameAt(uint64_t now);
    // The same on the host's own clock, in seconds (a browser's animation-frame time).
    double BeginFrameAtSeconds(double now);
    // Seconds from `now` until the host should start the next frame (0 when it is due, or
    // when vsync paces).
    double SecondsToWake(uint64_t now) const;
    // The desktop loop's wait: sleeps until about a millisecond before the next frame is due.
    void WaitForNextFrame();
    // Feeds a measured interval to the vsync check (BeginFrame does this itself).
    void Observe(double seconds);

    uint64_t ticksPerSecond() const { return freq_; }

private:
    int fps_;
    bool vsync_ = false;
    bool overruled_ = false;
    uint64_t freq_;
    uint64_t last_ = 0;  // when the current frame began (0: no frame yet)
    uint64_t due_ = 0;   // when the next frame is due
    double windowSum_ = 0;
    int windowCount_ = 0;
};

}  // namespace sky::sdl
