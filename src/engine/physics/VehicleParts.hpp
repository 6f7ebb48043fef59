#pragma once
// Where the vehicles' physics will live: wheel colliders and joints. NOT BUILT YET: the world
// takes none of these; the records fix the shape of what the driving work fills in, next to what
// already exists for it (compound bodies in SceneCompounds.cpp, touches in ContactEvents.cpp and
// SceneContacts.cpp, exact rays in RayShapes.hpp). docs/architecture.md ("Physics") gives the
// plan; nothing here may be taken as working until a test shows it.
#include <cstdint>

#include "engine/physics/PhysicsWorld.hpp"

namespace swim::engine {

// A wheel of a rigid body, planned as a suspension ray (our exact ray test against the world
// minus the body's own colliders) with a spring, a damper and tyre friction applied to the body
// at the contact, each step before Bullet integrates.
struct WheelDesc {
    uint64_t owner = 0;         // the wheel collider's owner number (its own object, for its name and tag)
    Vec3 attach{};              // top of the suspension, in the body object's frame (scaled)
    Vec3 down{0, -1, 0};        // direction of the suspension, in the body object's frame
    Vec3 axle{1, 0, 0};         // the axle the wheel turns about, in the body object's frame
    float radius = 0.4f;
    float restLength = 0.3f;    // suspension length at rest, without load
    float travel = 0.2f;        // how far the suspension may compress or extend from rest
    float stiffness = 20000.0f; // spring, newtons per unit of compression
    float damping = 2000.0f;    // damper, newtons per unit per second
    float forwardGrip = 1.0f;   // tyre friction along and across the wheel's heading
    float sideGrip = 1.0f;
};

// What a wheel saw in the last step.
struct WheelState {
    bool grounded = false;
    uint64_t groundOwner = 0;   // the collider under the wheel
    Vec3 point{};
    Vec3 normal{};
    float compression = 0;      // 0 at rest length, positive compressed
    float spin = 0;             // radians per second about the axle
    float steer = 0;            // degrees about `down`, set by the game
    float drive = 0;            // torque about the axle, set by the game
    float brake = 0;            // braking torque, set by the game
};

// A joint between two bodies (an excavator's arm, a truck's tipping bed), planned on Bullet's
// constraints: fixed, a hinge about an axis, a slider along one, or a ball joint, each with
// optional limits and a motor.
struct JointDesc {
    enum class Kind { Fixed, Hinge, Slider, Ball };
    Kind kind = Kind::Hinge;
    BodyId a = 0, b = 0;        // b = 0: joined to the world
    Vec3 pivotA{}, pivotB{};    // in each body object's frame
    Vec3 axisA{0, 1, 0}, axisB{0, 1, 0};
    float lower = 1, upper = 0; // limits (degrees or units); lower > upper: no limit
    float motorSpeed = 0, motorForce = 0;
};

}  // namespace swim::engine
