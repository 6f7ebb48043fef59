/*
 * Keeps no state: each update adds its turn to the transform.
 */
#include "vehicles/WheelSpin.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void WheelSpin::describe(ClassBuilder<WheelSpin>&) {}
SWIM_COMPONENT(WheelSpin);

void WheelSpin::update() { transform().rotate({10, 0, 0}); }
