/*
 * The step ignores frame time, so a full circle takes 450 frames at any rate.
 */
#include "vehicles/ShowcaseTurntable.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void ShowcaseTurntable::describe(ClassBuilder<ShowcaseTurntable>&) {}
SWIM_COMPONENT(ShowcaseTurntable);

void ShowcaseTurntable::update() { transform().rotate({0, 0.8f, 0}); }
