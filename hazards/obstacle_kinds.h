// The eight obstacle kinds of the Hard-stage obstacle spawners (HardModeSpawner2,
// NewHardModeSpawner2): their templates, one placing operation each, and the table that turns
// the number a spawner draws into its kind. Every placement puts a copy at (0, -6, 2) and reloads
// the spawner's delay, whether or not the kind has a template.
#pragma once
#include <array>

#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class ObstacleKinds {
public:
    sky::TemplateRef Obstacle1, Obstacle2, Obstacle3, Obstacle4, Obstacle5, Obstacle6, Obstacle7,
        Obstacle8;
    float SpawnDelay;  // time until the next placement

    static constexpr sky::Vec3 kPlace{0, -6, 2};

    void SpawnObstacle1() { Place(Obstacle1); }
    void SpawnObstacle2() { Place(Obstacle2); }
    void SpawnObstacle3() { Place(Obstacle3); }
    void SpawnObstacle4() { Place(Obstacle4); }
    void SpawnObstacle5() { Place(Obstacle5); }
    void SpawnObstacle6() { Place(Obstacle6); }
    void SpawnObstacle7() { Place(Obstacle7); }
    void SpawnObstacle8() { Place(Obstacle8); }

protected:
    // `reload` is both the delay's starting value and what each placement sets it to.
    explicit ObstacleKinds(float reload) : SpawnDelay(reload), reload_(reload) {}

    // Places the kind a drawn number names (1 to 8); any other number places nothing and
    // leaves the delay as it is.
    void SpawnDrawn(int number) {
        const std::array<const sky::TemplateRef*, 8> kinds = {&Obstacle1, &Obstacle2, &Obstacle3, &Obstacle4,
                                                              &Obstacle5, &Obstacle6, &Obstacle7, &Obstacle8};
        if (number >= 1 && number <= static_cast<int>(kinds.size())) Place(*kinds[number - 1]);
    }

    template <class S>
    static void ReflectTemplates(sky::TypeBuilder<S>& t) {
        SKY_FIELDS(t, Obstacle1, Obstacle2, Obstacle3, Obstacle4, Obstacle5, Obstacle6, Obstacle7, Obstacle8);
    }
    template <class S>
    static void ReflectOperations(sky::TypeBuilder<S>& t) {
        SKY_OPS(t,
            SpawnObstacle1, SpawnObstacle2, SpawnObstacle3, SpawnObstacle4, SpawnObstacle5, SpawnObstacle6,
            SpawnObstacle7, SpawnObstacle8);
    }

private:
    void Place(const sky::TemplateRef& t) {
        if (t) copies_.Make(t, kPlace);
        SpawnDelay = reload_;
    }

    float reload_;
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game
