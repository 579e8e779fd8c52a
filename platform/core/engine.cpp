// The engine: owns the world and the services, runs frames, changes scenes.
#include "platform/core/engine.h"

#include <array>
#include <atomic>
#include <cstring>
#include <iostream>
#include <optional>

#include "platform/assert.h"
#include "platform/core/loader.h"
#include "platform/core/remote_games_service.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene_index.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace sky {

namespace {
// Engine ids, never 0 (the id of no engine), so a handle names the engine that made it.
uint32_t NextEngineId() {
    static std::atomic<uint32_t> next{1};
    uint32_t id = next.fetch_add(1, std::memory_order_relaxed);
    while (id == 0) id = next.fetch_add(1, std::memory_order_relaxed);  // after 2^32 engines
    return id;
}

// SplitMix64: the same numbers on every platform.
uint64_t SplitMix64(uint64_t& state) {
    // The addition is the one change to the state, and it wraps around as unsigned numbers do; the
    // mixing below works on the copy in z. The 64-bit state is therefore all that a seed has to
    // set.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The calls that run game code expect their engine's scope to be open; one made outside it is a
// programmer's mistake, and in a Release build it still runs on this engine, in a scope of its own.
class InScope {
public:
    explicit InScope(Engine& e) {
        SKY_ASSERT(Engine::current() == &e, "the engine is used outside its EngineScope");
        if (Engine::current() != &e) own_.emplace(e);
    }

private:
    std::optional<EngineScope> own_;
};
}  // namespace

// ---- the scope ---------------------------------------------------------------------------

namespace {
// This thread's open scopes, innermost last. One that ends out of order is marked and goes
// once it is last.
struct OpenScope {
    Engine* engine;
    bool open;
};
std::vector<OpenScope>& Scopes() {
    static thread_local std::vector<OpenScope> scopes;
    return scopes;
}
}  // namespace

// The size before the push is the index this scope is about to get. It stays right, because
// entries leave the list from the back and not before they are closed.
EngineScope::EngineScope(Engine& engine) : slot_(Scopes().size()) {
    Scopes().push_back({&engine, true});
    Refresh();
}

EngineScope::~EngineScope() {
    auto& scopes = Scopes();
    // If scope 0 ends while scope 1 is still open, it is marked here and the loop pops nothing, as
    // the last entry is open. When scope 1 ends, the loop removes both.
    scopes[slot_].open = false;
    while (!scopes.empty() && !scopes.back().open) scopes.pop_back();
    Refresh();
}

void EngineScope::Refresh() {
    Engine::current_ = nullptr;
    for (auto it = Scopes().rbegin(); it != Scopes().rend(); ++it)
        if (it->open) {
            // The engine may be null here, when it ended before its scope did. The services then
            // see no engine, rather than falling back to a scope further out.
            Engine::current_ = it->engine;
            break;
        }
}

// ---- the engine --------------------------------------------------------------------------

Engine::Engine(EngineConfig cfg, Registry& registry)
    : id_(NextEngineId()), cfg_(std::move(cfg)), registry_(registry) {
    rng_ = cfg_.seed;
    world_ = std::make_unique<World>(*this);
    loader_ = std::make_unique<Loader>(*world_, registry_, cfg_.contentRoot, id_,
                                       [this](const std::string& line) { LogOnce(line); });
    settings_ = std::make_unique<SettingsStore>(cfg_.dataDir, cfg_.quiet);
    games_ = MakeGamesService(*settings_, cfg_);
}

Engine::~Engine() {
    {
        // Components may still read handles and time as they go.
        EngineScope scope(*this);
        world_.reset();
        loader_.reset();
        animationSets_.clear();
        games_.reset();
        settings_.reset();
    }
    // A scope that outlives its engine would leave the services pointing at freed memory. (Only
    // this thread's scopes can be seen; an engine is driven by one thread at a time.)
    bool left = false;
    for (OpenScope& s : Scopes())
        if (s.engine == this && s.open) {
            left = true;
            s.engine = nullptr;
        }
    SKY_ASSERT(!left, "an engine ends while an EngineScope of it is still open");
    EngineScope::Refresh();
}

uint64_t Engine::NextRandomBits() { return SplitMix64(rng_); }

std::filesystem::path Engine::SceneFile(int index) const {
    if (!IsSceneIndex(index)) return {};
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
    InScope scope(*this);
    if (runObserver_) runObserver_->SceneLoading(index, inFrame_ ? frame_ + 1 : frame_);
    std::string message;
    if (!loader_->BuildScene(file, message)) {
        if (error) error->message = message;
        else LogOnce(message);
        return false;
    }
    activeScene_ = index;
    ++scenesLoaded_;
    gameSpeed_ = 1;
    preparedScene_ = -1;
    return true;
}

void Engine::Frame(float frameDt) {
    SKY_ASSERT(!inFrame_, "a frame started inside a frame");
    if (inFrame_) return;
    InScope scope(*this);
    inFrame_ = true;
    unscaledDt_ = frameDt;
    dt_ = frameDt * timeScale_;
    realtime_ += frameDt;
    world_->RunFrame();
    games_->Tick();
    if (runObserver_) runObserver_->FrameEnded(frame_);
    if (pendingScene_ >= 0) {
        int s = pendingScene_;
        pendingScene_ = -1;
        LoadSceneNow(s);
    }
    std::memset(keyDown_, 0, sizeof keyDown_);
    anyInputDown_ = false;
    ++frame_;
    inFrame_ = false;
}

namespace {
std::string PathOf(const GameObject& o) {
    std::string path = o.name();
    for (GameObject* p = o.parent().get(); p; p = p->parent().get()) path = p->name() + "/" + path;
    return path;
}
}  // namespace

void Engine::ReportInput(const std::string& line) {
    if (inputObserver_) inputObserver_(line);
    if (runObserver_) runObserver_->InputLine(frame_, line);
}

void Engine::KeyDown(Key k) {
    if (k == Key::Count) return;
    // A key already held (a repeat) does not go down again, and a replay must not make it.
    if (!keyHeld_[static_cast<int>(k)]) ReportInput(std::string("key ") + Input::KeyName(k));
    anyInputDown_ = true;
    if (!keyHeld_[static_cast<int>(k)]) keyDown_[static_cast<int>(k)] = true;
    keyHeld_[static_cast<int>(k)] = true;
}

void Engine::KeyUp(Key k) {
    if (k != Key::Count) keyHeld_[static_cast<int>(k)] = false;
}

void Engine::PressButton(GameObject& obj) {
    InScope scope(*this);
    ReportInput("press " + PathOf(obj));
    anyInputDown_ = true;
    if (auto* b = obj.Get<Button>()) b->PointerDown();
}

void Engine::ReleaseButton(GameObject& obj) {
    InScope scope(*this);
    ReportInput("release " + PathOf(obj));
    if (auto* b = obj.Get<Button>()) b->PointerUp();
}

void Engine::ApplicationPause(bool paused) {
    InScope scope(*this);
    ReportInput(paused ? "focus lost" : "focus back");
    auto comps = world_->componentsInOrder();  // a copy: handlers may make objects
    for (Component* c : comps)
        if (c->object().get() && c->gameObject().activeInHierarchy()) c->OnApplicationPause(paused);
}

void Engine::ApplicationQuit() {
    InScope scope(*this);
    if (quitSent_) return;
    // Set before the handlers run, so a handler that asks to quit again does not start a second
    // round.
    quitSent_ = true;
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
    // The first root that has the file wins, so an earlier root can replace assets of a later one.
    // The error code keeps an unreadable path from throwing; it counts as missing.
    for (const auto& root : cfg_.assetRoots) {
        auto p = root / "assets" / kind / (name + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

void Engine::LogOnce(const std::string& line) {
    for (auto& l : logged_) if (l == line) return;
    // Kept in quiet mode too. Lines are compared whole, so the same error about two objects is
    // logged twice.
    logged_.push_back(line);
    if (!cfg_.quiet) std::cerr << "skyhen: " << line << "\n";
}

// ---- the platform services that read the engine ------------------------------------------
// With no engine in scope (no backend running) they read as a stopped game and change nothing.

namespace {
Engine* E() { return Engine::current(); }
}  // namespace

namespace Time {
float deltaTime() { return E() ? E()->deltaTime() : 0.f; }
float unscaledDeltaTime() { return E() ? E()->unscaledDeltaTime() : 0.f; }
float realtimeSinceStartup() { return E() ? E()->realtimeSinceStartup() : 0.f; }
float timeScale() { return E() ? E()->timeScale() : 1.f; }
void setTimeScale(float s) { if (E()) E()->SetTimeScale(s); }
long frameCount() { return E() ? E()->frameCount() : 0; }
}  // namespace Time

namespace Display {
void SetResolution(int w, int h, bool full) { if (E()) E()->RequestResolution({w, h, full}); }
void SetTargetFrameRate(int fps) { if (E()) E()->SetTargetFrameRate(fps); }
int targetFrameRate() { return E() ? E()->targetFrameRate() : 60; }
void requestedResolution(int& w, int& h, bool& full) {
    Engine::Resolution r = E() ? E()->requestedResolution() : Engine::Resolution{};
    w = r.width;
    h = r.height;
    full = r.fullscreen;
}
void Quit() { if (E()) E()->RequestQuit(); }
bool quitRequested() { return E() && E()->quitRequested(); }
bool fullscreen() {
    if (!E()) return false;
    if (auto shown = E()->shownFullscreen()) return *shown;
    return E()->settings().Get(kFullscreenKey, 0) != 0;
}
void SetFullscreen(bool on) { if (E()) E()->settings().Set(kFullscreenKey, on ? 1 : 0); }
bool reducedMotion() { return E() && E()->settings().Get(kReducedMotionKey, 0) != 0; }
void SetReducedMotion(bool on) { if (E()) E()->settings().Set(kReducedMotionKey, on ? 1 : 0); }
void SetGameSpeed(float speed) { if (E()) E()->SetGameSpeed(speed); }
float gameSpeed() { return E() ? E()->gameSpeed() : 1.f; }
}  // namespace Display

namespace Random {
// With no engine in scope there is no game's generator to draw from: the lower bound comes back.
int Range(int lo, int hi) {
    if (hi <= lo || !E()) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(E()->NextRandomBits() % span));
}
float Range(float lo, float hi) {
    if (!E()) return lo;
    // 24 random bits over [0, 2^24 - 1], so both ends can be drawn.
    double u = static_cast<double>(E()->NextRandomBits() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}
void Seed(uint64_t seed) { if (E()) E()->SeedRandom(seed); }
}  // namespace Random

namespace Input {
namespace {
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kNames = {
    "Escape", "O", "Space", "Up", "W", "F", "P", "M", "F3", "F11", "F12", "Down", "Left", "Right", "Return"};
}
bool GetKeyDown(Key k) { return E() && E()->keyWentDown(k); }
bool GetKey(Key k) { return E() && E()->keyHeld(k); }
bool AnyInputDown() { return E() && E()->anyInputDown(); }
bool CanVibrate() { return E() && E()->canVibrate(); }
Key KeyFromName(std::string_view name) {
    if (name == "Back") return Key::Back;
    for (size_t i = 0; i < kNames.size(); ++i) if (name == kNames[i]) return static_cast<Key>(i);
    return Key::Count;
}
const char* KeyName(Key k) { return k == Key::Count ? "?" : kNames[static_cast<size_t>(k)]; }
}  // namespace Input

namespace Scenes {
void LoadScene(int index) {
    if (!E()) return;
    E()->LoadSceneAtFrameEnd(-1);
    E()->LoadSceneNow(index);
}
void LoadSceneAsync(int index) { if (E()) E()->LoadSceneAtFrameEnd(index); }
int activeSceneIndex() { return E() ? E()->activeScene() : -1; }
ObjectRef Instantiate(const TemplateRef& t) { return E() ? E()->loader().Instantiate(t, nullptr, {}) : ObjectRef(); }
ObjectRef Instantiate(const TemplateRef& t, Vec3 position) {
    return E() ? E()->loader().Instantiate(t, &position, {}) : ObjectRef();
}
ObjectRef Instantiate(const TemplateRef& t, Vec3 position, ObjectRef parent) {
    return E() ? E()->loader().Instantiate(t, &position, parent) : ObjectRef();
}
void RequestGarbageCollection() { if (E()) E()->RequestGarbageCollection(); }
void PrepareScene(int index) { if (E()) E()->PrepareScene(index); }
}  // namespace Scenes

TemplateRef::operator bool() const {
    if (!data) return false;
    Engine* e = E();
    SKY_ASSERT(!e || data->engine == e->id(), "a template handle from another engine");
    return e && data->engine == e->id();
}

}  // namespace sky
