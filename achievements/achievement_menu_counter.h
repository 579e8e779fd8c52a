// Drives the gauges and percentage labels of the main menu's achievements panel from the
// persistent AchievementSystem2, every frame, whether or not the panel is open.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

// Declared at namespace level because the class below has a field of the same name.
class AchievementSystem2;

class AchievementMenuCounter : public sky::Component {
public:
    // Inside this class the bare name means the field and hides the type, so the type has to be
    // written with game:: in front.
    sky::Ref<game::AchievementSystem2> AchievementSystem2;  // found on "Achievement System"
    // These floats are working copies of the achievement system's int counts, refreshed by Update
    // before any gauge is drawn. They are not saved from here.
    float JumpCount = 0;
    // Serves as a yes or no value: gauge 6 is empty at 0 and can be full from 1.
    float JumpCount2 = 0;
    float SPCount = 0;
    float Hitcount = 0;
    float GoldenEggCount = 0;
    // Golden eggs of one run, measured against 85; the field above holds the total used for the
    // stepped thresholds.
    float GoldenEggCount2 = 0;
    float LifeItemCount = 0;
    float NormalStageCount = 0;
    float HardStageCount = 0;
    float HiddenStageCount = 0;
    float DeathEnemyCount = 0;
    // The number in the name is the achievement number. An image left unlinked is skipped, while
    // its label is still updated.
    sky::Ref<sky::Image> Achi1Gauge;
    sky::Ref<sky::Image> Achi2Gauge;
    sky::Ref<sky::Image> Achi3Gauge;
    sky::Ref<sky::Image> Achi4Gauge;
    sky::Ref<sky::Image> Achi5Gauge;
    sky::Ref<sky::Image> Achi6Gauge;
    sky::Ref<sky::Image> Achi7Gauge;
    sky::Ref<sky::Image> Achi8Gauge;
    sky::Ref<sky::Image> Achi9Gauge;
    sky::Ref<sky::Image> Achi10Gauge;
    sky::Ref<sky::Image> Achi11Gauge;
    sky::Ref<sky::Image> Achi12Gauge;
    sky::Ref<sky::Image> Achi13Gauge;
    sky::Ref<sky::Image> Achi14Gauge;
    sky::Ref<sky::Image> Achi15Gauge;
    sky::Ref<sky::Image> Achi16Gauge;
    sky::Ref<sky::Image> Achi17Gauge;
    sky::Ref<sky::Image> Achi18Gauge;
    sky::Ref<sky::Image> Achi19Gauge;
    sky::Ref<sky::Image> Achi20Gauge;
    sky::Ref<sky::Image> Achi21Gauge;
    sky::Ref<sky::Image> Achi22Gauge;
    sky::Ref<sky::Image> Achi23Gauge;
    sky::Ref<sky::Image> Achi24Gauge;
    sky::Ref<sky::Image> Achi25Gauge;
    sky::Ref<sky::Image> Achi26Gauge;
    sky::Ref<sky::Image> Achi27Gauge;
    sky::Ref<sky::Image> Achi28Gauge;
    sky::Ref<sky::Image> Achi29Gauge;
    sky::Ref<sky::Image> Achi30Gauge;
    // Labels are matched to gauges by number and may be missing independently of them.
    sky::Ref<sky::Text> Achi1GaugeText;
    sky::Ref<sky::Text> Achi2GaugeText;
    sky::Ref<sky::Text> Achi3GaugeText;
    sky::Ref<sky::Text> Achi4GaugeText;
    sky::Ref<sky::Text> Achi5GaugeText;
    sky::Ref<sky::Text> Achi6GaugeText;
    sky::Ref<sky::Text> Achi7GaugeText;
    sky::Ref<sky::Text> Achi8GaugeText;
    sky::Ref<sky::Text> Achi9GaugeText;
    sky::Ref<sky::Text> Achi10GaugeText;
    sky::Ref<sky::Text> Achi11GaugeText;
    sky::Ref<sky::Text> Achi12GaugeText;
    sky::Ref<sky::Text> Achi13GaugeText;
    sky::Ref<sky::Text> Achi14GaugeText;
    sky::Ref<sky::Text> Achi15GaugeText;
    sky::Ref<sky::Text> Achi16GaugeText;
    sky::Ref<sky::Text> Achi17GaugeText;
    sky::Ref<sky::Text> Achi18GaugeText;
    sky::Ref<sky::Text> Achi19GaugeText;
    sky::Ref<sky::Text> Achi20GaugeText;
    sky::Ref<sky::Text> Achi21GaugeText;
    sky::Ref<sky::Text> Achi22GaugeText;
    sky::Ref<sky::Text> Achi23GaugeText;
    sky::Ref<sky::Text> Achi24GaugeText;
    sky::Ref<sky::Text> Achi25GaugeText;
    sky::Ref<sky::Text> Achi26GaugeText;
    sky::Ref<sky::Text> Achi27GaugeText;
    sky::Ref<sky::Text> Achi28GaugeText;
    sky::Ref<sky::Text> Achi29GaugeText;
    sky::Ref<sky::Text> Achi30GaugeText;

    void Start() override;
    // Does nothing until the achievement system has been found.
    void Update() override;

    // The label of a gauge: progress / threshold in percent, whole, exact halves to even.
    static std::string PercentLabel(float counter, float threshold);

    static void Reflect(sky::TypeBuilder<AchievementMenuCounter>& t);

private:
    // For counts with visible progress: writes a fraction below the threshold and a full gauge
    // once the achievement is unlocked.
    void PartialGauge(int n, float counter, float threshold, bool unlocked);
    // For achievements without visible progress: writes 0% or 100% and leaves the gauge untouched
    // in between.
    void YesNoGauge(int n, float counter, float threshold, bool unlocked);
    // Both lookups expect n from 1 to 30 and may return null.
    sky::Image* Gauge(int n) const;
    sky::Text* Label(int n) const;
};

}  // namespace game
