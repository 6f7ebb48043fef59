/*
 * Turns by rate times frame time: at the default 300, a 0.02 second frame gives 6 degrees.
 */
#include "vehicles/FanSpinAboutY.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void FanSpinAboutY::describe(ClassBuilder<FanSpinAboutY>& c) { c.field("spinspeed", &FanSpinAboutY::spinspeed); }
SWIM_COMPONENT(FanSpinAboutY);

void FanSpinAboutY::update() { transform().rotate({0, spinspeed * game_time::delta(), 0}); }
