#pragma once
// Touches between solid colliders as the scene sees them, delivered after each physics step to
// the engine's listeners (a vehicle's wheels and hull, a crate hitting the ground). The world
// reports them by owner numbers (ContactEvent in PhysicsWorld.hpp); the physics scene turns those
// into the touched collider and the touched object.
#include <vector>

#include "platform/Handle.hpp"
#include "platform/Math.hpp"

namespace swim {
class Collider;
}

namespace swim::engine {

// One side of a touch.
struct ContactSide {
    // The touched object: the object of the rigid body the collider is part of (for a collider on
    // a child of a car, the car), or the collider's own object where it belongs to no rigid body.
    ObjectRef object;
    // The touched collider; its own object's name and tag tell which part was touched (the wheel,
    // the bumper). Empty for a character controller, whose object is `object`.
    Ref<Collider> collider;
};

// A touch whose collider left the world (switched off or destroyed) ends without an event at the
// scene level: the collider can no longer be named. Listeners that keep touches drop those whose
// handles no longer resolve.
struct SceneContact {
    ContactSide a, b;
    Vec3 point{};    // on b's surface
    Vec3 normal{};   // from b towards a
    bool began = true;  // false: the two stopped touching
};

// Engine services that want the touches of each step register one of these with the physics
// scene. Listeners may move, add or remove bodies; they must not unload the scene.
class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void contactsAfterStep(const std::vector<SceneContact>& contacts) = 0;
};

}  // namespace swim::engine
