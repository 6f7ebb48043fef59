/*
 * Pressing this object's collider makes the waterfall object active; nothing here hides it again.
 */
#include "missions/WaterfallRock.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void WaterfallRock::describe(ClassBuilder<WaterfallRock>& c) { c.field("waterfall", &WaterfallRock::waterfall); }
SWIM_COMPONENT(WaterfallRock);

void WaterfallRock::pressed() { waterfall->setActive(true); }
