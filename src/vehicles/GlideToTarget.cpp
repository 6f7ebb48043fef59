#include "vehicles/GlideToTarget.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void Move::describe(ClassBuilder<Move>& c) {
    c.field("target", &Move::target);
    c.field("speed", &Move::speed);
}
SWIM_COMPONENT(Move);

void Move::update() {
    Vec3 goal = target->transform().position();
    transform().setPosition(stepTowards(transform().position(), goal, speed * game_time::delta()));
}
