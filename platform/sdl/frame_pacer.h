// Frame pacing. The game's rules count frames and are tuned for 60 a second, so the loop runs at
// that rate whatever the display does: on vsync where the display refreshes at the game's rate,
// and by waiting on the high-resolution clock otherwise (120 and 144 Hz displays, or a vsync
// that does not block). A late frame is a long frame, never more than 1/3 s of game time.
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

    void setFps(int fps);
    int fps() const { return fps_; }
    // Whether the renderer's present waits for vsync; the pacer then does not wait itself,
    // unless it finds the frames coming too fast.
    void setVsync(bool on);
    bool vsync() const { return vsync_; }
    // True once measured frames showed that vsync does not hold the rate.
    bool vsyncOverruled() const { return overruled_; }

    // After the frame is presented: waits until the next frame is due (unless vsync paces),
    // and returns the real seconds since the previous call (the first call: one step).
    double EndFrame();
    // Feeds a measured interval to the vsync check (EndFrame does this itself).
    void Observe(double seconds);

private:
    void WaitUntil(uint64_t deadline);
    int fps_;
    bool vsync_ = false;
    bool overruled_ = false;
    uint64_t freq_;
    uint64_t last_ = 0, next_ = 0;
    double windowSum_ = 0;
    int windowCount_ = 0;
};

}  // namespace sky::sdl
