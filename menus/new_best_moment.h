// The "NEW BEST" moment of a result screen: when the run's score beat the best score kept
// before the run began, a ribbon pops up beside the counted score with a burst of sparkles
// (and a sting, if a source is given) once the count-up has reached the score. A score that
// only equals the old best is not a new one.
#pragma once
#include <string>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class GameManeger;
class ScoreManager;

class NewBestMoment : public sky::Component {
public:
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::ScoreManager> ScoreManager;  // the surviving best-score holder when empty
    sky::ObjectRef Screen;        // the result screen that shows the counted score
    sky::Ref<sky::Text> Count;    // the counted score
    sky::ObjectRef Ribbon;
    sky::ObjectRef Sparkle;
    sky::Ref<sky::AudioSource> Sound;
    std::string Clip;
    int PreviousBest = 0;         // the best score as the run began
    bool NewBest = false;         // the moment has come
    float Time = 0;               // seconds since it came

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<NewBestMoment>& t);
};

}  // namespace game
