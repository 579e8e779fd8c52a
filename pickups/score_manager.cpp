#include "pickups/score_manager.h"

#include "platform/settings.h"

namespace game {

ScoreManager::~ScoreManager() {
    // A freed instance must not be mistaken for a live one by a later scene or engine.
    if (instanceSelf_ == this) {
        instanceSelf_ = nullptr;
        Instance.reset();
    }
}

void ScoreManager::Awake() {
    Load();
    if (Instance) {
        sky::Objects::Destroy(object());
        return;
    }
    Instance = sky::Ref<ScoreManager>(this);
    instanceSelf_ = this;
    sky::Objects::DontDestroyOnLoad(gameObject());
}

void ScoreManager::Start() { Load(); }

void ScoreManager::Update() {
    if (Score > HiScore) {
        HiScore = Score;
        Save();
    }
}

void ScoreManager::Load() { HiScore = sky::Settings::GetInt(kHighScoreKey, HiScore); }

// A best score never goes down in the store, whoever else wrote it in the meantime.
void ScoreManager::Save() { sky::Settings::RaiseInt(kHighScoreKey, HiScore); }

}  // namespace game
