// Frame pacing. The game's rules count frames and are tuned for 60 a second, so the loop runs at
// that rate whatever the display does: on vsync where the display refreshes at the game's rate,
// and by the clock otherwise (120 and 144 Hz displays, or a vsync that does not block). A late
// frame is a long frame, never more than 1/3 s of game time.
//
// A frame measures itself (BeginFrame) and never waits; waiting for the next frame is the
// host's business: the desktop loop sleeps (WaitForNextFrame), a browser's main loop is called
// back by the page.
#pragma once
#include <cstdint>

namespace sky::sdl {

class FramePacer {
public:
    explicit FramePacer(int fps = 60);

    // Vsync paces correctly only on a display refreshing at the game's rate (within 1 Hz).
    static bool VsyncFits(int refreshHz, int fps);
    // Game seconds for a frame that took `seconds` of real time: exactly one step when it was
    // about one step long (clock jitter is not a long frame), else the real time up to 1/3 s.
    static float GameDt(double seconds, int fps);
    static constexpr float kLongestFrame = 1.f / 3.f;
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
