#include "vehicles/WheelSpin.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void tyrerotate::describe(ClassBuilder<tyrerotate>&) {}
SWIM_COMPONENT(tyrerotate);

void tyrerotate::update() { transform().rotate({10, 0, 0}); }
