#include "vehicles/MarkerSpin.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void targetrotate::describe(ClassBuilder<targetrotate>&) {}
SWIM_COMPONENT(targetrotate);

void targetrotate::physicsStep() { transform().rotate({0, 0.5f, 0}); }
