/*
 * Aims the arrow at its target's full position, height included, so it tilts towards goals above
 * or below it.
 */
#include "missions/PointAtArrow.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void PointAtArrow::describe(ClassBuilder<PointAtArrow>& c) { c.field("arrowTarget", &PointAtArrow::arrowTarget); }
SWIM_COMPONENT(PointAtArrow);

void PointAtArrow::update() { transform().lookAt(arrowTarget->transform().position()); }
