#pragma once
// The stationary excavator of the digging level. One press on its dig pad plays the dig clip
// "Take 001", swings the upper body out over the dumper and back (a step that grows by 0.005
// degrees each frame for 138 frames, about 48 degrees, then shrinks again), carrying sand in the
// bucket that lands in the dumper at the end of the swing out. Presses during a dig are ignored.
// When the clip's time is over, either the fill-again prompt asks for another load or, at the
// level's count of loads, the pad goes, the arrow shows the way and driving passes to the dumper
// (ChangeCar of the DiggerToDumperHandover on the main camera). On a desktop, Space presses the pad too.
#include <string>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Input.hpp"
#include "platform/Physics.hpp"

class ExcavatorDig : public swim::Component {
public:
    // Loads required, by scene index: none in the menus, one in every level.
    std::vector<int> pictimeCal = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int howManyTimesPick = 0;
    int Counter = 0;
    bool status = false;  // the body is swinging out
    float yamount = 0;    // the body's swing step, degrees a frame
    bool dumped = false;
    bool isJoyStickPressed = false;  // a dig is under way
    bool isjoystickup = true;
    swim::Ref<swim::Camera> hcamera;
    swim::ObjectRef joystick;  // the dig pad
    std::string joyForward, joyReverse;
    swim::ObjectRef excavatorbody;
    swim::ObjectRef excavatorinsand;
    swim::ObjectRef sandindumper;
    swim::ObjectRef sandpar;
    swim::ObjectRef fillAgainLabel;
    swim::Vec3 fillAgainLabelPos{};
    swim::ObjectRef dumperArrow;

    static constexpr double kStep = 0.005;
    static constexpr double kSwingTop = 0.69;
    static constexpr const char* kDigClip = "Take 001";
    static constexpr swim::input::Key kDigKey = swim::input::Key::Space;  // the dig pad on a keyboard

    static void describe(swim::ClassBuilder<ExcavatorDig>& c);
    void start() override;
    void update() override;
    swim::Sequence SwitchVehicle();

private:
    void swing();
    void watchPad();
    bool padPressed();
    void setPadSprite(const std::string& sprite);

    swim::RayHit hit;
    float switchAfter_ = 0;
    // The swing step, summed in double precision (as `yamount` shows it): the swing out ends
    // after 138 steps, about 48 degrees, where single precision would take one step more.
    double swing_ = 0;  // the wait of the next SwitchVehicle: the dig clip's length
};
