#include "vehicles/IdleAnimationStart.hpp"

#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void chek::describe(ClassBuilder<chek>&) {}
SWIM_COMPONENT(chek);

void chek::start() { object().require<Animation>().play("idle"); }
