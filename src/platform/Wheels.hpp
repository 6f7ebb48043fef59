#pragma once
// Wheels of a car: a wheel collider sits on a child object of the car's rigid body, where the
// wheel's hub is. It holds the car up on a sprung suspension along the body's down direction and
// grips the ground with tyre friction along and across its heading. Scripts write the motor
// torque, the brake torque and the steering angle, and read the wheel's turning speed and its
// pose, for the wheel model.
#include "platform/Describe.hpp"
#include "platform/Math.hpp"

namespace swim {

// How a tyre grips in one direction: the force grows with the slip up to the extremum, then
// falls towards the asymptote; stiffness scales both.
struct TyreGrip {
    float extremumSlip = 0.4f, extremumValue = 1.0f;
    float asymptoteSlip = 0.8f, asymptoteValue = 0.5f;
    float stiffness = 1.0f;
};

class WheelCollider : public Component {
public:
    float radius = 0.4f;
    float suspensionDistance = 0.3f;  // travel of the suspension below the hub's rest point
    float spring = 35000.0f;          // newtons per unit of compression
    float damper = 4500.0f;           // newtons per unit per second
    float targetPosition = 0.5f;      // rest point within the travel, 0 top .. 1 bottom
    float wheelMass = 20.0f;
    TyreGrip forwardFriction{};
    TyreGrip sidewaysFriction{};

    // Written by the game each frame; they hold until written again.
    float motorTorque = 0;  // newton metres about the axle, positive drives forward
    float brakeTorque = 0;  // newton metres, never negative
    float steerAngle = 0;   // degrees about the car's up axis, positive to the right

    static void describe(ClassBuilder<WheelCollider>& c);

    // Turning speed of the wheel about its axle, in revolutions per minute (positive forward).
    float rpm() const;
    // Whether the tyre touched the ground in the last physics step.
    bool isGrounded() const;
    // The wheel's centre and turn in world space: the hub moved along the suspension, turned by
    // the steering angle and rolled by the spin so far.
    void worldPose(Vec3& position, Quat& rotation) const;

    ~WheelCollider() override;
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace swim
