#include "missions/PointAtArrow.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void TargetPod1::describe(ClassBuilder<TargetPod1>& c) { c.field("arrowTarget", &TargetPod1::arrowTarget); }
SWIM_COMPONENT(TargetPod1);

void TargetPod1::update() { transform().lookAt(arrowTarget->transform().position()); }
