/*
 * Makes poses fit for Bullet in two stages: sanitizePose repairs a pose field by field, then
 * bodyTransform places the collider from it. The second stage checks only the centre offset, so
 * the pose given to it must already be finite with a unit rotation.
 */
#include "engine/physics/world/BodyPose.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/world/BulletMath.hpp"

namespace swim::engine {

namespace {
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
// std::clamp lets NaN through, so finiteness has to be tested first.
float clampCoord(float v) { return std::clamp(v, -kMaxWorldCoordinate, kMaxWorldCoordinate); }
// Scale beyond this only ever comes from broken data; shapes clamp their extents anyway.
constexpr float kMaxScale = 1e6f;
}  // namespace

// A field is taken whole or not at all: one NaN in x discards y and z too. The fallback is clamped
// and normalised but not tested, so it must be finite.
Pose sanitizePose(const Pose& pose, const Pose& fallback) {
    Pose out = fallback;
    if (finite(pose.position)) out.position = pose.position;
    out.position = {clampCoord(out.position.x), clampCoord(out.position.y), clampCoord(out.position.z)};

    // A rotation whose length squared overflows or vanishes has no direction; keep the old one.
    if (finite(pose.rotation)) {
        const Quat& q = pose.rotation;
        float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        if (std::isfinite(len2) && len2 > 1e-12f) out.rotation = pose.rotation;
    }
    out.rotation = out.rotation.normalized();

    if (finite(pose.scale)) out.scale = pose.scale;
    out.scale = {std::clamp(out.scale.x, -kMaxScale, kMaxScale), std::clamp(out.scale.y, -kMaxScale, kMaxScale),
                 std::clamp(out.scale.z, -kMaxScale, kMaxScale)};
    return out;
}

// Scale comes before rotation: a centre of (1, 0, 0) under scale (-2, 1, 1) is offset by (-2, 0,
// 0), then turned. An offset that overflows is dropped, and the sum is clamped again because the
// offset can carry it past the limit.
btTransform bodyTransform(const Pose& pose, Vec3 shapeCenter) {
    Vec3 offset = pose.rotation * scale(shapeCenter, pose.scale);
    Vec3 origin = finite(offset) ? pose.position + offset : pose.position;
    origin = {clampCoord(origin.x), clampCoord(origin.y), clampCoord(origin.z)};
    return btTransform(toBullet(pose.rotation), toBullet(origin));
}

}  // namespace swim::engine
