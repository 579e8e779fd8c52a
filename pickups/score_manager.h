// The best score of all runs, kept in the settings store under "High Score". One instance
// lives for the whole application: a copy that arrives with a later scene removes itself.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class ScoreManager : public sky::Component {
public:
    // The settings key of the best score.
    static constexpr const char* kHighScoreKey = "High Score";
    // The surviving instance (one per engine); reads empty once its object is gone.
    static inline const sky::SingleInstance<ScoreManager> Instance;

    int Score = 0;    // the running score, fed every frame by ScoreCounter
    int HiScore = 0;  // the best score

    ScoreManager() = default;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Load();
    void Save();

    static void Reflect(sky::TypeBuilder<ScoreManager>& t) {
        SKY_FIELDS(t, Score, HiScore);
        SKY_OPS(t, Load, Save);
    }
};

}  // namespace game
