// A second best-score holder, kept under "HiScore". One instance lives for the whole
// application; it is stored only when SaveScore is called (a button may be bound to it).
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class HighScore : public sky::Component {
public:
    // The settings key of the best score.
    static constexpr const char* kHiScoreKey = "HiScore";
    // The surviving instance (one per engine); reads empty once its object is gone.
    static inline const sky::SingleInstance<HighScore> Instance;

    int CurrectScore = 0;  // the score to compare with the best
    int HiScore = 0;

    HighScore() = default;

    void Awake() override;
    void Update() override;

    void LoadScore();
    void SaveScore();

    static void Reflect(sky::TypeBuilder<HighScore>& t) {
        SKY_FIELDS(t, CurrectScore, HiScore);
        SKY_OPS(t, LoadScore, SaveScore);
    }
};

}  // namespace game
