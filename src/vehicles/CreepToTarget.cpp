#include "vehicles/CreepToTarget.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "vehicles/GlideToTarget.hpp"

using namespace swim;

void enem::describe(ClassBuilder<enem>& c) { c.field("Target", &enem::Target); }
SWIM_COMPONENT(enem);

void enem::update() {
    Vec3 goal = Target->transform().position();
    transform().setPosition(stepTowards(transform().position(), goal, 1.0f * game_time::delta()));
}
