#include "missions/WaterfallRock.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void asdasdasd::describe(ClassBuilder<asdasdasd>& c) { c.field("waterfall", &asdasdasd::waterfall); }
SWIM_COMPONENT(asdasdasd);

void asdasdasd::pressed() { waterfall->setActive(true); }
