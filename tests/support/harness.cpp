/*
 * Builds an engine on a data folder, drives it frame by frame and looks into its objects on behalf
 * of a test. The constructor fills the registry, creates the engine, attaches the sound recorder
 * and opens the scope; the destructor undoes this in reverse. Calls that touch the engine open its
 * scope again, and missing scenes or buttons become test failures instead of crashes.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>

#include "app/register_all.h"
#include "platform/core/world.h"

namespace sky::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "skyhen-test-XXXXXX").string();
    // mkdtemp replaces the X's inside `pattern` itself; on failure path_ stays empty, which the
    // destructor takes as nothing to remove.
    if (char* made = mkdtemp(pattern.data())) path_ = made;
    if (path_.empty()) ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    // Errors go into `ec`, as a destructor must not throw.
    std::error_code ec;
    // Tests may have taken write permission away; give it back so everything can go.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator visits only what lies below the folder, so the folder itself needs its own
    // call.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

Harness::Harness(HarnessOptions options) {
    // Only a folder made here is owned by temp_; one named by the caller outlives the harness, so
    // a second harness can reopen its store.
    if (options.dataDir.empty()) {
        temp_ = std::make_unique<TempDir>();
        dataDir_ = temp_->path() / "data";
    } else {
        dataDir_ = options.dataDir;
    }
    RegisterAllComponents(registry_);
    EngineConfig cfg;
    cfg.contentRoot = SKYHEN_SOURCE_DIR;
    cfg.assetRoots = {SKYHEN_SOURCE_DIR, SKYHEN_BINARY_DIR};
    cfg.dataDir = dataDir_;
    cfg.seed = options.seed;
    cfg.gamesServiceFails = options.gamesServiceFails;
    cfg.quiet = options.quiet;
    cfg.service = options.service;
    engine_ = std::make_unique<Engine>(cfg, registry_);
    engine_->SetAudio(&audio_);
    scope_ = std::make_unique<EngineScope>(*engine_);
}

Harness::~Harness() {
    // The scope refers to the engine and must close first. temp_ is destroyed after this body,
    // when the engine is already gone.
    scope_.reset();
    if (engine_) engine_->SetAudio(nullptr);
    engine_.reset();  // closes the settings database before its folder goes
}

bool Harness::LoadScene(int index) {
    EngineScope scope(*engine_);
    LoadError e;
    if (engine_->LoadSceneNow(index, &e)) return true;
    ADD_FAILURE() << "scene " << index << " did not load: " << e.message;
    return false;
}

bool Harness::LoadScene(const fs::path& file, int index) {
    EngineScope scope(*engine_);
    LoadError e;
    if (engine_->LoadSceneFile(file, index, &e)) return true;
    ADD_FAILURE() << file.string() << " did not load: " << e.message;
    return false;
}

void Harness::Step(int frames) {
    EngineScope scope(*engine_);
    for (int i = 0; i < frames; ++i) engine_->Frame(1.f / 60.f);
}

GameObject* Harness::Find(std::string_view nameOrPath) const {
    EngineScope scope(*engine_);
    return engine_->world().FindPath(nameOrPath).get();
}

void Harness::Press(std::string_view name) {
    EngineScope scope(*engine_);
    GameObject* o = Find(name);
    if (!o) {
        ADD_FAILURE() << "no object named '" << name << "' to press";
        return;
    }
    engine_->PressButton(*o);
}

void Harness::Release(std::string_view name) {
    EngineScope scope(*engine_);
    GameObject* o = Find(name);
    if (!o) {
        ADD_FAILURE() << "no object named '" << name << "' to release";
        return;
    }
    engine_->ReleaseButton(*o);
}

void Harness::TapKey(Key k) {
    EngineScope scope(*engine_);
    engine_->KeyDown(k);
    // The key is still down while this frame runs; its release comes after the frame.
    Step(1);
    engine_->KeyUp(k);
}

Json Field(const Component* c, const char* name) {
    const FieldInfo* f = c->type()->field(name);
    // EXPECT records the failure but does not return, hence the null check below. `c` itself must
    // not be null.
    EXPECT_NE(f, nullptr) << name;
    return f ? f->get(*c) : Json();
}

std::vector<GameObject*> Live(const std::string& name) {
    std::vector<GameObject*> out;
    // A reference may yield null, so it is tested before the name and the active state are read.
    for (ObjectRef r : Objects::All())
        if (GameObject* o = r.get(); o && o->name() == name && o->activeInHierarchy()) out.push_back(o);
    return out;
}

}  // namespace sky::test
