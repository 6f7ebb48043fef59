#pragma once
// The vehicle-physics package: its own car controller, driving the car wheels of its object with
// one of three mobile input styles, and the keys on a desktop.
//   - pedal buttons: gas and brake pedals at the lower right, left and right arrow buttons at the
//     lower left;
//   - tilt: the pedals, steering by the accelerometer's sideways tilt;
//   - on-screen wheel: the pedals, and a steering wheel at the lower left that a finger turns.
// While its mobile-controller and on-screen-demo options are on, its GUI pass takes the level
// timer's one-shot control-mode requests (TimeController.controlltilt, controllbutton,
// controllsteer, by name), each once, and switches the style. Brake held at a standstill reverses.
#include <string>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Describe.hpp"
#include "platform/Gui.hpp"
#include "platform/Wheels.hpp"

namespace swim::vehicle_physics {

class PackageCar : public swim::Component {
public:
    // Wheels: 0 front left, 1 front right, 2 rear left, 3 rear right; the front ones steer.
    std::vector<ObjectRef> wheels;
    // Wheel models, one per wheel (or none): placed every frame on the wheel's hub pose.
    std::vector<ObjectRef> wheelModels;
    float maxMotorTorque = 1500;
    float maxBrakeTorque = 3000;
    float maxSteerAngle = 30;   // degrees at full lock
    float reverseSpeed = 0.5f;  // below this speed (units a second) a held brake reverses
    bool fourWheelDrive = false;
    float tiltRange = 0.5f;     // sideways tilt (in g) that gives full lock
    float wheelRange = 180;     // degrees of the on-screen wheel that give full lock
    float wheelReturn = 360;    // degrees a second the released wheel turns back
    std::string engineClip = "engine";

    // Options of the mobile controls.
    bool mobileController = true;
    bool onScreenDemo = true;
    bool accelerometerSteering = false;
    bool steeringWheel = false;

    // This frame's input, for the state dump: -1..1.
    float throttle = 0;
    float steerInput = 0;
    bool braking = false;
    float wheelAngle = 0;  // degrees the on-screen wheel is turned, clockwise positive
    Ref<AudioSource> engineSound;

    static void describe(ClassBuilder<PackageCar>& c);
    // At load: the wheels, the models and the ranges the input is divided by.
    void checkLoaded(LoadCheck& check) const;
    void start() override;
    void update() override;
    void gui() override;

    // The style's name: "buttons", "tilt" or "wheel".
    std::string inputStyle() const;
    // Where the on-screen controls are, top-left origin, in screen pixels.
    struct Layout {
        gui::Rect gas, brake, left, right, wheel;
    };
    Layout layout() const;
    // Takes the level timer's control-mode requests, in the order tilt, buttons, wheel.
    void takeControlRequests();

private:
    void readInput();
    void drive();
    void placeModels();
    int wheelTouch_ = -1;
    float wheelGrabAngle_ = 0;
};

}  // namespace swim::vehicle_physics
