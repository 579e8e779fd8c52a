// The opening's picture story: four backdrops, each slowly pushed in and cross-faded into the
// next, with what happens on them moving over them (the chicken asleep, the meteor and the
// startled chicken, the take-off, the golden hero and the title) and a caption typed out on
// each. It only plays the pictures: the scene's CutScene still leaves when its animation ends
// or on a tap. Real time, from the scene's first frame.
#pragma once
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class OpeningStory : public sky::Component {
public:
    float PanelTime = 2.6f;    // seconds per picture
    float FadeTime = 0.4f;     // cross-fade into the next one
    float TypeSpeed = 30;      // caption letters per second
    std::string Caption1, Caption2, Caption3, Caption4;
    sky::ObjectRef PanelBack, PanelFront;
    sky::ObjectRef Sleeper, Z1, Z2, Z3;
    sky::ObjectRef Waker, Bang, Meteor;
    sky::ObjectRef Flyer;
    sky::ObjectRef Glow, Hero, Logo;
    sky::ObjectRef Caption;
    float Time = 0;

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<OpeningStory>& t);

private:
    void Pose(float t);
};

}  // namespace game
