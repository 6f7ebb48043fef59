#pragma once
// Which pairs of colliders the broad phase hands to the narrow phase.
//
// Scenery never needs to be tested against scenery, and a kinematic body never pushes a static
// or another kinematic one, so those pairs are dropped early. A trigger has to see every collider
// that can move into it, so trigger pairs are kept whenever one side can move. Dynamic bodies take
// the "moving" group and see everything. Character capsules find walls and floors with their own
// sweeps, so in the step they only meet triggers (for the events) and dynamic bodies (to push
// them aside).
//
// Bullet keeps a pair when (groupA & maskB) and (groupB & maskA) are both non-zero.
#include "engine/physics/world/PhysicsWorld.hpp"

namespace swim::engine {

struct CollisionFilter {
    int group = 0;
    int mask = 0;
};

namespace filter_bits {
constexpr int kMoving = 1;      // dynamic bodies, wheels, character controllers
constexpr int kStatic = 2;
constexpr int kKinematic = 4;
constexpr int kCharacter = 8;
constexpr int kTrigger = 16;
constexpr int kAll = -1;
}  // namespace filter_bits

constexpr CollisionFilter collisionFilterFor(BodyKind kind, bool isTrigger) {
    using namespace filter_bits;
    if (kind == BodyKind::Dynamic) return {isTrigger ? kMoving | kTrigger : kMoving, kAll};
    if (kind == BodyKind::Character) return {kCharacter, kMoving | kTrigger};
    if (kind == BodyKind::Kinematic) {
        if (isTrigger) return {kKinematic | kTrigger, kAll};
        return {kKinematic, kAll & ~kStatic & ~kKinematic};
    }
    // Static: a static trigger ignores scenery and other static triggers.
    if (isTrigger) return {kStatic | kTrigger, kAll & ~kStatic & ~kTrigger};
    return {kStatic, kAll & ~kStatic & ~kKinematic};
}

}  // namespace swim::engine
