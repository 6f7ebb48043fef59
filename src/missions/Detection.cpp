/*
 * Casts a ray along the object's own down axis until it first hits something named "Parking", then
 * freezes the object onto `parkingRef`, shows `parking` and sets `status`, which ends the search.
 */
#include "missions/Detection.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void Detection::describe(ClassBuilder<Detection>& c) {
    c.field("parking", &Detection::parking);
    c.field("parkingRef", &Detection::parkingRef);
    c.field("status", &Detection::status);
}
SWIM_COMPONENT(Detection);

void Detection::update() {
    if (status) return;
    Transform& t = transform();
    Ray down{t.position(), t.up() * -1.0f};
    if (!physics::raycast(down, hit, kRayLength)) return;
    if (hit.object->name() != "Parking") return;
    object().require<RigidBody>().setKinematic(true);
    Vec3 place = parkingRef->transform().position();
    // Only x and z come from the reference, so the height stays.
    t.setPosition({place.x, t.position().y, place.z});
    t.setRotation(parkingRef->transform().rotation());
    status = true;
    parking->setActive(true);
}
