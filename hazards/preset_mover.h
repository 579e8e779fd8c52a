// Scrolls a hand-made section towards the chicken, 5 units a second (15 in the fast part of a
// Fever phase).
#pragma once
#include "hazards/section_mover.h"
#include "platform/reflect.h"

namespace game {

class PresetMover : public SectionMover {
public:
    void Start() override;

    static void Reflect(sky::TypeBuilder<PresetMover>& t);
};

}  // namespace game
