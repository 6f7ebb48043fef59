#pragma once
// Turns a collider description plus its object's world scale into a Bullet shape. The shape is
// centred on the body's origin; the collider's centre offset goes into the body transform.
#include <memory>

#include "engine/physics/world/PhysicsWorld.hpp"

class btCollisionShape;

namespace swim::engine {

// Extents are kept in this range so broken data (zero, negative, NaN, huge) still gives a usable
// shape whose bounds Bullet accepts.
constexpr float kMinColliderExtent = 1e-4f;
constexpr float kMaxColliderExtent = 1e5f;

// Copy of the description with every field made usable: finite, sizes in range, a known kind and
// a capsule axis of 0, 1 or 2.
ShapeDesc sanitizeShape(const ShapeDesc& shape);

// Expects a sanitised shape. Scale signs are ignored (a mirrored box is the same box).
std::unique_ptr<btCollisionShape> buildColliderShape(const ShapeDesc& shape, Vec3 scale);

}  // namespace swim::engine
