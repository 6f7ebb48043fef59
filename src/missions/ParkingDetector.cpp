#include "missions/ParkingDetector.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void ParkingDetector::describe(ClassBuilder<ParkingDetector>& c) {
    c.field("parking", &ParkingDetector::parking);
    c.field("parkingRef", &ParkingDetector::parkingRef);
    c.field("status", &ParkingDetector::status);
}
SWIM_COMPONENT(ParkingDetector);

namespace {
// The vehicle is the object with the rigid body: this one, or the nearest one above it when the
// component sits on a part of the vehicle (a sensor above a car whose own origin is at its axles).
SceneObject& vehicleOf(SceneObject& self) {
    for (SceneObject* o = &self; o; o = o->parent())
        if (o->get<RigidBody>()) return *o;
    return self;  // no body anywhere: require<RigidBody>() below names the fault
}
}  // namespace

void ParkingDetector::update() {
    if (status) return;
    Ray down{transform().position(), transform().up() * -1.0f};
    if (!physics::raycast(down, hit, kRayLength)) return;
    if (hit.object->name() != "Parking") return;
    SceneObject& vehicle = vehicleOf(object());
    vehicle.require<RigidBody>().setKinematic(true);
    Transform& t = vehicle.transform();
    Vec3 place = parkingRef->transform().position();
    t.setPosition({place.x, t.position().y, place.z});
    t.setRotation(parkingRef->transform().rotation());
    status = true;
    parking->setActive(true);
}
