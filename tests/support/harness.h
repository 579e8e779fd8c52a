// A headless game for tests: every component registered, the source tree's scenes, a data
// folder of its own that is removed afterwards, a fixed seed, and a recorder for sounds.
//
//   sky::test::Harness h;
//   ASSERT_TRUE(h.LoadScene(2));
//   h.Step(180);
//   EXPECT_EQ(h.Find("Player Character")->tag(), "Player");
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/headless/recording_audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sky::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct HarnessOptions {
    uint64_t seed = 1;
    bool gamesServiceFails = false;
    bool quiet = true;  // no runtime chatter on stderr
    // Data folder to use instead of a fresh temporary one (to reopen a store in a test).
    std::filesystem::path dataDir;
    // The online games service's address (EngineConfig::service); empty: none.
    std::string service = "none";
};

// The harness opens its engine's scope for as long as it lives, and again around each call, so
// a test may hold several harnesses and drive any of them.
class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Loads a scene by index, or a scene file (as scene `index`). A load error is reported as
    // a test failure with its message, and false returned.
    bool LoadScene(int index);
    bool LoadScene(const std::filesystem::path& file, int index = 2);

    // Runs frames of exactly 1/60 s.
    void Step(int frames = 1);
    // The first object of that name or "/" path (live or not), or nullptr.
    GameObject* Find(std::string_view nameOrPath) const;
    // A finger going down on / coming up from a button object; fails the test when absent.
    void Press(std::string_view name);
    void Release(std::string_view name);
    // A key that goes down for one frame (runs that frame).
    void TapKey(Key k);

    Engine& engine() { return *engine_; }
    Registry& registry() { return registry_; }
    RecordingAudio& audio() { return audio_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::unique_ptr<TempDir> temp_;
    std::filesystem::path dataDir_;
    Registry registry_;
    RecordingAudio audio_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<EngineScope> scope_;
};

// The component of that type on the first object of that name or "/" path, or nullptr.
template <class T>
T* On(const Harness& h, std::string_view nameOrPath) {
    GameObject* o = h.Find(nameOrPath);
    return o ? o->Get<T>() : nullptr;
}

// A field by its reflected name, for the private ones (phase flags, the number drawn); a test
// failure and null when the type has no such field.
Json Field(const Component* c, const char* name);

// The live objects of that name (the copies of a template carry its name), in creation order.
std::vector<GameObject*> Live(const std::string& name);

}  // namespace sky::test
