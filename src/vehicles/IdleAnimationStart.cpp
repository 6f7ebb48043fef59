/*
 * Plays the clip from start and has no update, so nothing here restarts it later.
 */
#include "vehicles/IdleAnimationStart.hpp"

#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void IdleAnimationStart::describe(ClassBuilder<IdleAnimationStart>&) {}
SWIM_COMPONENT(IdleAnimationStart);

void IdleAnimationStart::start() { object().require<Animation>().play("idle"); }
