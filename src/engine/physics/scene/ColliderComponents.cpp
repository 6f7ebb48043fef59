// The collider components the scripts see: they join the physics world while live.
#include "engine/core/Runtime.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim {

namespace {
// Connects colliders and the script ray cast to the runtime's physics service. Enabling and
// disabling report to colliderChanged, while raycast forwards its arguments. The service is
// fetched per call and may be null, so callers test it first.
engine::PhysicsService* service() {
    return engine::Runtime::exists() ? engine::Runtime::current().physics() : nullptr;
}
// Takes the concrete class because ClassBuilder is typed by it; each shape calls this before
// adding its own fields.
template <class T>
void describeCollider(ClassBuilder<T>& c) {
    c.field("center", &T::center);
    c.field("isTrigger", &T::isTrigger);
    c.field("layer", &T::layer);
}
}  // namespace

void Collider::onEnabled() {
    if (auto* s = service()) s->colliderChanged(*this, true);
}
void Collider::onDisabled() {
    if (auto* s = service()) s->colliderChanged(*this, false);
}
Collider::~Collider() = default;

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    describeCollider(c);
    c.field("size", &BoxCollider::size);
}
SWIM_COMPONENT(BoxCollider);

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    describeCollider(c);
    c.field("radius", &SphereCollider::radius);
}
SWIM_COMPONENT(SphereCollider);

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    describeCollider(c);
    c.field("radius", &CapsuleCollider::radius);
    c.field("height", &CapsuleCollider::height);
    c.field("direction", &CapsuleCollider::direction);
}
SWIM_COMPONENT(CapsuleCollider);

void PhysicsBody::describe(ClassBuilder<PhysicsBody>& c) { c.field("kinematic", &PhysicsBody::kinematic); }
SWIM_COMPONENT(PhysicsBody);

// Without a service this returns false and leaves hit unwritten, so test the result before reading
// hit.
bool physics::raycast(const Ray& ray, RayHit& hit, float maxDistance, unsigned layerMask) {
    auto* s = service();
    return s && s->raycast(ray, hit, maxDistance, layerMask);
}

}  // namespace swim
