// Ray casts: the nearest collider along a ray.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/WorldInternals.hpp"

namespace swim::engine {

using namespace detail;

namespace {

// Nearest hit among enabled bodies whose layer is in the mask, optionally skipping triggers.
struct NearestHit : btCollisionWorld::ClosestRayResultCallback {
    NearestHit(const btVector3& from, const btVector3& to, uint32_t layerMask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), layerMask(layerMask), hitTriggers(hitTriggers) {
        // The default cast is off by millimetres on round shapes; this one is within a few
        // hundredths of a millimetre for about the same cost.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Body* body = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!body || (body->layerBit & layerMask) == 0) return false;
        return hitTriggers || !body->trigger;
    }

    // A ray that starts inside a collider does not hit it (Bullet reports spheres at distance 0
    // but misses boxes and capsules; this keeps all shapes alike and lets probes start inside
    // trigger volumes).
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction <= 0) return m_closestHitFraction;
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const Body* body = bodyOf(result.m_collisionObject);
        if (body && body->rigid) {
            // The colliders of one rigid body may sit on different layers.
            if (child < 0 || size_t(child) >= body->parts.size()) return m_closestHitFraction;
            if ((body->parts[size_t(child)].layerBit & layerMask) == 0) return m_closestHitFraction;
        }
        part = child;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    uint32_t layerMask;
    bool hitTriggers;
    int part = -1;
};

}  // namespace

std::optional<WorldHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            bool hitTriggers) const {
    if (!finite(origin) || !finite(direction) || !(maxDistance > 0) || layerMask == 0) return std::nullopt;
    // Nothing lives beyond the clamped world, so a ray starting that far out cannot reach anything.
    constexpr float kReach = kMaxWorldCoordinate + 2 * kMaxColliderExtent + kMaxRayLength;
    if (std::fabs(origin.x) > kReach || std::fabs(origin.y) > kReach || std::fabs(origin.z) > kReach)
        return std::nullopt;

    // Normalise in two steps so huge components do not overflow the length.
    float largest = std::max({std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)});
    if (!(largest > 0)) return std::nullopt;
    Vec3 dir = (direction / largest).normalized();
    if (dir.length() < 0.5f) return std::nullopt;

    float length = std::min(maxDistance, kMaxRayLength);
    btVector3 from = toBullet(origin);
    btVector3 to = toBullet(origin + dir * length);
    NearestHit hit(from, to, layerMask, hitTriggers);
    impl_->world.rayTest(from, to, hit);
    if (!hit.hasHit()) return std::nullopt;

    const Body* body = bodyOf(hit.m_collisionObject);
    if (!body) return std::nullopt;
    WorldHit out;
    out.owner = body->ownerAt(hit.part);
    out.distance = float(hit.m_closestHitFraction) * length;
    out.point = origin + dir * out.distance;
    out.normal = fromBullet(hit.m_hitNormalWorld).normalized();
    return out;
}

}  // namespace swim::engine
