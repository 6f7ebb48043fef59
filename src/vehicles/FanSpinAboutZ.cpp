#include "vehicles/FanSpinAboutZ.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void fanrotate1::describe(ClassBuilder<fanrotate1>& c) { c.field("spinspeed", &fanrotate1::spinspeed); }
SWIM_COMPONENT(fanrotate1);

void fanrotate1::update() { transform().rotate({0, 0, spinspeed * game_time::delta()}); }
