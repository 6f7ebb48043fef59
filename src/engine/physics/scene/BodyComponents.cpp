// The rigid body and character controller components; the physics scene does the work.
#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim {

namespace {
// Hands the component's calls on to the current physics scene, with itself as the argument that
// identifies it. Enabling and disabling go to colliderChanged, destruction goes to forget, and
// velocity, force and move calls go to the matching scene method. The scene is looked up on each
// call and never kept, so a component can outlive one. When there is none, the physics work is
// skipped and queries return zero or false.
engine::PhysicsScene* scene() {
    return engine::PhysicsScene::current();
}
}  // namespace

// ---- RigidBody ----

void RigidBody::describe(ClassBuilder<RigidBody>& c) {
    c.field("mass", &RigidBody::mass);
    c.field("isKinematic", &RigidBody::isKinematic);
    c.field("useGravity", &RigidBody::useGravity);
    c.field("interpolate", &RigidBody::interpolate);
    c.field("centerOfMass", &RigidBody::centerOfMass);
    c.field("drag", &RigidBody::drag);
    c.field("angularDrag", &RigidBody::angularDrag);
}
SWIM_COMPONENT(RigidBody);

void RigidBody::onEnabled() {
    if (auto* s = scene()) s->colliderChanged(*this, true);
}

void RigidBody::onDisabled() {
    if (auto* s = scene()) s->colliderChanged(*this, false);
}

RigidBody::~RigidBody() {
    if (auto* s = scene()) s->forget(*this);
}

// The flag is stored first because rigidSettingsChanged gets only the component, and without a
// scene the flag is still kept.
void RigidBody::setKinematic(bool on) {
    isKinematic = on;
    if (auto* s = scene()) s->rigidSettingsChanged(*this);
}

// A zero vector can also mean that there is no physics scene, not just a body at rest.
Vec3 RigidBody::velocity() const {
    auto* s = scene();
    return s ? s->rigidVelocity(*this) : Vec3{};
}

void RigidBody::setVelocity(Vec3 v) {
    if (auto* s = scene()) s->setRigidVelocity(*this, v);
}

void RigidBody::addForce(Vec3 force) {
    if (auto* s = scene()) s->addRigidForce(*this, force);
}

// ---- CharacterController ----

void CharacterController::describe(ClassBuilder<CharacterController>& c) {
    c.field("height", &CharacterController::height);
    c.field("radius", &CharacterController::radius);
    c.field("center", &CharacterController::center);
    c.field("slopeLimit", &CharacterController::slopeLimit);
    c.field("stepOffset", &CharacterController::stepOffset);
    c.field("skinWidth", &CharacterController::skinWidth);
}
SWIM_COMPONENT(CharacterController);

void CharacterController::onEnabled() {
    if (auto* s = scene()) s->colliderChanged(*this, true);
}

void CharacterController::onDisabled() {
    if (auto* s = scene()) s->colliderChanged(*this, false);
}

CharacterController::~CharacterController() {
    if (auto* s = scene()) s->forget(*this);
}

// Without a scene the result is false and the delta is dropped, not kept for later.
bool CharacterController::move(Vec3 delta) {
    auto* s = scene();
    return s && s->moveController(*this, delta);
}

}  // namespace swim
