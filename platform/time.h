// Frame time, the global time scale, real time, and resumable routines.
#pragma once
#include "platform/coroutine.h"
#include <exception>

namespace sky {

namespace Time {
// This frame's delta time multiplied by the global time scale (0 while the scale is 0).
float deltaTime();
// This frame's delta time, unscaled.
float unscaledDeltaTime();
// Seconds since start-up from the backend's clock (virtual and exact in headless runs).
float realtimeSinceStartup();
float timeScale();
void setTimeScale(float scale);
// Frames since start-up; keeps counting across scene loads.
long frameCount();
}  // namespace Time

// A resumable routine: a C++20 coroutine returning Routine, started with
// Component::StartCoroutine. Inside, `co_await NextFrame{}` waits one frame and
// `co_await WaitForSeconds{s}` waits s seconds of scaled time (it never finishes while the time
// scale is 0). Routines resume after the frame's Update steps.
class Routine {
public:
    struct promise_type {
        float waitSeconds = 0;  // > 0: seconds of scaled time still to wait
        bool waitFrame = false;
        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { destroy(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    Handle release() { Handle h = h_; h_ = {}; return h; }

private:
    void destroy() { if (h_) h_.destroy(); h_ = {}; }
    Handle h_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitFrame = true; }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitFrame = false;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

}  // namespace sky
