/*
 * Copies component fields into plain values, so a later change to a component shows only when
 * these functions are run again. Apart from the layer, numbers pass through unchecked, and whoever
 * takes them has to cope with NaN or odd sizes.
 */
#pragma once
// How the physics scene reads the collider, rigid body and controller components of the game
// into the world's descriptions. Shared by the PhysicsScene*.cpp files only.
#include "engine/physics/world/PhysicsWorld.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine::scene_detail {

// The casts pick the kind; a collider that is none of the three comes back with just its centre
// set and the rest at ShapeDesc's defaults.
inline ShapeDesc shapeOf(const Collider& c) {
    ShapeDesc d;
    d.center = c.center;
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        d.kind = ShapeKind::Box;
        d.size = b->size;
    } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        d.kind = ShapeKind::Sphere;
        d.radius = s->radius;
    } else if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
        d.kind = ShapeKind::Capsule;
        d.radius = k->radius;
        d.height = k->height;
        d.direction = k->direction;
    }
    return d;
}

// Keeps the layer within 0 to 31: both -1 and 32 become 0.
inline uint32_t layerOf(const Collider& c) { return static_cast<uint32_t>(c.layer < 0 || c.layer > 31 ? 0 : c.layer); }

inline Pose poseOf(const SceneObject& o) {
    const Transform& t = o.transform();
    return {t.position(), t.rotation(), t.worldScale()};
}

inline Dynamics dynamicsOf(const RigidBody& rb) {
    Dynamics d;
    d.mass = rb.mass;
    d.kinematic = rb.isKinematic;
    d.useGravity = rb.useGravity;
    d.drag = rb.drag;
    d.angularDrag = rb.angularDrag;
    d.centerOfMass = rb.centerOfMass;
    return d;
}

// The offset is added without the object's rotation or scale, so turning the object does not swing
// the capsule's centre around.
inline Vec3 centreOf(const CharacterController& cc) { return cc.transform().position() + cc.center; }

}  // namespace swim::engine::scene_detail
