#pragma once
// The on-screen steering wheel: a wheel picture in the lower left of the screen that the player
// turns by dragging a finger around its centre. Its rotation, up to 270 degrees either way
// (clockwise positive), steers the car on the same object: CarController.steer = total / divider.
// Let go, it spins back to the centre by a fixed step every frame. In the editor the mouse drags
// it and the horizontal keys turn it; on a desktop the mouse drags it as a finger would and the
// keys (Left/Right, A/D) turn it, and it returns to the centre when they are let go.
#include <string>

#include "platform/Describe.hpp"
#include "platform/Gui.hpp"
#include "platform/Math.hpp"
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

    static bool stopsteer;

    static constexpr float kLock = 270.0f;  // the wheel turns at most this far either way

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

private:
    void updateSteer();
    void returnToCentre();
};
