#include "engine/physics/PhysicsWorld.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "engine/physics/BodyPose.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/ColliderShape.hpp"
#include "engine/physics/CollisionFilter.hpp"

namespace swim::engine {

namespace {

// Bullet cannot take an infinite ray; nothing in a level is further away than this.
constexpr float kMaxRayLength = 1e6f;
// Two colliders whose surfaces are at most this far apart count as overlapping a trigger.
constexpr float kTouchSlop = 1e-3f;
// Steps shorter than this (or broken values) still refresh overlaps but do not move anything.
constexpr float kMinStep = 1e-6f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

struct Body {
    BodyId id = 0;
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    uint32_t layerBit = 1;
    uint64_t owner = 0;
    ShapeDesc shapeDesc;
    Pose pose;
    Vec3 builtScale;  // |scale| the current Bullet shape was built for
    bool enabled = true;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;  // kinematic bodies only
    std::unique_ptr<btRigidBody> object;
};

const Body* bodyOf(const btCollisionObject* object) {
    return object ? static_cast<const Body*>(object->getUserPointer()) : nullptr;
}

// A trigger pair seen in one step: ids keep pairs apart, owners are kept so an exit can still be
// reported after the body itself is gone.
struct TriggerPair {
    BodyId trigger = 0;
    BodyId other = 0;
    uint64_t triggerOwner = 0;
    uint64_t otherOwner = 0;
    friend bool operator<(const TriggerPair& a, const TriggerPair& b) {
        return a.trigger != b.trigger ? a.trigger < b.trigger : a.other < b.other;
    }
};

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
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    uint32_t layerMask;
    bool hitTriggers;
};

// Fresh narrow-phase test of one pair: do the two shapes actually touch right now?
struct TouchTest : btCollisionWorld::ContactResultCallback {
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= kTouchSlop) touching = true;
        return 0;
    }
    bool touching = false;
};

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // bodies[id - 1] is body id; removed bodies leave an empty slot so no id is handed out twice.
    std::vector<std::unique_ptr<Body>> bodies;
    size_t liveCount = 0;

    std::vector<TriggerPair> previousPairs;
    std::vector<TriggerPair> currentPairs;
    std::vector<TriggerEvent> events;

    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Scenery does not move by itself, so only moving bodies get their bounds refreshed each
        // step; setPose refreshes the bounds of whatever it moves.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& body : bodies)
            if (body && body->enabled) world.removeRigidBody(body->object.get());
    }

    Body* find(BodyId id) {
        if (id == 0 || id > bodies.size()) return nullptr;
        return bodies[id - 1].get();
    }

    void addToWorld(Body& body) {
        CollisionFilter f = collisionFilterFor(body.kind, body.trigger);
        world.addRigidBody(body.object.get(), f.group, f.mask);
        // Scenery sleeps so the step leaves its bounds alone; kinematic bodies must stay awake or
        // Bullet stops reading their poses.
        body.object->forceActivationState(body.kind == BodyKind::Kinematic ? DISABLE_DEACTIVATION
                                                                           : ISLAND_SLEEPING);
    }

    void rebuildShape(Body& body, Vec3 scale) {
        auto shape = buildColliderShape(body.shapeDesc, scale);
        body.object->setCollisionShape(shape.get());
        if (body.enabled && body.object->getBroadphaseHandle()) {
            // Cached pair data was made for the old shape.
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body.object->getBroadphaseHandle(),
                                                                     &dispatcher);
        }
        body.shape = std::move(shape);
        body.builtScale = absScale(scale);
    }

    bool touching(btCollisionObject* a, btCollisionObject* b) {
        TouchTest test;
        world.contactPairTest(a, b, test);
        return test.touching;
    }

    void gatherTriggerPairs() {
        currentPairs.clear();
        btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            const Body* ba = bodyOf(a);
            const Body* bb = bodyOf(b);
            if (!ba || !bb || (!ba->trigger && !bb->trigger)) continue;
            // Scenery resting in a static trigger is not news.
            if (ba->kind == BodyKind::Static && bb->kind == BodyKind::Static) continue;
            // The broad phase only says the bounds overlap; check the shapes.
            if (!touching(a, b)) continue;
            if (ba->trigger) currentPairs.push_back({ba->id, bb->id, ba->owner, bb->owner});
            if (bb->trigger) currentPairs.push_back({bb->id, ba->id, bb->owner, ba->owner});
        }
        // The pair cache holds each pair once, so sorting alone gives a set.
        std::sort(currentPairs.begin(), currentPairs.end());
    }

    // Exits first, then enters, each in (trigger id, other id) order.
    void diffTriggerPairs() {
        events.clear();
        std::vector<TriggerPair> gone;
        std::set_difference(previousPairs.begin(), previousPairs.end(), currentPairs.begin(), currentPairs.end(),
                            std::back_inserter(gone));
        for (const TriggerPair& p : gone) events.push_back({p.triggerOwner, p.otherOwner, false});
        std::vector<TriggerPair> fresh;
        std::set_difference(currentPairs.begin(), currentPairs.end(), previousPairs.begin(), previousPairs.end(),
                            std::back_inserter(fresh));
        for (const TriggerPair& p : fresh) events.push_back({p.triggerOwner, p.otherOwner, true});
        std::swap(previousPairs, currentPairs);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::addBody(const BodyDesc& desc, const Pose& pose) {
    Impl& m = *impl_;
    if (m.bodies.size() >= std::numeric_limits<BodyId>::max()) return 0;  // id space used up

    auto body = std::make_unique<Body>();
    body->id = BodyId(m.bodies.size() + 1);
    body->kind = desc.kind == BodyKind::Kinematic ? BodyKind::Kinematic : BodyKind::Static;
    body->trigger = desc.isTrigger;
    body->layerBit = desc.layer < 32 ? 1u << desc.layer : 1u;  // unknown layers fall back to layer 0
    body->owner = desc.owner;
    body->shapeDesc = sanitizeShape(desc.shape);
    body->pose = sanitizePose(pose, Pose{});
    body->shape = buildColliderShape(body->shapeDesc, body->pose.scale);
    body->builtScale = absScale(body->pose.scale);

    btTransform transform = bodyTransform(body->pose, body->shapeDesc.center);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body->shape.get());
    info.m_startWorldTransform = transform;
    if (body->kind == BodyKind::Kinematic) {
        body->motion = std::make_unique<btDefaultMotionState>(transform);
        info.m_motionState = body->motion.get();
    }
    body->object = std::make_unique<btRigidBody>(info);
    int flags = body->object->getCollisionFlags();
    if (body->kind == BodyKind::Kinematic)
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->object->setCollisionFlags(flags);
    body->object->setUserPointer(body.get());

    m.addToWorld(*body);
    BodyId id = body->id;
    m.bodies.push_back(std::move(body));
    ++m.liveCount;
    return id;
}

void PhysicsWorld::removeBody(BodyId id) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body) return;
    if (body->enabled) m.world.removeRigidBody(body->object.get());
    m.bodies[id - 1].reset();
    --m.liveCount;
}

void PhysicsWorld::setPose(BodyId id, const Pose& pose) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body) return;
    body->pose = sanitizePose(pose, body->pose);
    if (!(absScale(body->pose.scale) == body->builtScale)) m.rebuildShape(*body, body->pose.scale);

    btTransform transform = bodyTransform(body->pose, body->shapeDesc.center);
    body->object->setWorldTransform(transform);
    if (body->motion) body->motion->setWorldTransform(transform);
    // Rays right after a move must see the new place, and sleeping scenery is skipped by the step.
    if (body->enabled) m.world.updateSingleAabb(body->object.get());
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body || body->enabled == enabled) return;
    body->enabled = enabled;
    if (enabled)
        m.addToWorld(*body);
    else
        m.world.removeRigidBody(body->object.get());
}

size_t PhysicsWorld::bodyCount() const { return impl_->liveCount; }

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    if (std::isfinite(dt) && dt >= kMinStep)
        m.world.stepSimulation(dt, 0);  // exactly one step of dt; the game runs the fixed clock
    else
        m.world.performDiscreteCollisionDetection();
    m.gatherTriggerPairs();
    m.diffTriggerPairs();
}

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return impl_->events; }

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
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
    RayHit out;
    out.owner = body->owner;
    out.distance = float(hit.m_closestHitFraction) * length;
    out.point = origin + dir * out.distance;
    out.normal = fromBullet(hit.m_hitNormalWorld).normalized();
    return out;
}

}  // namespace swim::engine
