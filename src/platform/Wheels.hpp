#pragma once
// Wheels of a car: a car wheel sits on a child object of the car's rigid body, where the wheel's
// hub is. It holds the car up on a sprung suspension along the body's down direction and grips
// the ground with tyre friction along and across its heading. Scripts write the drive torque, the
// braking torque and the steering angle, and read how fast the wheel turns and where its hub is,
// for the wheel model.
#include "platform/Describe.hpp"
#include "platform/Math.hpp"

namespace swim {

// How a tyre grips in one direction: the grip grows with the slip up to the peak, then falls
// towards the sliding grip; `scale` scales both.
struct TyreGrip {
    float peakSlip = 0.4f, peakGrip = 1.0f;
    float slideSlip = 0.8f, slideGrip = 0.5f;
    float scale = 1.0f;
};

class CarWheel : public Component {
public:
    float radius = 0.4f;
    float suspensionTravel = 0.3f;  // how far the hub may travel below its top point
    float springRate = 35000.0f;    // newtons per unit of compression
    float damping = 4500.0f;        // newtons per unit per second
    float restPoint = 0.5f;         // where the hub rests within the travel, 0 top .. 1 bottom
    float mass = 20.0f;
    TyreGrip gripAlong{};           // along the wheel's heading (driving and braking)
    TyreGrip gripAcross{};          // across it (cornering)

    // Written by the game each frame; they hold until written again.
    float driveTorque = 0;    // newton metres about the axle, positive drives forward
    float brakingTorque = 0;  // newton metres, never negative
    float steering = 0;       // degrees about the car's up axis, positive to the right

    static void describe(ClassBuilder<CarWheel>& c);

    // How fast the wheel turns about its axle, in turns per minute (positive forward).
    float turnsPerMinute() const;
    // Whether the tyre touched the ground in the last physics step.
    bool onGround() const;
    // The hub in world space: moved along the suspension, turned by the steering and rolled by
    // the spin so far.
    void hubPose(Vec3& position, Quat& rotation) const;

    ~CarWheel() override;
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace swim
