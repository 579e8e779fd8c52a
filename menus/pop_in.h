// Makes a picture or panel pop into place each time it is shown: it grows from `FromScale`
// past its size and settles, fading in. Real time, so it also plays over a world held still.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class PopIn : public sky::Component {
public:
    float Duration = 0.35f;
    float FromScale = 0.6f;
    float Delay = 0;   // seconds after it is shown before it starts
    float Time = 0;

    void OnEnable() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<PopIn>& t) {
        SKY_FIELDS(t, Duration, FromScale, Delay, Time);
    }

private:
    void Apply();
};

}  // namespace game
