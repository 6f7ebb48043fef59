/*
 * Turns by rate times frame time: at the default 700, a 0.02 second frame gives 14 degrees.
 */
#include "vehicles/FanSpinAboutZ.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void FanSpinAboutZ::describe(ClassBuilder<FanSpinAboutZ>& c) { c.field("spinspeed", &FanSpinAboutZ::spinspeed); }
SWIM_COMPONENT(FanSpinAboutZ);

void FanSpinAboutZ::update() { transform().rotate({0, 0, spinspeed * game_time::delta()}); }
