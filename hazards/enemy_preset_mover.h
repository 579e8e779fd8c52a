// Scrolls an enemy group inside a section at one of two paces slower than the section's own.
#pragma once
#include "hazards/section_mover.h"
#include "platform/reflect.h"

namespace game {

class EnemyPresetMover : public SectionMover {
public:
    bool SpeedSetting1 = false;  // the slow pace

    void Start() override;

    static void Reflect(sky::TypeBuilder<EnemyPresetMover>& t);
};

}  // namespace game
