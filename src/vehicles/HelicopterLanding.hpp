#pragma once
// The helicopter's landing: keeps the rotor sound going and, when the craft touches down on the
// landing pad tagged "helidesti", hides the flight sticks and opens the success dialog, once.
//
// A touch-down is low, slow and level over the pad: a ray along the craft's own down axis (from
// its position plus `downoffSets`, 5 units long) meets the pad within `touchDownHeight`, the craft
// moves over the ground at no more than `touchDownSpeed` and up or down at no more than
// `touchDownSink` (both measured from its motion since the last frame), and it leans no more than
// `touchDownTilt` from level. Flying over the pad, however low, is not a landing.
#include "platform/Audio.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"

class HelicopterLanding : public swim::Component {
public:
    bool a = true;  // the landing is still open
    swim::Vec3 downoffSets{};
    swim::ObjectRef joy1, joy2;
    swim::Ref<swim::AudioSource> heliSound;
    // The craft of the helicopter level stands 1 unit above its skids: a ray start within 1.25 of
    // the pad puts the skids within a quarter of a unit of it.
    float touchDownHeight = 1.25f;  // most the ray's start may be above the pad, along the ray
    float touchDownSpeed = 1.5f;   // units a second over the ground, at most
    float touchDownSink = 1.5f;    // units a second up or down, at most
    float touchDownTilt = 10.0f;   // degrees from level, at most
    // The craft's motion in the last frame (kept in the dump).
    float groundSpeed = 0;
    float climbSpeed = 0;

    static constexpr float kRayLength = 5.0f;

    static void describe(swim::ClassBuilder<HelicopterLanding>& c);
    void start() override;
    void onEnabled() override;
    void update() override;

    // Whether the pad met at `distance` along the ray counts as a touch-down, given the motion and
    // the lean of this frame.
    bool touchesDown(float distance) const;

private:
    swim::RayHit hit;
    swim::Vec3 lastPosition_{};
    bool measured_ = false;  // lastPosition_ is from the frame before
    float tilt_ = 0;
};
