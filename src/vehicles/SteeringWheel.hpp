#pragma once
// The on-screen steering wheel: a wheel picture in the lower left of the screen that the player
// turns by dragging a finger around its centre. Its rotation, up to 270 degrees either way
// (clockwise positive), steers the car on the same object: CarController.steer = total / divider.
// Let go, it spins back to the centre by a fixed step every frame. In the editor the mouse drags
// it and the horizontal keys turn it; on a desktop the mouse drags it as a finger would and the
// keys (Left/Right, A/D) turn it, and it returns to the centre when they are let go.
//
// The level's mode buttons choose how the wheel is turned, as they do for the bus: WHEEL (the
// picture above, the default), PEDALS (two arrow pads on the car's HUD in the lower left turn it
// while a finger or the mouse holds them, as the keys do, and it returns when let go) or TILT
// (the phone's sideways tilt sets it, full lock at `tiltRange` g). The keys of a desktop turn it in
// every style. While the car's pads are off the screen (the driver is out of the car) the wheel
// is neither drawn nor turned.
#include <string>

#include "platform/Describe.hpp"
#include "platform/Gui.hpp"
#include "platform/Math.hpp"
#include "platform/Physics.hpp"
#include "vehicles/CarController.hpp"

class SteeringWheel : public swim::Component {
public:
    std::string texture_steering = "steering";
    // The picture's size in pixels; both rectangles follow from it.
    float textureWidth = 256, textureHeight = 256;
    float stx = 0, sty = 0;
    swim::gui::Rect steeringRect{};   // where the wheel is drawn, top-left origin
    swim::gui::Rect steeringRect2{};  // where a touch grabs it, top-left origin
    swim::Ref<CarController> carScript;
    swim::Vec2 p1{};
    float angle1 = 0;
    float angle2 = 0;
    float total = 0;
    bool isMouseUp = false;
    bool isPaused = false;
    int Platform = 0;
    int steeringTouchPoint = 0;
    // The style the mode buttons chose: tilt, or the wheel picture, or (both off) the arrow pads.
    bool accelerometerSteering = false;
    bool steeringWheel = true;
    float tiltRange = 0.5f;  // sideways tilt in g that turns the wheel to full lock
    // The arrow pads on the car's HUD (pressed through the car's HUD camera), shown only in the
    // arrows style; without them the car keeps its style when PEDALS is pressed.
    swim::ObjectRef leftPad, rightPad;

    static bool stopsteer;

    static constexpr float kLock = 270.0f;  // the wheel turns at most this far either way
    // Degrees a frame (at 60 a second) a desktop key or an arrow pad turns it; the editor's keys
    // turn it by this much every frame, whatever the frame rate.
    static constexpr float kKeyStep = 8.0f;

    static void describe(swim::ClassBuilder<SteeringWheel>& c);
    void start() override;
    void update() override;
    void gui() override;

    void Pause(bool val);
    void OnDown(float x, float y);
    void OnDrag(float x, float y);
    void OnUp();
    bool isInBounds(float x, float y) const;
    static float GetAngleOfLineBetweenTwoPoints(swim::Vec2 a, swim::Vec2 b);

    // The wheel's centre in pointer coordinates (bottom-left origin).
    swim::Vec2 centre() const;
    // Whether the car's pads are on the screen (always, for a car without a gas pad).
    bool controlsShown() const;
    bool arrowsStyle() const { return !accelerometerSteering && !steeringWheel; }

private:
    void updateSteer();
    void returnToCentre();
    void wheelFrame();
    void arrowsFrame();
    void tiltFrame();
    // The keys' push on a platform with a keyboard, else 0.
    float keyPush() const;
    // -1 while an arrow pad to the left is held, 1 for the right one, 0 for neither or both.
    float arrowPush();
    bool pressesPad(swim::Vec2 screen, const swim::ObjectRef& pad);
    void showArrowPads(bool on);
    void turnBy(float push);

    swim::RayHit hit;
};
