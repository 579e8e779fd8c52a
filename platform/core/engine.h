// The runtime behind the platform headers. Backends (app/, platform/sdl, platform/headless) own
// one Engine and drive it frame by frame; game components never see this header.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace sky {

class World;
class Loader;
class SettingsStore;
class GamesService;
struct AnimationSet;
class Engine;

// Told when a scene begins to load and when a frame has run, and of every input line, so that
// one run of a session can be recorded from its first frame to its end
// (platform/headless/run_recorder.h). All calls come on the engine's thread, in its scope.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Before any object of scene `index` is made; `firstFrame` is the frame number that will be
    // the scene's first.
    virtual void SceneLoading(int index, long firstFrame) = 0;
    // After the steps of frame `frame`, before a scene change asked for during it.
    virtual void FrameEnded(long frame) = 0;
    // An input line (as ReportInput has it) at frame `frame`.
    virtual void InputLine(long frame, const std::string& line) = 0;
};

struct EngineConfig {
    std::filesystem::path contentRoot;  // holds scenes/ and assets/
    std::vector<std::filesystem::path> assetRoots;  // searched in order for assets/<kind>/...
    std::filesystem::path dataDir;      // settings.db lives here; empty: in-memory store
    uint64_t seed = 1;
    bool gamesServiceFails = false;
    // The online games service: its address, "off" for none, "" for the one stored last.
    std::string service;
    bool quiet = false;  // no stderr chatter from the runtime
};

// Why a scene or template did not load: one line naming file, object and field.
struct LoadError {
    std::string message;
};

// Everything of one session: its objects, time, random numbers, input, caches, settings and
// games service. A process may hold many engines, on many threads; each is driven by one thread
// at a time, inside its EngineScope on that thread. The component registry may be shared by
// engines, as it is only read once the types are added.
class Engine {
public:
    explicit Engine(EngineConfig cfg, Registry& registry);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread's innermost open EngineScope, or nullptr. The platform services
    // that game code calls without an engine at hand (handles, Time::, Objects::, Scenes::, ...)
    // use it; code that has an engine passes it on instead.
    static Engine* current() { return current_; }
    // Tells engines of one process apart (never 0): every handle carries the one that made it.
    uint32_t id() const { return id_; }

    // Every call below that runs game code (loading a scene, a frame, input, pause and quit)
    // expects this engine's scope to be open: see EngineScope.

    // Loads a scene file by index now; returns false and fills `error` when it is broken
    // (nothing of the broken scene stays).
    bool LoadSceneNow(int index, LoadError* error = nullptr);
    // Loads a scene from an explicit file (tests, fixtures).
    bool LoadSceneFile(const std::filesystem::path& file, int index, LoadError* error = nullptr);
    // Loads a scene by index at the end of the current (or next) frame.
    void LoadSceneAtFrameEnd(int index) { pendingScene_ = index; }
    int activeScene() const { return activeScene_; }
    // Goes up with every scene loaded (a scene loaded again counts too).
    int scenesLoaded() const { return scenesLoaded_; }
    // The scene said to load next (Scenes::PrepareScene), until it loads; -1 when none.
    void PrepareScene(int index) { preparedScene_ = index; }
    int preparedScene() const { return preparedScene_; }

    // One frame of `dt` seconds (unscaled). Input for the frame must be injected before.
    void Frame(float dt);

    // Input injection, between frames.
    void KeyDown(Key k);
    void KeyUp(Key k);
    // A finger or pointer on a button object (by object).
    void PressButton(GameObject& obj);
    void ReleaseButton(GameObject& obj);
    // Input that reached no control (a tap beside the buttons, a key the game does not read):
    // it still tells the game someone is there. KeyDown and PressButton count by themselves.
    void NoteInput() { anyInputDown_ = true; }
    // The key went down in this frame / is held / any input came in this frame.
    bool keyWentDown(Key k) const { return k != Key::Count && keyDown_[static_cast<int>(k)]; }
    bool keyHeld(Key k) const { return k != Key::Count && keyHeld_[static_cast<int>(k)]; }
    bool anyInputDown() const { return anyInputDown_; }
    // Whether the device can give a short vibration (a phone's browser says so): the options
    // offer the switch for it only then.
    void SetCanVibrate(bool can) { canVibrate_ = can; }
    bool canVibrate() const { return canVibrate_; }
    // The application was sent to the background / brought back.
    void ApplicationPause(bool paused);
    // Sends the quit notice to every live component (once).
    void ApplicationQuit();

    void SetAudio(AudioOut* out);  // nullptr: silence
    AudioOut* audio() const { return audio_; }

    // Told of every input as a script line ("press Canvas/Jump", "key F", "focus lost"), so a
    // session can be recorded whoever gives the input. Empty: nobody listens.
    void SetInputObserver(std::function<void(const std::string&)> observer) { inputObserver_ = std::move(observer); }
    // Presses, releases, keys that go down and focus changes report themselves; a backend
    // reports the input the engine does not see (a frame's length, a list scrolled).
    void ReportInput(const std::string& line);
    // At most one: the recorder of the session's runs. nullptr: none.
    void SetRunObserver(RunObserver* observer) { runObserver_ = observer; }
    RunObserver* runObserver() const { return runObserver_; }

    // Time: this frame's scaled and unscaled delta, the global scale, the clock, the frame number.
    float deltaTime() const { return dt_; }
    float unscaledDeltaTime() const { return unscaledDt_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float realtimeSinceStartup() const { return realtime_; }
    // Sets the clock, between frames: a run replayed on its own continues the clock of the
    // session it was recorded in (real-time waits count from it).
    void ContinueClock(float realtime) { realtime_ = realtime; }
    long frameCount() const { return frame_; }

    // The game's one random generator (SplitMix64, so every platform draws the same numbers).
    uint64_t NextRandomBits();
    void SeedRandom(uint64_t seed) { rng_ = seed; }

    // What the game asks of the display; the window reads it each frame.
    struct Resolution {
        int width = 700, height = 1280;
        bool fullscreen = false;
    };
    void RequestResolution(Resolution r) { requested_ = r; }
    const Resolution& requestedResolution() const { return requested_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }
    // Game frames per frame of real time the host should run (Display::SetGameSpeed); back to
    // 1 at every scene load.
    void SetGameSpeed(float speed) { gameSpeed_ = speed > 0.1f && speed <= 1 ? speed : 1; }
    float gameSpeed() const { return gameSpeed_; }
    // The window says whether it is full screen; until one does, the stored choice counts.
    void SetShownFullscreen(bool on) { shownFullscreen_ = on; }
    std::optional<bool> shownFullscreen() const { return shownFullscreen_; }
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void RequestGarbageCollection() { ++gcRequests_; }
    int gcRequests() const { return gcRequests_; }

    // The physics step, in seconds of scaled time (1/60 s unless the game sets another).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { if (seconds > 0) fixedDeltaTime_ = seconds; }

    World& world() { return *world_; }
    // Scene and template files, and the templates this engine has loaded.
    Loader& loader() { return *loader_; }
    // The animation sets read so far, by name (null where a set could not be read).
    std::map<std::string, std::shared_ptr<const AnimationSet>>& animationSets() { return animationSets_; }
    Registry& registry() { return registry_; }
    SettingsStore& settings() { return *settings_; }
    GamesService& games() { return *games_; }
    const EngineConfig& config() const { return cfg_; }

    // Finds an asset file (assets/<kind>/<name><ext>) in the asset roots; empty when missing.
    std::filesystem::path FindAsset(const std::string& kind, const std::string& name,
                                    const std::string& ext) const;
    std::filesystem::path SceneFile(int index) const;

    // Errors met at run time (missing bindings, bad templates): logged once each.
    void LogOnce(const std::string& line);

private:
    friend class EngineScope;
    static inline thread_local Engine* current_ = nullptr;

    const uint32_t id_;
    EngineConfig cfg_;
    Registry& registry_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Loader> loader_;
    std::map<std::string, std::shared_ptr<const AnimationSet>> animationSets_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<GamesService> games_;
    AudioOut* audio_ = nullptr;
    std::vector<std::string> logged_;
    std::function<void(const std::string&)> inputObserver_;
    RunObserver* runObserver_ = nullptr;

    float dt_ = 0, unscaledDt_ = 0, timeScale_ = 1, realtime_ = 0;
    float fixedDeltaTime_ = 1.f / 60.f;
    long frame_ = 0;
    bool inFrame_ = false;
    uint64_t rng_ = 1;
    Resolution requested_;
    int targetFrameRate_ = 60;
    float gameSpeed_ = 1;
    std::optional<bool> shownFullscreen_;  // empty until a window reports
    bool quitRequested_ = false;
    bool quitSent_ = false;
    int pendingScene_ = -1;
    int activeScene_ = -1;
    int scenesLoaded_ = 0;
    int preparedScene_ = -1;
    int gcRequests_ = 0;
    // Keys: down this frame and held.
    bool keyDown_[static_cast<int>(Key::Count)] = {};
    bool keyHeld_[static_cast<int>(Key::Count)] = {};
    bool anyInputDown_ = false;  // any touch, click, key or button this frame
    bool canVibrate_ = false;
};

// Makes `engine` the one the platform services work on, on this thread, until the scope ends,
// when the one before it comes back. Each backend opens one around the frames it drives (the
// headless runner for its run, the window for its life, a test harness for its own); scopes
// nest, and end in the reverse order they began. Each thread has scopes of its own.
//
//   Engine engine(cfg, registry);
//   EngineScope scope(engine);
//   engine.LoadSceneNow(0);
class EngineScope {
public:
    explicit EngineScope(Engine& engine);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    friend class Engine;
    static void Refresh();
    size_t slot_;
};

}  // namespace sky
