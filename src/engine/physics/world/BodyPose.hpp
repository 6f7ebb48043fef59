#pragma once
// Where a collider sits in the physics world, worked out from its object's pose.
#include <LinearMath/btTransform.h>

#include "engine/physics/world/PhysicsWorld.hpp"

namespace swim::engine {

// Positions further out than this are pulled in, so bounds stay finite in float.
constexpr float kMaxWorldCoordinate = 1e7f;

// Copy of the pose with every broken field (NaN, infinity, zero rotation) taken from fallback, the
// rotation normalised and the position clamped to the usable world.
Pose sanitizePose(const Pose& pose, const Pose& fallback);

// Body transform: the object's position and rotation, moved by the collider's centre offset
// (scaled with the object, mirrored by negative scale, and turned with it).
btTransform bodyTransform(const Pose& pose, Vec3 shapeCenter);

}  // namespace swim::engine
