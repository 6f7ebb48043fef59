#pragma once
// What the swimmer's and the walker's joystick listeners share: while the component is enabled
// it hears the virtual joystick's move and move-end events, through its handle, so the handlers
// do nothing once it is gone (also when its scene is unloaded without disabling it first).
// `Listener` names the component class and offers On_JoystickMove and On_JoystickMoveEnd. Not a
// component of its own.
#include <string>

#include "platform/Describe.hpp"
#include "platform/packages/Joystick.hpp"

template <class Listener>
class JoystickListener : public swim::Component {
public:
    // The joystick both listeners answer to; the events of other joysticks pass them by.
    static constexpr const char* kJoystickName = "Move_Turn_Joystick";

    void onEnabled() override {
        unsubscribeAll();
        swim::Ref<Listener> self = this->template refAs<Listener>();
        moveSub_ = swim::joystick::subscribeMove([self](const swim::joystick::MoveEvent& move) {
            if (Listener* me = self.get()) me->On_JoystickMove(move);
        });
        endSub_ = swim::joystick::subscribeMoveEnd([self](const std::string& name) {
            if (Listener* me = self.get()) me->On_JoystickMoveEnd(name);
        });
    }
    void onDisabled() override { unsubscribeAll(); }
    ~JoystickListener() override { unsubscribeAll(); }

private:
    void unsubscribeAll() {
        swim::joystick::unsubscribe(moveSub_);
        swim::joystick::unsubscribe(endSub_);
        moveSub_ = endSub_ = 0;
    }
    int moveSub_ = 0, endSub_ = 0;
};
