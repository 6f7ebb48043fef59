#include "vehicles/FanSpinAboutY.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void fanrotate::describe(ClassBuilder<fanrotate>& c) { c.field("spinspeed", &fanrotate::spinspeed); }
SWIM_COMPONENT(fanrotate);

void fanrotate::update() { transform().rotate({0, spinspeed * game_time::delta(), 0}); }
