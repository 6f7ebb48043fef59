/*
 * Scales the turn by the frame's time, so the rate holds at any frame rate: a 0.02 second frame
 * turns 0.36 degrees.
 */
#include "vehicles/ExcavatorBeacon.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void ExcavatorBeacon::describe(ClassBuilder<ExcavatorBeacon>& c) {
    c.operation("Changemat", &ExcavatorBeacon::Changemat);
}
SWIM_COMPONENT(ExcavatorBeacon);

void ExcavatorBeacon::update() { transform().rotate({0, kDegreesPerSecond * game_time::delta(), 0}); }
