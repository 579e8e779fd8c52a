// The engine: owns the world and the services, runs frames, changes scenes.
#include "platform/core/engine.h"

#include <array>
#include <cstring>
#include <iostream>
#include <random>

#include "platform/core/loader.h"
#include "platform/core/local_games_service.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace sky {

void ForgetTemplates(const Engine* e);
void ForgetAnimations(const Engine* e);

namespace {
Engine* g_current = nullptr;

// The game's one random generator: SplitMix64, so every platform draws the same numbers.
struct Rng {
    uint64_t state = 1;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
} g_rng;

const char* const kSceneFiles[] = {"opening", "menu", "play", "ufo", "ending"};
}  // namespace

Engine::Engine(EngineConfig cfg, Registry& registry) : cfg_(std::move(cfg)), registry_(registry) {
    g_current = this;
    g_rng.state = cfg_.seed;
    world_ = std::make_unique<World>(*this);
    settings_ = std::make_unique<SettingsStore>(cfg_.dataDir, cfg_.quiet);
    games_ = std::make_unique<LocalGamesService>(*settings_, cfg_.gamesServiceFails,
                                                 cfg_.contentRoot / "config" / "games_service.json");
}

Engine::~Engine() {
    g_current = this;
    world_.reset();
    games_.reset();
    settings_.reset();
    ForgetTemplates(this);
    ForgetAnimations(this);
    g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

std::filesystem::path Engine::SceneFile(int index) const {
    if (index < 0 || index > 4) return {};
    return cfg_.contentRoot / "scenes" / (std::string(kSceneFiles[index]) + ".json");
}

bool Engine::LoadSceneNow(int index, LoadError* error) {
    auto file = SceneFile(index);
    if (file.empty()) {
        if (error) error->message = "scene index " + std::to_string(index) + ": expected 0 to 4";
        return false;
    }
    return LoadSceneFile(file, index, error);
}

bool Engine::LoadSceneFile(const std::filesystem::path& file, int index, LoadError* error) {
    g_current = this;
    std::string message;
    if (!BuildScene(*this, file, message)) {
        if (error) error->message = message;
        else LogOnce(message);
        return false;
    }
    activeScene = index;
    ++scenesLoaded;
    preparedScene = -1;
    return true;
}

void Engine::Frame(float frameDt) {
    g_current = this;
    unscaledDt = frameDt;
    dt = frameDt * timeScale;
    realtime += frameDt;
    world_->RunFrame();
    games_->Tick();
    if (pendingScene >= 0) {
        int s = pendingScene;
        pendingScene = -1;
        LoadSceneNow(s);
    }
    std::memset(keyDown, 0, sizeof keyDown);
    anyInputDown = false;
    ++frame;
}

namespace {
std::string PathOf(const GameObject& o) {
    std::string path = o.name();
    for (GameObject* p = o.parent().get(); p; p = p->parent().get()) path = p->name() + "/" + path;
    return path;
}
}  // namespace

void Engine::KeyDown(Key k) {
    if (k == Key::Count) return;
    if (inputObserver) inputObserver(std::string("key ") + Input::KeyName(k));
    anyInputDown = true;
    if (!keyHeld[static_cast<int>(k)]) keyDown[static_cast<int>(k)] = true;
    keyHeld[static_cast<int>(k)] = true;
}

void Engine::KeyUp(Key k) {
    if (k != Key::Count) keyHeld[static_cast<int>(k)] = false;
}

void Engine::PressButton(GameObject& obj) {
    g_current = this;
    if (inputObserver) inputObserver("press " + PathOf(obj));
    anyInputDown = true;
    if (auto* b = obj.Get<Button>()) b->PointerDown();
}

void Engine::ReleaseButton(GameObject& obj) {
    g_current = this;
    if (inputObserver) inputObserver("release " + PathOf(obj));
    if (auto* b = obj.Get<Button>()) b->PointerUp();
}

void Engine::ApplicationPause(bool paused) {
    g_current = this;
    auto comps = world_->componentsInOrder();  // a copy: handlers may make objects
    for (Component* c : comps)
        if (c->object().get() && c->gameObject().activeInHierarchy()) c->OnApplicationPause(paused);
}

void Engine::ApplicationQuit() {
    g_current = this;
    if (quitSent) return;
    quitSent = true;
    auto comps = world_->componentsInOrder();
    for (Component* c : comps)
        if (c->object().get() && c->gameObject().activeInHierarchy()) c->OnApplicationQuit();
}

void Engine::SetAudio(AudioOut* out) { audio_ = out; }

std::filesystem::path Engine::FindAsset(const std::string& kind, const std::string& name,
                                        const std::string& ext) const {
    // Asset names come from data files: keep them inside the asset folders.
    if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return {};
    for (const auto& root : cfg_.assetRoots) {
        auto p = root / "assets" / kind / (name + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

void Engine::LogOnce(const std::string& line) {
    for (auto& l : logged_) if (l == line) return;
    logged_.push_back(line);
    if (!cfg_.quiet) std::cerr << "skyhen: " << line << "\n";
}

// ---- the platform services that read the engine ------------------------------------------

namespace Time {
float deltaTime() { return g_current ? g_current->dt : 0.f; }
float unscaledDeltaTime() { return g_current ? g_current->unscaledDt : 0.f; }
float realtimeSinceStartup() { return g_current ? g_current->realtime : 0.f; }
float timeScale() { return g_current ? g_current->timeScale : 1.f; }
void setTimeScale(float s) { if (g_current) g_current->timeScale = s < 0 ? 0 : s; }
long frameCount() { return g_current ? g_current->frame : 0; }
}  // namespace Time

namespace Display {
void SetResolution(int w, int h, bool full) {
    if (!g_current) return;
    g_current->requestedWidth = w;
    g_current->requestedHeight = h;
    g_current->requestedFullscreen = full;
}
void SetTargetFrameRate(int fps) { if (g_current) g_current->targetFrameRate = fps; }
int targetFrameRate() { return g_current ? g_current->targetFrameRate : 60; }
void requestedResolution(int& w, int& h, bool& full) {
    w = g_current ? g_current->requestedWidth : 700;
    h = g_current ? g_current->requestedHeight : 1280;
    full = g_current && g_current->requestedFullscreen;
}
void Quit() { if (g_current) g_current->quitRequested = true; }
bool quitRequested() { return g_current && g_current->quitRequested; }
bool fullscreen() {
    if (!g_current) return false;
    if (g_current->shownFullscreen >= 0) return g_current->shownFullscreen != 0;
    return g_current->settings().Get(kFullscreenKey, 0) != 0;
}
void SetFullscreen(bool on) { if (g_current) g_current->settings().Set(kFullscreenKey, on ? 1 : 0); }
bool reducedMotion() { return g_current && g_current->settings().Get(kReducedMotionKey, 0) != 0; }
void SetReducedMotion(bool on) { if (g_current) g_current->settings().Set(kReducedMotionKey, on ? 1 : 0); }
}  // namespace Display

namespace Random {
int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(g_rng.next() % span));
}
float Range(float lo, float hi) {
    // 24 random bits over [0, 2^24 - 1], so both ends can be drawn.
    double u = static_cast<double>(g_rng.next() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}
void Seed(uint64_t seed) { g_rng.state = seed; }
}  // namespace Random

namespace Input {
namespace {
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kNames = {
    "Escape", "O", "Space", "Up", "W", "F", "P", "M", "F3", "F11", "F12", "Down", "Left", "Right", "Return"};
}
bool GetKeyDown(Key k) { return g_current && k != Key::Count && g_current->keyDown[static_cast<int>(k)]; }
bool GetKey(Key k) { return g_current && k != Key::Count && g_current->keyHeld[static_cast<int>(k)]; }
bool AnyInputDown() { return g_current && g_current->anyInputDown; }
Key KeyFromName(std::string_view name) {
    if (name == "Back") return Key::Back;
    for (size_t i = 0; i < kNames.size(); ++i) if (name == kNames[i]) return static_cast<Key>(i);
    return Key::Count;
}
const char* KeyName(Key k) { return k == Key::Count ? "?" : kNames[static_cast<size_t>(k)]; }
}  // namespace Input

namespace Scenes {
void LoadScene(int index) {
    if (!g_current) return;
    g_current->pendingScene = -1;
    g_current->LoadSceneNow(index);
}
void LoadSceneAsync(int index) { if (g_current) g_current->pendingScene = index; }
int activeSceneIndex() { return g_current ? g_current->activeScene : -1; }
ObjectRef Instantiate(const TemplateRef& t) {
    return g_current ? InstantiateTemplate(*g_current, t, nullptr, {}) : ObjectRef();
}
ObjectRef Instantiate(const TemplateRef& t, Vec3 position) {
    return g_current ? InstantiateTemplate(*g_current, t, &position, {}) : ObjectRef();
}
ObjectRef Instantiate(const TemplateRef& t, Vec3 position, ObjectRef parent) {
    return g_current ? InstantiateTemplate(*g_current, t, &position, parent) : ObjectRef();
}
void RequestGarbageCollection() { if (g_current) ++g_current->gcRequests; }
void PrepareScene(int index) {
    if (g_current) g_current->preparedScene = index;
}
}  // namespace Scenes

}  // namespace sky
