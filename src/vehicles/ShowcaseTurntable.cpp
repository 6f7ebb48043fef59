#include "vehicles/ShowcaseTurntable.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void cuberotatecamera::describe(ClassBuilder<cuberotatecamera>&) {}
SWIM_COMPONENT(cuberotatecamera);

void cuberotatecamera::update() { transform().rotate({0, 0.8f, 0}); }
