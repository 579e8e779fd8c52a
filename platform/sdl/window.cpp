#include "platform/sdl/window.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <map>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/core/settings_store.h"
#include "platform/core/stop_signal.h"
#include "platform/core/trigger_system.h"
#include "platform/core/write_guard.h"
#include "platform/core/world.h"
#include "platform/display.h"
#include "platform/float_text.h"
#include "platform/headless/runner.h"
#include "platform/headless/script.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/input_router.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/window_loss.h"
#include "platform/settings.h"
#include "platform/sdl/x11_probe.h"

namespace sky {

namespace {

using namespace sdl;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Frames a new window size must hold before the canvas is drawn at its scale (and the art
// decoded at another level, when the scale crosses one), so dragging a window edge does not
// remake them on every frame of the drag.
constexpr int kResizeSettleFrames = 10;
constexpr int kVolumeStep = 10;

bool Set(const char* var) {
    const char* v = std::getenv(var);
    return v && *v;
}

void NoWindow(const std::string& why) {
    std::cerr << "skyhen: cannot open a window: " << why
              << "; to play without one run: skyhen --headless --scene 2 --frames 600\n";
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Shortest(float v) { return FloatText(v); }

class Window {
public:
    Window(Engine& e, const WindowOptions& o) : e_(e), scope_(e), o_(o), router_(e) {}
    ~Window() { Close(); }
    bool Start();
    bool Step(double now);
    void WaitForNextFrame() { pacer_.WaitForNextFrame(); }
    int Finish();

private:
    bool Open();
    void Close();
    // What quitting saves: the game hears its quit (once it has started) and the recording ends.
    void SaveSession();
    void MakeRenderer(bool vsync);
    int RefreshRate() const;
    // Where the canvas goes in the output, and the scale it is drawn at. A new size settles
    // first (a drag), unless `now` (a change of mode).
    void Layout(bool now = false);
    void SetFullscreen(bool on);
    // The parts of a step, in its order.
    void PollEvents();
    bool PlayDueFrames(int due);
    void CountFrame(int due);
    void DrawFrame();
    void Act(WindowAction a);
    void ApplyDisplayRequest();
    void FollowFullscreenChoice();
    void FitWindow(int w, int h);
    void TakeScreenshot();
    void Toast(const std::string& s);
    // Runs the recording's lines for this frame; false when it asks to stop (or fails).
    bool ReplayLines(float& dt);
    std::vector<std::string> InfoLines();

    Engine& e_;
    EngineScope scope_;  // the window's frames, for as long as it lives, are this engine's
    const WindowOptions o_;  // a copy: a browser host may let its own go before the session ends
    InputRouter router_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<FrameComposer> composer_;
    std::unique_ptr<MixerAudio> audio_;
    Recorder recorder_;
    Script replay_;
    size_t replayNext_ = 0;
    std::vector<Key> replayKeys_;
    int status_ = 0;
    bool started_ = false;   // the first scene is loaded: Finish has a session to end
    bool over_ = false;      // Step has nothing more to do
    bool finished_ = false;
    bool madeArt_ = false;   // the frame just drawn decoded pictures
    FramePacer pacer_;
    FrameClock clock_;
    bool videoStarted_ = false;
    bool fullscreen_ = false;
    int storedFull_ = 0;  // the stored full-screen choice last seen (the options panel writes it)
    bool ownFullscreen_ = false;  // no window manager: full screen is the window covering the display
    SDL_Rect windowed_{};         // where the window was before it covered the display
    int requestW_ = 0, requestH_ = 0;
    bool requestFull_ = false;
    // Layout: where the canvas goes, and the scale it is drawn at.
    Letterbox box_;
    float rasterScale_ = 0;
    float pendingScale_ = 0;
    int pendingFrames_ = 0;
    // Window keys.
    bool showInfo_ = false;
    bool shotPending_ = false;
    std::string toast_;
    Clock::time_point toastUntil_{};
    // Frame times, for SKYHEN_FRAME_REPORT.
    struct FrameTimes {
        long frames = 0, over = 0, changes = 0, overAtChange = 0, changeFrame = 0;
        double longest = 0, longestAtChange = 0;
        int changeScene = -1, afterChange = 0;
        int64_t mostCopies = 0;
    };
    void NoteFrameTime(int loadsBefore);
    // The next scene's first pictures, decoded in the spare time of the frames before it loads
    // (the game says which scene comes while the one before fades out).
    void ReadFirstScreens();
    void PrepareNextScene();
    static constexpr double kPrepareSeconds = 0.008;
    std::map<int, std::vector<std::string>> firstScreens_;
    int prepared_ = -1;
    FrameTimes frameTimes_;
    Clock::time_point lastPresent_{};
    // Measurements for the overlay.
    double updateMs_ = 0, drawMs_ = 0, fps_ = 0;
    double probeMs_ = 0;       // what deciding on the renderer cost
    std::string rendererWhy_;  // why this renderer, for the overlay
    int fpsFrames_ = 0;
    Clock::time_point fpsSince_ = Clock::now();
};

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// Whether an OpenGL renderer's driver is a software rasteriser (asked only of a GL renderer
// already made, so Mesa is loaded by then anyway).
bool RendersOnCpu(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!glGetString) return false;
    const unsigned char* name = glGetString(0x1F01);  // GL_RENDERER
    return name && SoftwareGlName(reinterpret_cast<const char*>(name));
}

int SoftwareDriverIndex() {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::string(info.name) == "software") return i;
    }
    return -1;
}

void Window::MakeRenderer(bool vsync) {
    auto t0 = Clock::now();
    RendererChoice choice = DecideRenderer(ReadMachineFacts(window_));
    probeMs_ = Ms(Clock::now() - t0);
    if (!choice.warning.empty()) std::cerr << "skyhen: " << choice.warning << "\n";
    rendererWhy_ = choice.reason;
    if (choice.gpu) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (renderer_ && !SDL_RenderTargetSupported(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (renderer_ && !choice.forced && RendersOnCpu(renderer_)) {
            // The facts said hardware, the driver says otherwise: SDL's own software renderer
            // does the same work on fewer threads.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            rendererWhy_ = "GL turned out to be software";
        }
        if (!renderer_ && rendererWhy_ == choice.reason) rendererWhy_ = "no GPU renderer could be made";
    }
    if (!renderer_) {
        // The window's pixels go to the display as they are (X11's shared memory), not through
        // a GL texture: with acceleration on, SDL would load a GL driver for that too.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, SoftwareDriverIndex(), SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_) return;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    pacer_.setVsync((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
}

// The window of the requested shape, shrunk to fit the screen's usable area if it must be.
void Window::FitWindow(int w, int h) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect usable{0, 0, w, h};
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the title bar the window manager adds.
        float k = std::min({1.f, usable.w / static_cast<float>(w), (usable.h - 40) / static_cast<float>(h)});
        if (k < 1) {
            w = std::max(1, static_cast<int>(w * k));
            h = std::max(1, static_cast<int>(h * k));
        }
    }
    if (window_) {
        SDL_SetWindowSize(window_, w, h);
    } else {
        window_ = SDL_CreateWindow("Skyhen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    }
}

bool Window::Open() {
#ifndef __EMSCRIPTEN__
    // A browser page always has its canvas; a desktop without a display server has nothing.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
        NoWindow("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return false;
    }
#endif
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // The tap that brings the window to the front is already a tap on the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        NoWindow(SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    // A missing gamepad layer only costs the gamepad.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::cerr << "skyhen: gamepads are not available (" << SDL_GetError() << ")\n";

    requestW_ = e_.requestedResolution().width;
    requestH_ = e_.requestedResolution().height;
    requestFull_ = e_.requestedResolution().fullscreen;
    FitWindow(requestW_, requestH_);
    if (!window_) {
        NoWindow(SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 175, 320);
    MakeRenderer(FramePacer::VsyncFits(RefreshRate(), pacer_.fps()));
    if (!renderer_) {
        NoWindow(std::string("no renderer (") + SDL_GetError() + ")");
        return false;
    }
    // With no window manager nobody acts on a request for full screen, though SDL takes the
    // window to be as large as the display from then on (the picture is drawn that large into
    // the window as it is, and cropped).
    ownFullscreen_ = XWindowManagerRuns(window_) == std::optional<bool>(false);
    storedFull_ = Settings::GetInt(Display::kFullscreenKey, 0);
    if (o_.fullscreen || requestFull_ || storedFull_) SetFullscreen(true);
    scene_ = std::make_unique<SceneRenderer>(renderer_, e_);
    composer_ = std::make_unique<FrameComposer>(renderer_);
    SDL_ShowWindow(window_);
    GuardAgainstWindowLoss(window_);
    SaveOnDisplayLoss([this] {
        SaveSession();
        e_.settings().Flush();
    });
    return true;
}

void Window::SaveSession() {
    if (started_) e_.ApplicationQuit();
    if (recorder_.isOpen()) recorder_.Finish(e_.frameCount());
}

void Window::Close() {
    SaveOnDisplayLoss(nullptr);  // from here on the session is saved, or being ended
    composer_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    SettleWindowLoss();
    window_ = nullptr;
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
    }
}

void Window::Layout(bool now) {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    box_ = FitCanvas(ow, oh);
    PointerMap m;
    m.x = box_.x;
    m.y = box_.y;
    m.scale = box_.scale > 0 ? box_.scale : 1;
    m.pixelsPerPointX = ww > 0 ? static_cast<float>(ow) / ww : 1;
    m.pixelsPerPointY = wh > 0 ? static_cast<float>(oh) / wh : 1;
    m.outputW = ow;
    m.outputH = oh;
    router_.setMap(m);
    if (!(box_.scale > 0)) return;
    if (rasterScale_ <= 0 || now) {
        rasterScale_ = box_.scale;
        pendingScale_ = box_.scale;
    } else if (std::abs(box_.scale - rasterScale_) > 1e-3f) {
        // Until the new size has settled, the canvas made at the old scale is stretched.
        if (std::abs(box_.scale - pendingScale_) > 1e-3f) {
            pendingScale_ = box_.scale;
            pendingFrames_ = 0;
        } else if (++pendingFrames_ >= kResizeSettleFrames) {
            rasterScale_ = box_.scale;
        }
    }
    if (scene_) scene_->setPixelScale(rasterScale_);
}

std::vector<std::string> Window::InfoLines() {
    char buf[128];
    std::vector<std::string> lines;
    std::snprintf(buf, sizeof buf, "%.1f fps%s", fps_,
                  pacer_.vsync() && !pacer_.vsyncOverruled() ? " (vsync)" : " (timed)");
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "frame %.2f ms: update %.2f, draw %.2f", updateMs_ + drawMs_, updateMs_, drawMs_);
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "objects %zu, triggers %d", e_.world().objectCount(), e_.world().triggers().count());
    lines.push_back(buf);
    const auto& st = scene_->stats();
    std::snprintf(buf, sizeof buf, "drawn: %d sprites, %d images, %d labels", st.sprites, st.images, st.labels);
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "scene %d, frame %ld, time scale %.2f", e_.activeScene(), e_.frameCount(), e_.timeScale());
    lines.push_back(buf);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    std::snprintf(buf, sizeof buf, "renderer %s: %s", info.name ? info.name : "?", rendererWhy_.c_str());
    lines.push_back(buf);
    const SpriteCache& art = scene_->sprites();
    const VariantCache& v = scene_->variants();
    std::snprintf(buf, sizeof buf, "at %.2fx, art %dx: %d pictures %.1f MB, %d copies %.1f MB", rasterScale_,
                  art.level(), art.cachedTextures(), art.bytes() / 1e6, v.size(), v.pixels() * 4 / 1e6);
    lines.push_back(buf);
    return lines;
}

void Window::DrawFrame() {
    auto t0 = Clock::now();
    // Drawn straight into the output at the scale it is shown; through a canvas, stretched,
    // only while a new window size settles (see Layout).
    bool settled = std::abs(rasterScale_ - box_.scale) <= 1e-3f;
    bool onCanvas = !settled && composer_->BeginCanvas(scene_->outputWidth(), scene_->outputHeight());
    if (!onCanvas) {
        composer_->Reset();  // not needed while the size holds
        SDL_Rect vp{static_cast<int>(box_.x), static_cast<int>(box_.y), static_cast<int>(box_.w), static_cast<int>(box_.h)};
        SDL_RenderSetViewport(renderer_, &vp);
    }
    scene_->Draw();
    if (showInfo_) scene_->DrawInfo(InfoLines());
    if (!toast_.empty()) {
        double left = std::chrono::duration<double>(toastUntil_ - Clock::now()).count();
        if (left <= 0) toast_.clear();
        else scene_->DrawToast(toast_, static_cast<float>(std::min(1.0, left / 0.4)));
    }
    if (shotPending_) {
        shotPending_ = false;
        TakeScreenshot();
    }
    if (onCanvas) {
        composer_->EndCanvas(box_);
    } else {
        SDL_RenderSetViewport(renderer_, nullptr);
        FillBars(renderer_, box_);
    }
    SDL_RenderPresent(renderer_);
    drawMs_ = Ms(Clock::now() - t0);
}

void Window::TakeScreenshot() {
    fs::path dir = e_.config().dataDir.empty() ? fs::current_path() : e_.config().dataDir / "screenshots";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    fs::path file = dir / (std::string("skyhen-") + stamp + ".png");
    for (int n = 2; fs::exists(file, ec); ++n) file = dir / (std::string("skyhen-") + stamp + "-" + std::to_string(n) + ".png");
    // (A screenshots folder linked into the data folder must not lead it onto the store.)
    std::string error = WriteClash(file, StoreFiles(e_.config().dataDir));
    if (error.empty() && SavePng(renderer_, scene_->outputWidth(), scene_->outputHeight(), file.string(), error)) {
        std::cerr << "skyhen: screenshot saved to " << file.string() << "\n";
        Toast("Screenshot saved");
    } else {
        std::cerr << "skyhen: screenshot: " << error << "\n";
        Toast("Screenshot failed");
    }
}

void Window::Toast(const std::string& s) {
    toast_ = s;
    toastUntil_ = Clock::now() + std::chrono::milliseconds(1500);
}

void Window::Act(WindowAction a) {
    auto level = [&](const char* what, int percent) { Toast(std::string(what) + " " + std::to_string(percent) + "%"); };
    MixerAudio& au = *audio_;
    switch (a) {
    case WindowAction::None:
    case WindowAction::Quit: break;
    case WindowAction::ToggleFullscreen:
        SetFullscreen(!fullscreen_);
        // The player's choice, as the options panel would keep it.
        storedFull_ = fullscreen_ ? 1 : 0;
        Settings::SetInt(Display::kFullscreenKey, storedFull_);
        break;
    case WindowAction::Screenshot: shotPending_ = true; break;
    case WindowAction::ToggleDebug: showInfo_ = !showInfo_; break;
    case WindowAction::ToggleMute:
        au.ToggleMute();
        Toast(au.muted() ? "Sound off" : "Sound on");
        break;
    case WindowAction::MasterDown: au.SetMasterVolume(au.masterVolume() - kVolumeStep); level("Volume", au.masterVolume()); break;
    case WindowAction::MasterUp: au.SetMasterVolume(au.masterVolume() + kVolumeStep); level("Volume", au.masterVolume()); break;
    case WindowAction::MusicDown: au.SetMusicVolume(au.musicVolume() - kVolumeStep); level("Music", au.musicVolume()); break;
    case WindowAction::MusicUp: au.SetMusicVolume(au.musicVolume() + kVolumeStep); level("Music", au.musicVolume()); break;
    case WindowAction::EffectsDown: au.SetEffectsVolume(au.effectsVolume() - kVolumeStep); level("Effects", au.effectsVolume()); break;
    case WindowAction::EffectsUp: au.SetEffectsVolume(au.effectsVolume() + kVolumeStep); level("Effects", au.effectsVolume()); break;
    }
    if (au.muted() && (a == WindowAction::MasterUp || a == WindowAction::MusicUp || a == WindowAction::EffectsUp))
        Toast(toast_ + " (muted: M)");
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    if (ownFullscreen_) {
        if (on) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_Rect b{};
            int display = SDL_GetWindowDisplayIndex(window_);
            if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &b) == 0 && b.w > 0 && b.h > 0) {
                SDL_SetWindowPosition(window_, b.x, b.y);
                SDL_SetWindowSize(window_, b.w, b.h);
            }
        } else if (windowed_.w > 0 && windowed_.h > 0) {
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
    } else {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    // The output has its new size now: the next frame is drawn to fit it, not to the old one.
    SDL_PumpEvents();
    Layout(true);
}

// The game's own display request (a scene asking for a size or full screen) is applied when
// it changes; the player's F11 and window size stand otherwise.
void Window::ApplyDisplayRequest() {
    const Engine::Resolution& asked = e_.requestedResolution();
    if (asked.width == requestW_ && asked.height == requestH_ && asked.fullscreen == requestFull_) return;
    requestW_ = asked.width;
    requestH_ = asked.height;
    requestFull_ = asked.fullscreen;
    if (requestFull_ != fullscreen_) SetFullscreen(requestFull_);
    if (!fullscreen_) FitWindow(requestW_, requestH_);
    Layout(true);
}

// A change of the stored choice (the options panel) is applied; the window's state is
// reported back for the panel to show.
void Window::FollowFullscreenChoice() {
    int stored = Settings::GetInt(Display::kFullscreenKey, 0);
    if (stored != storedFull_) {
        storedFull_ = stored;
        if ((stored != 0) != fullscreen_) {
            SetFullscreen(stored != 0);
            if (!fullscreen_) FitWindow(requestW_, requestH_);
        }
    }
    e_.SetShownFullscreen(fullscreen_);
}

bool Window::ReplayLines(float& dt) {
    for (; replayNext_ < replay_.lines.size() && replay_.lines[replayNext_].frame <= e_.frameCount(); ++replayNext_) {
        const ScriptLine& l = replay_.lines[replayNext_];
        std::string where = l.source + ":" + std::to_string(l.line) + ": ";
        std::string error;
        switch (l.verb) {
        case ScriptVerb::Press:
        case ScriptVerb::Release: {
            GameObject* obj = e_.world().FindPath(l.path.object).get();
            if (!obj) error = "no object named '" + l.path.object + "'";
            else if (l.verb == ScriptVerb::Press) e_.PressButton(*obj);
            else e_.ReleaseButton(*obj);
            break;
        }
        case ScriptVerb::Key:
            e_.KeyDown(l.key);
            replayKeys_.push_back(l.key);
            break;
        case ScriptVerb::Call:
            error = CallOperation(l.path.text, l.hasValue ? l.value : Json());
            if (error.empty()) e_.ReportInput(l.text);
            break;
        case ScriptVerb::Dt: dt = l.dt; break;
        case ScriptVerb::Focus: e_.ApplicationPause(l.focusLost); break;
        case ScriptVerb::Quit: return false;
        case ScriptVerb::Set:
            e_.LogOnce(where + "'set' lines are not played in a window; replay headless for them");
            break;
        case ScriptVerb::Dump:
        case ScriptVerb::Shot: break;  // probes of a script, not input
        }
        if (!error.empty()) {
            std::cerr << "skyhen: " << where << error << "\n";
            status_ = 2;
            return false;
        }
    }
    return true;
}

bool Window::Start() {
    if (!Open()) {
        status_ = 1;
        return false;
    }
    audio_ = std::make_unique<MixerAudio>(e_);
    e_.SetAudio(audio_.get());
    if (!o_.record.empty()) {
        std::string error;
        if (!recorder_.Open(o_.record, e_.config().seed, o_.scene, error)) {
            std::cerr << "skyhen: --record: " << error << "\n";
            status_ = 2;
            return false;
        }
        recorder_.Listen(e_);
    }
    if (!o_.replay.empty()) {
        std::string error;
        if (!LoadScript(o_.replay, replay_, error)) {
            std::cerr << "skyhen: " << error << "\n";
            status_ = 2;
            return false;
        }
        router_.setGameInput(false);
    }
    LoadError loadError;
    if (!e_.LoadSceneNow(o_.scene, &loadError)) {
        std::cerr << "skyhen: " << loadError.message << "\n";
        status_ = 1;
        return false;
    }
    ReadFirstScreens();
    started_ = true;
    return true;
}

bool Window::Step(double now) {
    if (!started_ || over_) return false;
    double real = now >= 0 ? pacer_.BeginFrameAtSeconds(now) : pacer_.BeginFrame();
    // Decoding a new scene's art is loading, not play: the game does not lose that time.
    if (madeArt_) clock_.Forgive();
    if (pacer_.vsync() && pacer_.vsyncOverruled()) {
        // Vsync does not hold the game's rate here: stop waiting for it, pace by the clock.
        SDL_RenderSetVSync(renderer_, 0);
        pacer_.setVsync(false);
    }
    Layout();
    PollEvents();
    if (over_) return false;

    // A recording runs at its own frame times, one frame a step, so it plays out as it was played.
    clock_.setSpeed(e_.gameSpeed());
    int due = o_.replay.empty() ? clock_.Due(real) : 1;
    // The host came early (a 120 Hz screen): the picture of the last frame stays as it is.
    if (due == 0) return true;
    int loadsBefore = e_.scenesLoaded();
    auto t0 = Clock::now();
    if (!PlayDueFrames(due)) return false;
    audio_->Tick();
    updateMs_ = Ms(Clock::now() - t0);
    if (e_.quitRequested()) {
        over_ = true;
        return false;
    }
    ApplyDisplayRequest();
    FollowFullscreenChoice();
    pacer_.setFps(e_.targetFrameRate() > 0 ? e_.targetFrameRate() : 60);
    clock_.setFps(pacer_.fps());
    int decodedBefore = scene_->sprites().decoded();
    if (!router_.applicationPaused() || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) DrawFrame();
    madeArt_ = scene_->sprites().decoded() != decodedBefore;
    NoteFrameTime(loadsBefore);
    PrepareNextScene();
    CountFrame(due);
    return !over_;
}

// The window's and the player's events, as SDL gives them since the last step.
void Window::PollEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_RENDER_DEVICE_RESET || ev.type == SDL_RENDER_TARGETS_RESET) {
            // The textures went with the device: make them again.
            composer_->Reset();
            if (ev.type == SDL_RENDER_DEVICE_RESET) {
                scene_ = std::make_unique<SceneRenderer>(renderer_, e_);
                rasterScale_ = 0;
                Layout();
            }
            continue;
        }
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            bool fits = FramePacer::VsyncFits(RefreshRate(), pacer_.fps());
            SDL_RenderSetVSync(renderer_, fits ? 1 : 0);
            pacer_.setVsync(fits);
        }
        WindowAction a = router_.Handle(ev);
        if (a == WindowAction::Quit) over_ = true;
        else Act(a);
    }
    if (WindowLost()) {
        // Destroyed from outside: end as a closed window does, saving on the way out.
        std::cerr << "skyhen: the window was destroyed from outside; quitting\n";
        over_ = true;
    }
    if (StopRequested()) over_ = true;  // a signal: end as a closed window does
}

// The game frames due at this step; a replay's lines go in before each of its frames. False when
// the replay ends the session (or fails): the step ends there.
bool Window::PlayDueFrames(int due) {
    for (int i = 0; i < due && !over_; ++i) {
        if (o_.beforeFrame) o_.beforeFrame(e_);
        float dt = static_cast<float>(clock_.step());
        if (!o_.replay.empty() && !ReplayLines(dt)) {
            over_ = true;
            return false;
        }
        if (dt != 1.f / 60.f) e_.ReportInput("dt " + Shortest(dt));
        e_.Frame(dt);
        for (Key k : replayKeys_) e_.KeyUp(k);  // a recorded key is down for its own frame
        replayKeys_.clear();
        if (e_.quitRequested() || (o_.frames >= 0 && e_.frameCount() >= o_.frames)) over_ = true;
    }
    return true;
}

// The first frame's stamp for bench/startup.sh, and the rate the debug overlay shows.
void Window::CountFrame(int due) {
    if (e_.frameCount() == due && Set("SKYHEN_FIRST_FRAME_STAMP")) {
        // For bench/startup.sh: the wall clock when the first frame was presented.
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch()).count();
        std::cerr << "skyhen: first frame presented at " << ns << "\n";
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        std::cerr << "skyhen: renderer " << (info.name ? info.name : "?") << " (" << rendererWhy_ << "), chosen in "
                  << probeMs_ << " ms\n";
    }
    ++fpsFrames_;
    if (double since = std::chrono::duration<double>(Clock::now() - fpsSince_).count(); since >= 0.5) {
        fps_ = fpsFrames_ / since;
        fpsFrames_ = 0;
        fpsSince_ = Clock::now();
    }
}

void Window::ReadFirstScreens() {
    auto file = e_.FindAsset("art", "first-screens", ".txt");
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int index = -1;
        std::string name;
        if (!(words >> index)) continue;
        auto& names = firstScreens_[index];
        while (words >> name) names.push_back(name);
    }
}

void Window::PrepareNextScene() {
    if (e_.preparedScene() < 0) {
        prepared_ = -1;
        return;
    }
    if (e_.preparedScene() == prepared_) return;
    auto it = firstScreens_.find(e_.preparedScene());
    if (it == firstScreens_.end()) {
        prepared_ = e_.preparedScene();
        return;
    }
    // What is left of this frame, keeping clear of the next one; a few milliseconds where the
    // display paces the frames (or a browser calls them).
    double budget = kPrepareSeconds;
    if (pacer_.pacedByClock())
        budget = std::min(budget, pacer_.SecondsToWake(SDL_GetPerformanceCounter()) - 0.003);
    if (budget < 0.001) return;
    if (scene_->sprites().Prefetch(it->second, budget)) prepared_ = e_.preparedScene();
}

void Window::NoteFrameTime(int loadsBefore) {
    auto now = Clock::now();
    double ms = lastPresent_ == Clock::time_point{} ? 0 : Ms(now - lastPresent_);
    lastPresent_ = now;
    FrameTimes& t = frameTimes_;
    ++t.frames;
    t.longest = std::max(t.longest, ms);
    t.mostCopies = std::max<int64_t>(t.mostCopies, scene_->variants().pixels());
    if (ms > 2000.0 / pacer_.fps()) ++t.over;
    // A scene loaded at the end of this frame's update was drawn in this frame: this frame and
    // the next show what the change costs.
    if (e_.scenesLoaded() != loadsBefore) {
        ++t.changes;
        t.afterChange = 2;
    }
    if (t.afterChange > 0) {
        --t.afterChange;
        if (ms > t.longestAtChange) {
            t.longestAtChange = ms;
            t.changeFrame = e_.frameCount();
            t.changeScene = e_.activeScene();
        }
        if (ms > 2000.0 / pacer_.fps()) ++t.overAtChange;
    }
}

int Window::Finish() {
    if (finished_) return status_;
    finished_ = true;
    if (started_ && Set("SKYHEN_FRAME_REPORT")) {
        // For bench/window.sh: how long frames took, those at a scene change apart.
        const FrameTimes& t = frameTimes_;
        char buf[320];
        std::snprintf(buf, sizeof buf,
                      "skyhen: frames %ld, longest %.1f ms, %ld over two frame periods; scene changes %ld, longest "
                      "frame at one %.1f ms (scene %d, frame %ld), %ld over two frame periods; copies made %ld, "
                      "at most %.1f MB",
                      t.frames, t.longest, t.over, t.changes, t.longestAtChange, t.changeScene, t.changeFrame,
                      t.overAtChange, scene_ ? scene_->variants().made() : 0L, t.mostCopies * 4 / 1e6);
        std::cerr << buf << "\n";
    }
    over_ = true;
    SaveSession();
    e_.SetAudio(nullptr);
    audio_.reset();
    Close();
    return status_;
}

}  // namespace

class GameWindow::Impl : public Window {
public:
    using Window::Window;
};

GameWindow::GameWindow(Engine& engine, const WindowOptions& options)
    : impl_(std::make_unique<Impl>(engine, options)) {}
GameWindow::~GameWindow() { impl_->Finish(); }
bool GameWindow::Start() { return impl_->Start(); }
bool GameWindow::Step() { return impl_->Step(-1); }
bool GameWindow::Step(double now) { return impl_->Step(now); }
void GameWindow::WaitForNextFrame() { impl_->WaitForNextFrame(); }
int GameWindow::Finish() { return impl_->Finish(); }

int RunWindow(Engine& engine, const WindowOptions& options) {
    GameWindow window(engine, options);
    if (window.Start())
        while (window.Step()) window.WaitForNextFrame();
    return window.Finish();
}

}  // namespace sky
