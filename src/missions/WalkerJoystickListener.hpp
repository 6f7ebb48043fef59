#pragma once
// Animates a walking character from the joystick "Move_Turn_Joystick": a small forward or back
// push walks, a strong one runs (or walks, in the levels where the character only walks), and
// letting go returns to idle. A purely sideways push keeps the clip that is playing. Moving the
// character is the joystick package's character control; this only picks the clips.
#include <string>

#include "missions/JoystickListener.hpp"

class WalkerJoystickListener : public JoystickListener<WalkerJoystickListener> {
public:
    swim::ObjectRef selectPizzaBoy;  // the character, with an Animation holding the clips

    static void describe(swim::ClassBuilder<WalkerJoystickListener>& c);

    void On_JoystickMove(const swim::joystick::MoveEvent& move);
    void On_JoystickMoveEnd(const std::string& name);

    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kRunPush = 0.5f;
    // The clip a push of forward value y plays in a scene; empty when the push changes nothing.
    static std::string clipFor(float y, int sceneIndex);
    // The scenes in which a strong push still walks.
    static bool walksOnly(int sceneIndex);
};
