/*
 * Reads the target's position afresh each frame, so a moving target is followed; speed 5 over 0.02
 * seconds allows a step of 0.1.
 */
#include "vehicles/GlideToTarget.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void GlideToTarget::describe(ClassBuilder<GlideToTarget>& c) {
    c.field("target", &GlideToTarget::target);
    c.field("speed", &GlideToTarget::speed);
}
SWIM_COMPONENT(GlideToTarget);

void GlideToTarget::update() {
    Vec3 goal = target->transform().position();
    transform().setPosition(stepTowards(transform().position(), goal, speed * game_time::delta()));
}
