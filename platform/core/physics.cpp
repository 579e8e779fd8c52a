// Rigid bodies and solid boxes; the triggers are in trigger_system.cpp.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/trigger_system.h"
#include "platform/core/world.h"

namespace sky {

// Forces and impulses only pile up here and take effect in the next StepPhysics, where a force is
// scaled by the step's length and an impulse is not.
void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) {
    if (mode == ForceMode::Force) pendingForce += force;
    else pendingImpulse += force;
}

namespace Physics {
Vec2 gravity() { return {0, -9.81f}; }
// The step is the engine's; with none in scope, the default step and nothing to set.
float fixedDeltaTime() {
    Engine* e = Engine::current();
    return e ? e->fixedDeltaTime() : 1.f / 60.f;
}
void setFixedDeltaTime(float s) {
    if (Engine* e = Engine::current()) e->SetFixedDeltaTime(s);
}
int triggerCount() {
    Engine* e = Engine::current();
    return e ? e->world().triggers().count() : 0;
}
}  // namespace Physics

void World::StepPhysics(float step) {
    const Vec2 g = Physics::gravity();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody2D* b = bodies_[i];
        if (!b->isLive()) continue;
        // A mass of zero or less gives an inverse mass of 0, so forces and impulses do not move
        // such a body, though gravity still does.
        float invMass = b->mass > 0 ? 1.f / b->mass : 0.f;
        Vec2 v = b->velocity;
        // Velocity is updated before position, so this step's move already uses it. With
        // gravityScale 1 and a step of 1/60, v.y changes by about -0.1635.
        v += g * (b->gravityScale * step);
        v += b->pendingForce * (invMass * step);
        v += b->pendingImpulse * invMass;
        b->pendingForce = {};
        b->pendingImpulse = {};
        if (b->constraints & FreezePositionX) v.x = 0;
        if (b->constraints & FreezePositionY) v.y = 0;
        GameObject& o = b->gameObject();
        Vec3 p = o.position();
        p.x += v.x * step;
        p.y += v.y * step;
        // Solid boxes push the body out along the shallower axis and stop it there.
        float hw = std::abs(b->colliderSize.x) * 0.5f, hh = std::abs(b->colliderSize.y) * 0.5f;
        for (SolidBox* s : solids_) {
            if (!s->isLive()) continue;
            WorldRect sb = WorldBox(s->gameObject(), s->size, s->offset);
            // Each value is the push needed to leave the box by one side. A body spanning x -0.5
            // to 0.5 against a box spanning 0.4 to 2 has penLeft 0.1 and penRight 2.5, so px is
            // 0.1.
            float penLeft = (p.x + hw) - sb.minx, penRight = sb.maxx - (p.x - hw);
            float penDown = (p.y + hh) - sb.miny, penUp = sb.maxy - (p.y - hh);
            if (penLeft <= 0 || penRight <= 0 || penDown <= 0 || penUp <= 0) continue;
            float px = std::min(penLeft, penRight), py = std::min(penDown, penUp);
            // A tie goes to the vertical axis. Speed is zeroed only when it points into the box,
            // so a body already leaving keeps its motion.
            if (py <= px) {
                if (penUp < penDown) { p.y += penUp; if (v.y < 0) v.y = 0; }
                else { p.y -= penDown; if (v.y > 0) v.y = 0; }
            } else {
                if (penRight < penLeft) { p.x += penRight; if (v.x < 0) v.x = 0; }
                else { p.x -= penLeft; if (v.x > 0) v.x = 0; }
            }
        }
        b->velocity = v;
        o.setPosition(p);
    }
    // Triggers step after the body loop, so they see the positions of this step.
    triggers_->Step();
}

}  // namespace sky
