/*
 * A fixed turn per physics step makes a full circle in 720 steps.
 */
#include "vehicles/MarkerSpin.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void MarkerSpin::describe(ClassBuilder<MarkerSpin>&) {}
SWIM_COMPONENT(MarkerSpin);

void MarkerSpin::physicsStep() { transform().rotate({0, 0.5f, 0}); }
