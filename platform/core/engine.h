// The runtime behind the platform headers. Backends (app/, platform/sdl, platform/headless) own
// one Engine and drive it frame by frame; game components never see this header.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace sky {

class World;
class SettingsStore;
class GamesService;

struct EngineConfig {
    std::filesystem::path contentRoot;  // holds scenes/ and assets/
    std::vector<std::filesystem::path> assetRoots;  // searched in order for assets/<kind>/...
    std::filesystem::path dataDir;      // settings.db lives here; empty: in-memory store
    uint64_t seed = 1;
    bool gamesServiceFails = false;
    bool quiet = false;  // no stderr chatter from the runtime
};

// Why a scene or template did not load: one line naming file, object and field.
struct LoadError {
    std::string message;
};

class Engine {
public:
    explicit Engine(EngineConfig cfg, Registry& registry);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    // Loads a scene file by index now; returns false and fills `error` when it is broken
    // (nothing of the broken scene stays).
    bool LoadSceneNow(int index, LoadError* error = nullptr);
    // Loads a scene from an explicit file (tests, fixtures).
    bool LoadSceneFile(const std::filesystem::path& file, int index, LoadError* error = nullptr);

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
    void NoteInput() { anyInputDown = true; }
    // The application was sent to the background / brought back.
    void ApplicationPause(bool paused);
    // Sends the quit notice to every live component (once).
    void ApplicationQuit();

    void SetAudio(AudioOut* out);  // nullptr: silence

    // Told of every press, release and key as a script line ("press Canvas/Jump", "key F"), so
    // a session can be recorded whoever gives the input.
    std::function<void(const std::string&)> inputObserver;
    AudioOut* audio() const { return audio_; }

    World& world() { return *world_; }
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

    // Time state.
    float dt = 0, unscaledDt = 0, timeScale = 1, realtime = 0;
    long frame = 0;
    bool quitRequested = false;
    int shownFullscreen = -1;  // set by a window: 1 while it is full screen, 0 while not
    bool quitSent = false;
    int pendingScene = -1;
    int activeScene = -1;
    int scenesLoaded = 0;  // goes up with every scene loaded (a scene loaded again counts too)
    int preparedScene = -1;  // the scene said to load next (Scenes::PrepareScene), until it loads
    int gcRequests = 0;
    int targetFrameRate = 60;
    int requestedWidth = 700, requestedHeight = 1280;
    bool requestedFullscreen = false;
    // Keys: down this frame and held.
    bool keyDown[static_cast<int>(Key::Count)] = {};
    bool keyHeld[static_cast<int>(Key::Count)] = {};
    bool anyInputDown = false;  // any touch, click, key or button this frame

private:
    EngineConfig cfg_;
    Registry& registry_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<GamesService> games_;
    AudioOut* audio_ = nullptr;
    std::vector<std::string> logged_;
};

}  // namespace sky
