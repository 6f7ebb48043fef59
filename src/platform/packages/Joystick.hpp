#pragma once
// The virtual joystick package: named on-screen joysticks that a finger or the mouse drags (and
// the arrow keys or WASD push on a desktop). While a joystick is pushed it raises a move event
// every frame with its name and its two axis values (-1..1); when it is let go it raises one
// move-end event. Its own character control moves a character controller from a joystick.
#include <functional>
#include <string>

#include "platform/Describe.hpp"
#include "platform/Physics.hpp"
#include "platform/Ui.hpp"

namespace swim::joystick {

struct MoveEvent {
    std::string name;
    Vec2 axis{};  // x: right positive, y: up (forward) positive
};

using MoveHandler = std::function<void(const MoveEvent&)>;
using MoveEndHandler = std::function<void(const std::string& name)>;

// Handlers stay subscribed until unsubscribed by the id these return.
int subscribeMove(MoveHandler handler);
int subscribeMoveEnd(MoveEndHandler handler);
void unsubscribe(int id);

// An on-screen joystick: a round base in its UI rectangle with a knob that follows the finger.
class VirtualJoystick : public UiElement {
public:
    std::string joystickName = "Move_Turn_Joystick";
    bool keyboard = true;  // arrows / WASD push it where the platform is a desktop
    Color color{1, 1, 1, 0.35f};
    Vec2 axis{};           // the current push, -1..1
    bool pushed = false;
    static void describe(ClassBuilder<VirtualJoystick>& c);
    void update() override;
    void onDisabled() override;
    // Holds the joystick at a push until released (the input script's joystick command).
    void force(Vec2 value);
    void release();

private:
    bool forced_ = false;
    int touchId_ = -1;
    bool mouse_ = false;
};

// Moves the character controller of its object from a named joystick: forward and back along
// the object's forward axis at `speed`, turning by `turnSpeed` degrees per second for a sideways
// push; gravity pulls it down when `gravity` is set. A sideways push within `deadZone` (0..1)
// does not turn. With `straightenWithin` above 0, a heading that is at most that many degrees off
// a quarter turn of the world settles onto it at `straightenSpeed` degrees per second while the
// character is pushed without turning. With `slowWhileTurning`, a turning push slows the forward
// one by the square of what is left of it (a full turn stands still, a gentle one hardly slows).
// The character stops when its joystick is let go, hidden or switched off.
class JoystickCharacterControl : public Component {
public:
    std::string joystickName = "Move_Turn_Joystick";
    float speed = 4.0f;
    float turnSpeed = 120.0f;
    bool gravity = false;
    float deadZone = 0.0f;
    float straightenWithin = 0.0f;
    float straightenSpeed = 90.0f;
    bool slowWhileTurning = false;
    static void describe(ClassBuilder<JoystickCharacterControl>& c);
    void onEnabled() override;
    void onDisabled() override;
    void update() override;

private:
    float turnPush(float x) const;
    static float offGrid(const Transform& tr);
    int moveSub_ = 0, endSub_ = 0;
    Vec2 axis_{};
    bool active_ = false;
};

}  // namespace swim::joystick
