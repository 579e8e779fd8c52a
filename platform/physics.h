// 2D physics: one rigid body kind, box triggers with overlap notices, and solid static boxes.
#pragma once
#include "platform/fields.h"
#include "platform/object.h"

namespace sky {

// Movement constraints (bit flags, as stored in scene files).
enum Constraints : int {
    ConstraintsNone = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeAll = 3,
};

enum class ForceMode { Force, Impulse };

// Moves its object under gravity and forces, at the physics step.
class Rigidbody2D : public Component {
public:
    ComponentKind kind() const override { return ComponentKind::Rigidbody2D; }
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, velocity, gravityScale, mass, constraints, colliderSize);
    }
    Vec2 velocity;
    float gravityScale = 1;
    float mass = 1;
    int constraints = ConstraintsNone;
    // Extent used against solid boxes (world units, centred on the object).
    Vec2 colliderSize{1, 1};

    // Accumulated until the next physics step. Force: velocity += F / mass * step;
    // Impulse: velocity += F / mass.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);

    Vec2 pendingForce;    // runtime state: summed Force-mode forces
    Vec2 pendingImpulse;  // runtime state: summed impulses
};

// An axis-aligned box (in the object's scaled frame, rotation ignored) that reports overlaps.
class BoxTrigger : public Component {
public:
    ComponentKind kind() const override { return ComponentKind::BoxTrigger; }
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, size, offset, enabled);
    }
    Vec2 size{1, 1};
    Vec2 offset;
    uint32_t serial = 0;        // runtime identity for pair tracking
    uint32_t triggerIndex = 0;  // runtime: its place in the world's trigger list
};

// A static box that rigid bodies cannot pass through (floors, ceilings).
class SolidBox : public Component {
public:
    ComponentKind kind() const override { return ComponentKind::SolidBox; }
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, size, offset);
    }
    Vec2 size{1, 1};
    Vec2 offset;
};

namespace Physics {
Vec2 gravity();                 // (0, -9.81)
float fixedDeltaTime();         // the physics step in seconds of scaled time
void setFixedDeltaTime(float);  // for tests and tuning
int triggerCount();
}  // namespace Physics

}  // namespace sky
