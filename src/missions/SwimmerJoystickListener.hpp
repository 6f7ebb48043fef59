#pragma once
// Animates the player's swimmer from the joystick "Move_Turn_Joystick": while it is pushed the
// swimmer strokes and its character controller stands taller; on release it floats idle, lower,
// and leaves five water effects (copies of the templates) where this component's object is.
// The movement itself comes from the joystick package's character control.
#include <string>

#include "missions/JoystickListener.hpp"

class SwimmerJoystickListener : public JoystickListener<SwimmerJoystickListener> {
public:
    swim::ObjectRef selectPizzaBoy;
    swim::ObjectRef water, WP, WP1, WP2, WP3;

    static void describe(swim::ClassBuilder<SwimmerJoystickListener>& c);

    void On_JoystickMove(const swim::joystick::MoveEvent& move);
    void On_JoystickMoveEnd(const std::string& name);

    // Controller height while the joystick is pushed in a scene, and after a release.
    static float swimmingHeight(int sceneIndex);
    static constexpr float kIdleHeight = 1.35f;
};
