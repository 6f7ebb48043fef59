/*
 * Moves the object towards the target's current position by at most speed times the frame's time.
 */
#include "vehicles/Move.hpp"

#include <algorithm>

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void Move::describe(ClassBuilder<Move>& c) {
    c.field("target", &Move::target);
    c.field("speed", &Move::speed);
}
SWIM_COMPONENT(Move);

Vec3 Move::stepTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float dist = d.length();
    float step = std::max(0.0f, maxStep);
    // Returning the goal itself prevents overshoot and a division by zero below. A negative
    // maxStep counts as zero.
    if (dist <= step || dist == 0.0f) return to;
    return from + d * (step / dist);
}

void Move::update() {
    Vec3 goal = target->transform().position();
    transform().setPosition(stepTowards(transform().position(), goal, speed * game_time::delta()));
}
