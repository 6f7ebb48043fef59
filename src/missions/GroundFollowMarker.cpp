#include "missions/GroundFollowMarker.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void targetflow::describe(ClassBuilder<targetflow>& c) { c.field("target", &targetflow::target); }
SWIM_COMPONENT(targetflow);

void targetflow::update() {
    Transform& tr = transform();
    Vec3 to = target->transform().position();
    tr.setPosition({to.x, tr.position().y, to.z});
}
