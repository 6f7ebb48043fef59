#pragma once
// What every driver of a vehicle (the bus's and the car's) shares with the level timer, which it
// reaches by name since the level flow is not beneath it: the pause and time-over flags that hold
// a vehicle, and the three ways of steering that the level's mode buttons choose.
//   - PEDALS: left and right arrow pads steer (both options below off);
//   - TILT: the phone's sideways tilt steers (`accelerometerSteering`);
//   - WHEEL: an on-screen steering wheel that a finger turns (`steeringWheel`).
// A mode button sets a one-shot request (TimeController.controlltilt, controllbutton,
// controllsteer); a driver takes each request once, clearing it, and switches its options.
#include <string_view>

#include "platform/Describe.hpp"

namespace swim::driving_modes {

// A class-wide boolean of another folder's script, by its "Class.field" name; looked up once.
// False while no class of that name is registered (a build without the level flow).
class ClassFlag {
public:
    explicit ClassFlag(std::string_view fullName) : name_(fullName) {}
    bool get();
    void set(bool on);

private:
    std::string_view name_;
    const StaticInfo* info_ = nullptr;
    bool looked_ = false;
};

// The level's time is over or the game is paused: vehicles take no input and draw no controls.
bool levelHeld();

// Takes the pending mode requests, each once, in the order tilt, arrows, wheel: tilt turns the
// accelerometer on and the wheel off (unless already on), arrows turn both off, wheel turns the
// wheel on and the accelerometer off (unless already on).
void takeRequests(bool& accelerometerSteering, bool& steeringWheel);

// The style the two options make: "tilt", "wheel" or "buttons" (the arrow pads).
const char* styleName(bool accelerometerSteering, bool steeringWheel);

// The steering share, -1 (full left) to 1 (full right), of a sideways tilt of `sidewaysG` (the
// accelerometer's x, in g) when a tilt of `fullLockG` turns to full lock.
float tiltShare(float sidewaysG, float fullLockG);

}  // namespace swim::driving_modes
