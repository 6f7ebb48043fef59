#pragma once
// The flight controls package: two on-screen flight sticks and the flying body they steer.
//
// A flight stick is an on-screen joystick (dragged by a finger or the mouse like any other, and
// held by the input script's `joystick NAME X Y`) whose desktop keys are its own set, so two
// sticks on one screen do not both answer the same keys. The flying body reads two sticks: the
// first climbs (up), descends (down) and turns (sideways); the second flies forward, back and
// sideways in the craft's own heading. With nothing pushed the craft hovers where it is.
//
// The body is moved by the game, not by forces (kinematic): each frame its speeds ease towards
// what the sticks ask, it tilts nose-down into forward flight and sideways into sideways flight,
// levels out when it slows, slows its descent close above whatever is under it and comes to rest
// on it (standing on its skids), and stops short of what is in its way. A kinematic body driven
// this way cannot be knocked over or bounce, which a person landing with a thumb needs.
#include <string>

#include "platform/Describe.hpp"
#include "platform/packages/Joystick.hpp"

namespace swim::flight {

class FlightStick : public joystick::VirtualJoystick {
public:
    // The desktop keys that push it: "wasd" (W up, S down, A left, D right), "arrows", or "none".
    std::string keys = "wasd";
    std::string label;  // drawn under the stick ("W/S climb, A/D turn")
    static void describe(ClassBuilder<FlightStick>& c);
    void update() override;
    void letGo() { release(); }
    // The push of the stick's keys now (0 when the platform has no keyboard).
    Vec2 keyPush() const;
};

class FlightBody : public Component {
public:
    ObjectRef climbTurnStick;  // up: climb, down: descend, sideways: turn
    ObjectRef moveStick;       // up: forward, down: back, sideways: sideways
    // Optional: a flat mark (no collider) put level on whatever is straight under the craft, so a
    // player sees where it would come down; hidden while nothing is under it.
    ObjectRef shadow;
    float climbSpeed = 4.0f;      // units a second at a full push up
    float descendSpeed = 3.0f;    // units a second at a full push down, high up
    float landingSpeed = 1.0f;    // the fastest descent within `landingHeight` of the ground
    float landingHeight = 3.0f;   // skids above the ground where the descent is slowest; from
                                  // twice as high down to it, the fastest descent eases down
    float forwardSpeed = 9.0f;    // units a second at a full push forward (and back)
    float sideSpeed = 5.0f;       // units a second at a full sideways push
    float turnSpeed = 70.0f;      // degrees a second at a full sideways push of the first stick
    float response = 2.5f;        // how fast speeds follow the sticks (1/s)
    float maxTilt = 18.0f;        // degrees of tilt at full speed
    float tiltResponse = 5.0f;    // how fast the tilt follows the speed (1/s)
    float skidDepth = 1.0f;       // from the object's origin down to the bottom of its skids
    float radius = 2.0f;          // how near it comes to things beside it
    float maxHeight = 60.0f;      // skids above the ground it can climb to
    // What it does now (kept in the dump, set by the body itself).
    Vec3 velocity{};              // world units a second
    float heading = 0;            // degrees about the vertical
    float pitch = 0, roll = 0;    // tilt in degrees: nose down positive, right side down positive
    float altitude = 0;           // skids above what is under them (maxHeight when nothing is)
    bool grounded = false;

    static void describe(ClassBuilder<FlightBody>& c);
    void start() override;
    void onEnabled() override;
    void update() override;

    // The push of each stick as the body reads it: hidden, disabled or missing sticks push nothing.
    Vec2 climbTurnPush() const;
    Vec2 movePush() const;

private:
    void takePose();
    bool posed_ = false;
    Quat placed_{};  // the rotation it last gave itself
};

}  // namespace swim::flight
