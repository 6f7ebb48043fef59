#pragma once
// The physics layer's way to the state a character controller keeps for its scripts.
#include "platform/Physics.hpp"

namespace swim {

class ControllerAccess {
public:
    static void setGrounded(CharacterController& c, bool on) { c.grounded_ = on; }
};

}  // namespace swim
