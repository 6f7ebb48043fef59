/*
 * Reads Target's position anew each frame, so a moving target is followed; Target must be set.
 */
#include "vehicles/CreepToTarget.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "vehicles/GlideToTarget.hpp"

using namespace swim;

void CreepToTarget::describe(ClassBuilder<CreepToTarget>& c) { c.field("Target", &CreepToTarget::Target); }
SWIM_COMPONENT(CreepToTarget);

void CreepToTarget::update() {
    Vec3 goal = Target->transform().position();
    // Scaled by frame time: a frame of 0.02 s moves 0.02 units.
    transform().setPosition(stepTowards(transform().position(), goal, 1.0f * game_time::delta()));
}
