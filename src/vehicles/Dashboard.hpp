#pragma once
// The car's speed and engine revolutions on two HUD labels, from its physics: the body's speed
// (a unit is a metre, so km/h is 3.6 times units a second), and the turns a driven wheel of that
// size makes at that speed times the final drive, above the engine's idle (from the road speed,
// not the wheel's own spin, so a wheel spinning on a held car does not rev the engine). The
// labels read "42 km/h" and "2300 rpm".
#include <string>

#include "platform/Describe.hpp"
#include "platform/Physics.hpp"
#include "platform/Ui.hpp"
#include "platform/Wheels.hpp"

class Dashboard : public swim::Component {
public:
    swim::Ref<swim::RigidBody> body;   // the car's body
    swim::Ref<swim::CarWheel> wheel;   // one of its driven wheels: its radius
    swim::Ref<swim::TextLabel> speed;  // "42 km/h"
    swim::Ref<swim::TextLabel> rpm;    // "2300 rpm"
    float finalDrive = 4.0f;           // engine turns per wheel turn
    float idle = 800.0f;               // revolutions a minute of the engine at rest
    float redline = 6500.0f;           // the most the engine turns

    static void describe(swim::ClassBuilder<Dashboard>& c);
    void update() override;

    // The label texts for a speed in units a second (and a wheel of that radius).
    static std::string speedText(float unitsPerSecond);
    std::string rpmText(float unitsPerSecond, float wheelRadius) const;
};
