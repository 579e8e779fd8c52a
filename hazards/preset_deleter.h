// A trigger that destroys the sections of a finished stage when the chicken reaches it: the Easy
// stage's seven (A to G), the Normal stage's six (I to N), or both. H is left to the scene end.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class PresetDeleter : public sky::Component {
public:
    sky::ObjectRef PresetA, PresetB, PresetC, PresetD, PresetE, PresetF, PresetG, PresetH, PresetI,
        PresetJ, PresetK, PresetL, PresetM, PresetN;
    bool EasyEnd = false;
    bool NormalEnd = false;

    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<PresetDeleter>& t);
};

}  // namespace game
