/*
 * Keeps a marker over or under its target: a target at (3, 7, 4) puts a marker of height 1 at (3,
 * 1, 4).
 */
#include "missions/GroundFollowMarker.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void GroundFollowMarker::describe(ClassBuilder<GroundFollowMarker>& c) {
    c.field("target", &GroundFollowMarker::target);
}
SWIM_COMPONENT(GroundFollowMarker);

void GroundFollowMarker::update() {
    Transform& tr = transform();
    Vec3 to = target->transform().position();
    tr.setPosition({to.x, tr.position().y, to.z});
}
