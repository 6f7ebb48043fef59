/*
 * Turns collider descriptions into Bullet collision shapes. Callers run sanitizeShape first to
 * replace unusable values; buildColliderShape then applies the object's scale and picks the Bullet
 * class. Scaling can push a good size out of range again, so the builder clamps its products once
 * more.
 */
#include "engine/physics/world/ColliderShape.hpp"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/world/BulletMath.hpp"

namespace swim::engine {

namespace {

float clampExtent(float v) {
    // std::clamp would hand NaN back unchanged, so non-finite values are settled first: +inf gives
    // the upper limit, -inf the lower.
    if (!std::isfinite(v)) return v > 0 ? kMaxColliderExtent : kMinColliderExtent;  // NaN lands low
    return std::clamp(v, kMinColliderExtent, kMaxColliderExtent);
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

float component(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

ShapeDesc sanitizeShape(const ShapeDesc& in) {
    ShapeDesc out = in;
    if (in.kind != ShapeKind::Box && in.kind != ShapeKind::Sphere && in.kind != ShapeKind::Capsule)
        out.kind = ShapeKind::Box;
    out.center = {std::clamp(finiteOr(in.center.x, 0), -kMaxColliderExtent, kMaxColliderExtent),
                  std::clamp(finiteOr(in.center.y, 0), -kMaxColliderExtent, kMaxColliderExtent),
                  std::clamp(finiteOr(in.center.z, 0), -kMaxColliderExtent, kMaxColliderExtent)};
    out.size = {clampExtent(in.size.x), clampExtent(in.size.y), clampExtent(in.size.z)};
    out.radius = clampExtent(in.radius);
    out.height = clampExtent(in.height);
    if (in.direction < 0 || in.direction > 2) out.direction = 1;
    return out;
}

std::unique_ptr<btCollisionShape> buildColliderShape(const ShapeDesc& shape, Vec3 scale) {
    Vec3 s = absScale(scale);
    switch (shape.kind) {
        case ShapeKind::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale
            // (1, 2, -3) gives 1.5.
            float r = clampExtent(shape.radius * std::max({s.x, s.y, s.z}));
            return std::make_unique<btSphereShape>(r);
        }
        case ShapeKind::Capsule: {
            int axis = shape.direction;
            // The caps stay round, so the larger scale across the axis sets the radius. Radius
            // 0.5, height 2, direction 1 and scale (1, 3, 2) give r = 1, total = 6 and a straight
            // part of 4; a total below 2r leaves a ball.
            float across = std::max(component(s, (axis + 1) % 3), component(s, (axis + 2) % 3));
            float r = clampExtent(shape.radius * across);
            float total = clampExtent(shape.height * component(s, axis));
            // Bullet's capsule height is the straight part between the two caps.
            float straight = std::max(0.0f, total - 2.0f * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
            return std::make_unique<btCapsuleShape>(r, straight);
        }
        case ShapeKind::Box:
        default: {
            // btBoxShape takes half extents, so the lower limit applies to the half: a zero edge
            // ends up 2e-4 long.
            Vec3 half = {clampExtent(shape.size.x * s.x * 0.5f), clampExtent(shape.size.y * s.y * 0.5f),
                         clampExtent(shape.size.z * s.z * 0.5f)};
            return std::make_unique<btBoxShape>(toBullet(half));
        }
    }
}

}  // namespace swim::engine
