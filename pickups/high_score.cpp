#include "pickups/high_score.h"

#include "platform/settings.h"

namespace game {

HighScore::~HighScore() {
    if (instanceSelf_ == this) {
        instanceSelf_ = nullptr;
        Instance.reset();
    }
}

void HighScore::Awake() {
    LoadScore();
    if (Instance) {
        sky::Objects::Destroy(object());
        return;
    }
    Instance = sky::Ref<HighScore>(this);
    instanceSelf_ = this;
    sky::Objects::DontDestroyOnLoad(gameObject());
}

void HighScore::Update() {
    if (CurrectScore > HiScore) HiScore = CurrectScore;
}

void HighScore::LoadScore() { HiScore = sky::Settings::GetInt(kHiScoreKey, HiScore); }

void HighScore::SaveScore() { sky::Settings::RaiseInt(kHiScoreKey, HiScore); }

}  // namespace game
