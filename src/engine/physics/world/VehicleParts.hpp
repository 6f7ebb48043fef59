#pragma once
// The vehicles' parts in the physics world: wheels (built, WheelForces.cpp) and joints (planned).
// A wheel is a suspension ray of its rigid body (our exact ray test against the world minus the
// body's own colliders) with a spring, a damper and tyre grip applied to the body at the contact,
// each step before Bullet integrates. Geometry is given in the body object's frame, already
// scaled with the object.
#include <cstdint>

#include "engine/physics/world/PhysicsWorld.hpp"

namespace swim::engine {

// How a tyre grips in one direction, in units of the wheel's load: the grip grows with the slip
// up to `peakGrip` at `peakSlip`, then falls towards `slideGrip` at `slideSlip`; `scale` scales
// both grips.
struct TyreCurve {
    float peakSlip = 0.4f, peakGrip = 1.0f;
    float slideSlip = 0.8f, slideGrip = 0.5f;
    float scale = 1.0f;
    friend bool operator==(const TyreCurve&, const TyreCurve&) = default;
};

struct WheelDesc {
    Vec3 attach{};              // top of the suspension, in the body object's frame (scaled)
    Vec3 down{0, -1, 0};        // direction of the suspension, in the body object's frame
    Vec3 axle{1, 0, 0};         // the axle, pointing to the car's right, in the body object's frame
    Vec3 forward{0, 0, 1};      // the heading when not steered, in the body object's frame
    float radius = 0.4f;
    float travel = 0.3f;        // how far the hub may move below the top
    float restLength = 0.15f;   // where the unloaded spring holds the hub, below the top
    float stiffness = 35000.0f; // spring, newtons per unit of compression
    float damping = 4500.0f;    // damper, newtons per unit per second
    float mass = 20.0f;         // the wheel's own, for its spin when off the ground
    TyreCurve along{};          // grip along the heading (driving and braking)
    TyreCurve across{};         // grip across it (cornering)
    friend bool operator==(const WheelDesc&, const WheelDesc&) = default;
};

// What the game sets on a wheel each step.
struct WheelInput {
    float steer = 0;            // degrees about the body's up axis, positive to the right
    float drive = 0;            // torque about the axle, newton metres, positive forward
    float brake = 0;            // braking torque, newton metres, never negative
};

// What a wheel saw in the last step.
struct WheelState {
    bool grounded = false;
    uint64_t groundOwner = 0;   // the collider under the wheel
    Vec3 point{};               // where the tyre touches the ground
    Vec3 normal{};
    float length = 0;           // the hub's place below the top of the suspension
    float load = 0;             // newtons the suspension pushed with
    float spin = 0;             // radians per second about the axle, positive forward
    float angle = 0;            // radians rolled so far, in [0, 2 pi)
    bool sliding = false;       // the tyre asked for more grip than it had
};

// A joint between two bodies (an excavator's arm, a truck's tipping bed), planned on Bullet's
// constraints: fixed, a hinge about an axis, a slider along one, or a ball joint, each with
// optional limits and a motor. NOT BUILT YET: the world takes none of these.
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
