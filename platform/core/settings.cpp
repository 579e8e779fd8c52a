// platform/settings.h on top of the running engine's store. Without an engine (a component
// tested on its own) reads give their defaults and writes go nowhere.
#include "platform/settings.h"

#include "platform/core/engine.h"
#include "platform/core/settings_store.h"

namespace sky::Settings {

namespace {
SettingsStore* Store() {
    Engine* e = Engine::current();
    return e ? &e->settings() : nullptr;
}
}  // namespace

int GetInt(const std::string& key, int defaultValue) {
    SettingsStore* s = Store();
    return s ? s->Get(key, defaultValue) : defaultValue;
}

void SetInt(const std::string& key, int value) {
    if (SettingsStore* s = Store()) s->Set(key, value);
}

void RaiseInt(const std::string& key, int value) {
    if (SettingsStore* s = Store()) s->Raise(key, value);
}

bool HasKey(const std::string& key) {
    SettingsStore* s = Store();
    return s && s->Has(key);
}

void DeleteKey(const std::string& key) {
    if (SettingsStore* s = Store()) s->Delete(key);
}

// Every write outside a batch is committed when SetInt returns, and a batch when it ends; only
// what the disk refused is left, and that is retried now.
void Save() {
    if (SettingsStore* s = Store()) s->Flush(false);
}

Batch::Batch() {
    if (SettingsStore* s = Store()) s->BeginBatch();
}

Batch::~Batch() {
    if (SettingsStore* s = Store()) s->EndBatch();
}

}  // namespace sky::Settings
