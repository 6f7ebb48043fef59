#include "engine/physics/PhysicsWorld.hpp"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>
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
constexpr float kGravity = -9.81f;
// Limits for broken rigid body settings.
constexpr float kMinMass = 1e-4f, kMaxMass = 1e6f, kMaxDrag = 1e4f;
constexpr float kMaxSpeed = 1e5f;
// Character moves: slides per move, the longest move taken in one call, how deep an overlap must
// be before the capsule is pushed out of it, and how many push-out passes a move makes.
constexpr int kMaxSlides = 4;
constexpr float kMaxMove = 1e5f;
constexpr float kPenetrationSlop = 1e-3f;
constexpr int kRecoverPasses = 3;
constexpr float kMinMove = 1e-6f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

Vec3 clampVec(Vec3 v, float limit) {
    float len = v.length();
    return len > limit ? v * (limit / len) : v;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

struct Part {
    ShapeDesc shape;  // sanitised
    uint32_t layerBit = 1;
    uint64_t owner = 0;
};

struct Body {
    BodyId id = 0;
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    uint32_t layerBit = 1;  // rigid bodies: every part's layer
    uint64_t owner = 0;
    ShapeDesc shapeDesc;     // colliders and characters
    Pose pose;               // characters: the centre, no rotation, unit scale
    Vec3 builtScale;         // |scale| the current Bullet shape was built for
    bool enabled = true;
    bool grounded = false;   // characters: the last move ended on ground

    // Rigid bodies: one compound child per part, in order.
    bool rigid = false;
    std::vector<Part> parts;
    Dynamics dynamics;       // sanitised
    std::vector<std::unique_ptr<btCollisionShape>> children;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;  // everything but static bodies
    std::unique_ptr<btRigidBody> object;

    // A rigid body whose colliders all left: it keeps its place and speed but meets nothing.
    bool hollow() const { return rigid && parts.empty(); }
    uint64_t ownerAt(int child) const {
        if (!rigid || parts.empty()) return owner;
        if (child < 0 || size_t(child) >= parts.size()) return parts.front().owner;
        return parts[size_t(child)].owner;
    }
};

const Body* bodyOf(const btCollisionObject* object) {
    return object ? static_cast<const Body*>(object->getUserPointer()) : nullptr;
}

uint32_t layerBitOf(uint32_t layer) { return layer < 32 ? 1u << layer : 1u; }  // unknown layers fall back to 0

Dynamics sanitizeDynamics(const Dynamics& in) {
    Dynamics out = in;
    out.mass = std::isfinite(in.mass) && in.mass > 0 ? std::clamp(in.mass, kMinMass, kMaxMass) : 1.0f;
    out.drag = std::isfinite(in.drag) && in.drag > 0 ? std::min(in.drag, kMaxDrag) : 0.0f;
    out.angularDrag = std::isfinite(in.angularDrag) && in.angularDrag > 0 ? std::min(in.angularDrag, kMaxDrag) : 0.0f;
    out.centerOfMass = {std::clamp(finiteOr(in.centerOfMass.x, 0), -kMaxColliderExtent, kMaxColliderExtent),
                        std::clamp(finiteOr(in.centerOfMass.y, 0), -kMaxColliderExtent, kMaxColliderExtent),
                        std::clamp(finiteOr(in.centerOfMass.z, 0), -kMaxColliderExtent, kMaxColliderExtent)};
    return out;
}

// Speed falls to e^-drag of itself per second; Bullet takes the fraction lost per second.
float dampingOf(float drag) { return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f); }

ShapeDesc characterShape(float radius, float height) {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.radius = radius;
    d.height = height;
    d.direction = 1;
    return sanitizeShape(d);
}

// A trigger pair seen in one step: ids keep pairs apart, owners are kept so an exit can still be
// reported after the body itself is gone (and tell the colliders of one rigid body apart).
struct TriggerPair {
    BodyId trigger = 0;
    BodyId other = 0;
    uint64_t triggerOwner = 0;
    uint64_t otherOwner = 0;
    friend bool operator<(const TriggerPair& a, const TriggerPair& b) {
        if (a.trigger != b.trigger) return a.trigger < b.trigger;
        if (a.other != b.other) return a.other < b.other;
        if (a.triggerOwner != b.triggerOwner) return a.triggerOwner < b.triggerOwner;
        return a.otherOwner < b.otherOwner;
    }
    friend bool operator==(const TriggerPair&, const TriggerPair&) = default;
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

// Fresh narrow-phase test of one pair: do the two shapes actually touch right now? When `parts`
// is given it also lists which children touch (compound child indices, -1 for plain shapes), as
// (child of a, child of b).
struct TouchTest : btCollisionWorld::ContactResultCallback {
    TouchTest(const btCollisionObject* a, std::vector<std::pair<int, int>>* parts) : a(a), parts(parts) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        if (point.getDistance() > kTouchSlop) return 0;
        touching = true;
        if (parts) {
            bool aFirst = w0->getCollisionObject() == a;
            parts->push_back(aFirst ? std::pair{index0, index1} : std::pair{index1, index0});
        }
        return 0;
    }
    const btCollisionObject* a;
    std::vector<std::pair<int, int>>* parts;
    bool touching = false;
};

// Nearest solid surface in the way of a moving capsule. Surfaces it slides along or moves away
// from are not in the way.
bool ignored(const Body& body, const std::vector<BodyId>* ignore) {
    return ignore && std::find(ignore->begin(), ignore->end(), body.id) != ignore->end();
}

struct SweepTest : btCollisionWorld::ConvexResultCallback {
    SweepTest(const btCollisionObject* self, const btVector3& dir, const std::vector<BodyId>* ignore)
        : self(self), dir(dir), ignore(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == self) return false;
        const Body* body = bodyOf(other);
        return body && !body->trigger && !body->hollow() && !ignored(*body, ignore);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!finite(n) || n.length2() < 1e-8f) return m_closestHitFraction;
        n.normalize();
        if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        normal = n;
        point = r.m_hitPointLocal;  // Bullet puts the world point here
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }

    const btCollisionObject* self;
    btVector3 dir;
    const std::vector<BodyId>* ignore;
    const btCollisionObject* object = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int part = -1;
};

// How far a capsule must move to leave the solid scenery it overlaps. Dynamic bodies are left
// out: the step pushes them away from the capsule instead.
struct PenetrationTest : btCollisionWorld::ContactResultCallback {
    PenetrationTest(const btCollisionObject* self, const std::vector<BodyId>* ignore, float gap)
        : self(self), ignore(ignore), gap(gap) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == self) return false;
        const Body* body = bodyOf(other);
        return body && !body->trigger && !body->hollow() && body->kind != BodyKind::Dynamic && !ignored(*body, ignore);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar depth = -point.getDistance();
        if (!(depth > kPenetrationSlop)) return 0;
        depth += gap;
        // The normal points from the second object towards the first.
        btVector3 n = point.m_normalWorldOnB;
        if (!finite(n) || n.length2() < 1e-8f) return 0;
        n.normalize();
        if (w0->getCollisionObject() != self) n = -n;
        // Points of one contact share a normal: cover the deepest, not the sum.
        btScalar have = push.dot(n);
        if (have < depth) push += n * (depth - have);
        return 0;
    }

    const btCollisionObject* self;
    const std::vector<BodyId>* ignore;
    btScalar gap;  // how far clear of a surface it is pushed
    btVector3 push{0, 0, 0};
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
    std::vector<BodyId> dynamicIds;  // rigid bodies, in id order
    std::vector<MovedBody> moved;

    std::vector<TriggerPair> previousPairs;
    std::vector<TriggerPair> currentPairs;
    std::vector<TriggerPair> changedPairs;
    std::vector<std::pair<int, int>> touchedParts;
    std::vector<TriggerEvent> events;

    Impl() {
        world.setGravity(btVector3(0, kGravity, 0));
        // Scenery does not move by itself, so only moving bodies get their bounds refreshed each
        // step; setPose refreshes the bounds of whatever it moves.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& body : bodies)
            if (body && body->enabled) world.removeRigidBody(body->object.get());
    }

    Body* find(BodyId id) const {
        if (id == 0 || id > bodies.size()) return nullptr;
        return bodies[id - 1].get();
    }

    BodyId nextId() const { return BodyId(bodies.size() + 1); }
    bool idsLeft() const { return bodies.size() < std::numeric_limits<BodyId>::max(); }

    void addToWorld(Body& body) {
        CollisionFilter f = collisionFilterFor(body.kind, body.trigger);
        world.addRigidBody(body.object.get(), f.group, f.mask);
        switch (body.kind) {
            case BodyKind::Static:
                // Scenery sleeps so the step leaves its bounds alone.
                body.object->forceActivationState(ISLAND_SLEEPING);
                break;
            case BodyKind::Dynamic:
                body.object->forceActivationState(ACTIVE_TAG);
                body.object->activate(true);
                break;
            default:
                // Kinematic bodies must stay awake or Bullet stops reading their poses.
                body.object->forceActivationState(DISABLE_DEACTIVATION);
                break;
        }
        if (body.rigid) applyGravity(body);  // adding a body hands it the world's gravity
    }

    void removeFromWorld(Body& body) { world.removeRigidBody(body.object.get()); }

    // Cached pair data was made for the old shape.
    void forgetPairs(Body& body) {
        if (body.enabled && body.object->getBroadphaseHandle())
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body.object->getBroadphaseHandle(), &dispatcher);
    }

    void rebuildShape(Body& body, Vec3 scale) {
        if (body.rigid) {
            rebuildCompound(body);
            return;
        }
        auto shape = buildColliderShape(body.shapeDesc, scale);
        body.object->setCollisionShape(shape.get());
        forgetPairs(body);
        body.shape = std::move(shape);
        body.builtScale = absScale(scale);
    }

    // ---- rigid bodies ----

    // The compound of a rigid body's parts. Its origin is the centre of mass, so every part sits
    // at its collider's centre less the centre-of-mass offset, both scaled with the object.
    void rebuildCompound(Body& body) {
        Vec3 s = body.pose.scale;
        Vec3 com = scale(body.dynamics.centerOfMass, s);
        auto compound = std::make_unique<btCompoundShape>(false, int(std::max<size_t>(body.parts.size(), 1)));
        std::vector<std::unique_ptr<btCollisionShape>> children;
        children.reserve(body.parts.size() + 1);
        for (const Part& part : body.parts) {
            ShapeDesc local = part.shape;
            local.center = {};
            auto child = buildColliderShape(local, s);
            Vec3 offset = scale(part.shape.center, s) - com;
            if (!finite(offset)) offset = {};
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBullet(offset)), child.get());
            children.push_back(std::move(child));
        }
        if (body.parts.empty()) {
            // Bullet needs some shape; this one is never hit (see Body::hollow).
            children.push_back(std::make_unique<btSphereShape>(kMinColliderExtent));
            compound->addChildShape(btTransform::getIdentity(), children.back().get());
        }
        if (body.object) {
            body.object->setCollisionShape(compound.get());
            forgetPairs(body);
        }
        body.shape = std::move(compound);
        body.children = std::move(children);
        body.builtScale = absScale(s);
        if (body.object) applyMass(body);
    }

    void applyMass(Body& body) {
        btRigidBody& o = *body.object;
        int flags = o.getCollisionFlags();
        if (body.kind == BodyKind::Dynamic) {
            btVector3 inertia(0, 0, 0);
            body.shape->calculateLocalInertia(body.dynamics.mass, inertia);
            if (!finite(inertia)) inertia.setValue(1, 1, 1);
            o.setMassProps(body.dynamics.mass, inertia);
            flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Small, fast bodies are swept through the step so they do not tunnel through floors.
            btVector3 lo, hi;
            body.shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            btScalar smallest = std::min({half.x(), half.y(), half.z()});
            if (!body.trigger && std::isfinite(smallest) && smallest > 0) {
                o.setCcdMotionThreshold(smallest);
                o.setCcdSweptSphereRadius(smallest * 0.5f);
            } else {
                o.setCcdMotionThreshold(0);
            }
        } else {
            o.setMassProps(0, btVector3(0, 0, 0));
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
            o.setCcdMotionThreshold(0);
        }
        if (body.trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        else
            flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.updateInertiaTensor();
        o.setDamping(dampingOf(body.dynamics.drag), dampingOf(body.dynamics.angularDrag));
        applyGravity(body);
    }

    void applyGravity(Body& body) {
        btRigidBody& o = *body.object;
        bool falls = body.kind == BodyKind::Dynamic && body.dynamics.useGravity;
        if (falls)
            o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(falls ? btVector3(0, kGravity, 0) : btVector3(0, 0, 0));
    }

    void setRigidParts(Body& body, const std::vector<BodyPart>& parts) {
        body.parts.clear();
        body.layerBit = 0;
        for (const BodyPart& p : parts) {
            Part part{sanitizeShape(p.shape), layerBitOf(p.layer), p.owner};
            body.layerBit |= part.layerBit;
            body.parts.push_back(part);
        }
    }

    btTransform rigidTransform(const Body& body) const { return bodyTransform(body.pose, body.dynamics.centerOfMass); }

    // The object's pose from the body's transform (the centre of mass moves with the body).
    Pose objectPose(const Body& body) const {
        const btTransform& t = body.object->getWorldTransform();
        Pose p = body.pose;
        Quat rotation = fromBullet(t.getRotation()).normalized();
        Vec3 origin = fromBullet(t.getOrigin());
        Vec3 position = origin - rotation * scale(body.dynamics.centerOfMass, body.pose.scale);
        if (finite(position)) p.position = position;
        p.rotation = rotation;
        return sanitizePose(p, body.pose);
    }

    void wakeDynamicBodies() {
        for (BodyId id : dynamicIds)
            if (Body* b = find(id); b && b->enabled && b->kind == BodyKind::Dynamic) b->object->activate(true);
    }

    // ---- triggers ----

    bool touching(btCollisionObject* a, btCollisionObject* b, std::vector<std::pair<int, int>>* parts) {
        TouchTest test(a, parts);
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
            if (ba->hollow() || bb->hollow()) continue;
            // The broad phase only says the bounds overlap; check the shapes.
            if (!ba->rigid && !bb->rigid) {
                if (!touching(a, b, nullptr)) continue;
                if (ba->trigger) currentPairs.push_back({ba->id, bb->id, ba->owner, bb->owner});
                if (bb->trigger) currentPairs.push_back({bb->id, ba->id, bb->owner, ba->owner});
                continue;
            }
            // A rigid body reports each of its colliders that touches.
            touchedParts.clear();
            if (!touching(a, b, &touchedParts)) continue;
            for (auto [childA, childB] : touchedParts) {
                uint64_t ownerA = ba->ownerAt(childA), ownerB = bb->ownerAt(childB);
                if (ba->trigger) currentPairs.push_back({ba->id, bb->id, ownerA, ownerB});
                if (bb->trigger) currentPairs.push_back({bb->id, ba->id, ownerB, ownerA});
            }
        }
        std::sort(currentPairs.begin(), currentPairs.end());
        currentPairs.erase(std::unique(currentPairs.begin(), currentPairs.end()), currentPairs.end());
    }

    // Exits first, then enters, each in (trigger id, other id) order.
    void diffTriggerPairs() {
        events.clear();
        changedPairs.clear();
        std::set_difference(previousPairs.begin(), previousPairs.end(), currentPairs.begin(), currentPairs.end(),
                            std::back_inserter(changedPairs));
        for (const TriggerPair& p : changedPairs) events.push_back({p.triggerOwner, p.otherOwner, false});
        changedPairs.clear();
        std::set_difference(currentPairs.begin(), currentPairs.end(), previousPairs.begin(), previousPairs.end(),
                            std::back_inserter(changedPairs));
        for (const TriggerPair& p : changedPairs) events.push_back({p.triggerOwner, p.otherOwner, true});
        std::swap(previousPairs, currentPairs);
    }

    void collectMovedBodies() {
        moved.clear();
        for (BodyId id : dynamicIds) {
            Body* b = find(id);
            if (!b || !b->enabled || b->kind != BodyKind::Dynamic) continue;
            Pose now = objectPose(*b);
            if (now.position == b->pose.position && now.rotation == b->pose.rotation) continue;
            b->pose = now;
            moved.push_back({b->id, b->owner, now});
        }
    }

    // ---- characters ----

    btTransform placeAt(Vec3 centre) const { return btTransform(btQuaternion::getIdentity(), toBullet(centre)); }

    void placeCharacter(Body& body, Vec3 centre) {
        body.pose.position = centre;
        btTransform t = placeAt(centre);
        body.object->setWorldTransform(t);
        body.motion->setWorldTransform(t);
        if (body.enabled) world.updateSingleAabb(body.object.get());
    }

    // Pushes the capsule out of the solid scenery it overlaps, a few passes at most.
    // It comes out with the skin's gap, as a move would leave it.
    Vec3 recover(Body& body, Vec3 centre, float skin, const std::vector<BodyId>* ignore) {
        float reach = body.shapeDesc.radius;
        for (int pass = 0; pass < kRecoverPasses; ++pass) {
            body.object->setWorldTransform(placeAt(centre));
            PenetrationTest test(body.object.get(), ignore, pass == 0 ? skin : 0.0f);
            world.contactTest(body.object.get(), test);
            Vec3 push = fromBullet(test.push);
            if (!finite(push) || push.length() < kPenetrationSlop) break;
            centre += clampVec(push, reach);
        }
        return centre;
    }

    struct Sweep {
        bool hit = false;
        float distance = 0;  // along the motion, to the point of contact
        Vec3 normal{};
        Vec3 point{};
        const Body* other = nullptr;
        int part = -1;
    };

    // Casts the capsule along motion and one skin further, so surfaces the move would end up
    // closer to than the skin count as met.
    Sweep sweep(const Body& body, Vec3 from, Vec3 motion, float skin, const std::vector<BodyId>* ignore) const {
        Sweep out;
        float len = motion.length();
        if (!(len > kMinMove)) return out;
        Vec3 dir = motion / len;
        float reach = len + skin;
        SweepTest test(body.object.get(), toBullet(dir), ignore);
        auto* shape = static_cast<const btConvexShape*>(body.shape.get());
        world.convexSweepTest(shape, placeAt(from), placeAt(from + dir * reach), test);
        if (!test.hasHit() || !test.object) return out;
        out.hit = true;
        out.distance = float(test.m_closestHitFraction) * reach;
        out.normal = fromBullet(test.normal);
        out.point = fromBullet(test.point);
        out.other = bodyOf(test.object);
        out.part = test.part;
        return out;
    }

    // Where a sweep leaves the capsule: short of the hit by the skin, measured along the normal.
    static Vec3 advance(Vec3 from, Vec3 motion, float skin, const Sweep& s) {
        if (!s.hit) return from + motion;
        float len = motion.length();
        Vec3 dir = motion / len;
        float approach = std::max(0.2f, -dot(dir, s.normal));
        float travel = std::clamp(s.distance - skin / approach, 0.0f, len);
        return from + dir * travel;
    }

    static void record(std::vector<MoveHit>* hits, const Sweep& s) {
        if (!hits || !s.other) return;
        uint64_t owner = s.other->ownerAt(s.part);
        for (const MoveHit& h : *hits)
            if (h.owner == owner) return;
        hits->push_back({owner, s.point, s.normal});
    }

    // Walking into a ledge no higher than the step offset: up, across, and back down onto it.
    // Returns false (and leaves `centre` alone) when there is no ground to step onto.
    bool stepUp(const Body& body, Vec3& centre, Vec3 across, float stepHeight, float skin,
                std::vector<MoveHit>* hits, const std::vector<BodyId>* ignore) const {
        Vec3 up{0, stepHeight, 0};
        Sweep rise = sweep(body, centre, up, skin, ignore);
        Vec3 raised = advance(centre, up, skin, rise);
        float lifted = raised.y - centre.y;
        if (lifted < skin) return false;
        Sweep forward = sweep(body, raised, across, skin, ignore);
        Vec3 ahead = advance(raised, across, skin, forward);
        Vec3 progress = ahead - raised;
        if (dot(progress, across) < 0.25f * dot(across, across)) return false;
        Vec3 down{0, -(lifted + skin), 0};
        Sweep land = sweep(body, ahead, down, skin, ignore);
        // Something to stand on (flat ground, or the ledge's edge while getting over it) no
        // higher than the step offset above the capsule's bottom.
        float bottom = centre.y - std::max(body.shapeDesc.height * 0.5f, body.shapeDesc.radius);
        if (!land.hit || land.normal.y <= 0.05f || land.point.y > bottom + stepHeight + skin) return false;
        centre = advance(ahead, down, skin, land);
        record(hits, land);
        return true;
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::addBody(const BodyDesc& desc, const Pose& pose) {
    Impl& m = *impl_;
    if (!m.idsLeft()) return 0;  // id space used up

    auto body = std::make_unique<Body>();
    body->id = m.nextId();
    body->kind = desc.kind == BodyKind::Kinematic ? BodyKind::Kinematic : BodyKind::Static;
    body->trigger = desc.isTrigger;
    body->layerBit = layerBitOf(desc.layer);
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

BodyId PhysicsWorld::addRigidBody(const RigidBodyDesc& desc, const Pose& pose) {
    Impl& m = *impl_;
    if (!m.idsLeft()) return 0;

    auto body = std::make_unique<Body>();
    body->id = m.nextId();
    body->rigid = true;
    body->dynamics = sanitizeDynamics(desc.dynamics);
    body->kind = body->dynamics.kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    body->trigger = desc.isTrigger;
    body->owner = desc.owner;
    body->pose = sanitizePose(pose, Pose{});
    m.setRigidParts(*body, desc.parts);
    m.rebuildCompound(*body);

    btTransform transform = m.rigidTransform(*body);
    body->motion = std::make_unique<btDefaultMotionState>(transform);
    btRigidBody::btRigidBodyConstructionInfo info(0, body->motion.get(), body->shape.get());
    info.m_startWorldTransform = transform;
    body->object = std::make_unique<btRigidBody>(info);
    body->object->setUserPointer(body.get());
    m.applyMass(*body);

    m.addToWorld(*body);
    BodyId id = body->id;
    m.dynamicIds.push_back(id);
    m.bodies.push_back(std::move(body));
    ++m.liveCount;
    return id;
}

BodyId PhysicsWorld::addCharacter(const CharacterDesc& desc, Vec3 centre) {
    Impl& m = *impl_;
    if (!m.idsLeft()) return 0;

    auto body = std::make_unique<Body>();
    body->id = m.nextId();
    body->kind = BodyKind::Character;
    body->layerBit = layerBitOf(desc.layer);
    body->owner = desc.owner;
    body->shapeDesc = characterShape(desc.radius, desc.height);
    Pose place;
    place.position = centre;
    body->pose = sanitizePose(place, Pose{});
    body->pose.rotation = {};
    body->pose.scale = {1, 1, 1};
    body->shape = buildColliderShape(body->shapeDesc, body->pose.scale);
    body->builtScale = {1, 1, 1};

    btTransform transform = m.placeAt(body->pose.position);
    body->motion = std::make_unique<btDefaultMotionState>(transform);
    btRigidBody::btRigidBodyConstructionInfo info(0, body->motion.get(), body->shape.get());
    info.m_startWorldTransform = transform;
    body->object = std::make_unique<btRigidBody>(info);
    int flags = body->object->getCollisionFlags();
    body->object->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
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
    bool solid = body->enabled && !body->trigger;
    if (body->enabled) m.removeFromWorld(*body);
    if (body->rigid) m.dynamicIds.erase(std::remove(m.dynamicIds.begin(), m.dynamicIds.end(), id), m.dynamicIds.end());
    m.bodies[id - 1].reset();
    --m.liveCount;
    // Whatever rested on it must notice it is gone.
    if (solid) m.wakeDynamicBodies();
}

void PhysicsWorld::setPose(BodyId id, const Pose& pose) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body) return;
    if (body->kind == BodyKind::Character) {
        Pose place = body->pose;
        place.position = pose.position;
        m.placeCharacter(*body, sanitizePose(place, body->pose).position);
        return;
    }
    body->pose = sanitizePose(pose, body->pose);
    if (!(absScale(body->pose.scale) == body->builtScale)) m.rebuildShape(*body, body->pose.scale);

    if (body->rigid) {
        btTransform transform = m.rigidTransform(*body);
        if (body->kind == BodyKind::Dynamic) {
            // A teleport: the body keeps its velocity.
            body->object->setCenterOfMassTransform(transform);
            body->object->activate(true);
        } else {
            body->object->setWorldTransform(transform);
        }
        body->motion->setWorldTransform(transform);
    } else {
        btTransform transform = bodyTransform(body->pose, body->shapeDesc.center);
        body->object->setWorldTransform(transform);
        if (body->motion) body->motion->setWorldTransform(transform);
    }
    // Rays right after a move must see the new place, and sleeping scenery is skipped by the step.
    if (body->enabled) m.world.updateSingleAabb(body->object.get());
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body || body->enabled == enabled) return;
    body->enabled = enabled;
    if (enabled) {
        m.addToWorld(*body);
    } else {
        m.removeFromWorld(*body);
        if (!body->trigger) m.wakeDynamicBodies();
    }
}

size_t PhysicsWorld::bodyCount() const { return impl_->liveCount; }

void PhysicsWorld::setParts(BodyId id, const std::vector<BodyPart>& parts, bool isTrigger) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body || !body->rigid) return;
    // Filters and mass change with the parts: take the body out while it is rebuilt.
    if (body->enabled) m.removeFromWorld(*body);
    body->trigger = isTrigger;
    m.setRigidParts(*body, parts);
    m.rebuildCompound(*body);
    btTransform transform = m.rigidTransform(*body);
    body->object->setCenterOfMassTransform(transform);
    body->motion->setWorldTransform(transform);
    if (body->enabled) m.addToWorld(*body);
}

void PhysicsWorld::setDynamics(BodyId id, const Dynamics& dynamics) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body || !body->rigid) return;
    Dynamics d = sanitizeDynamics(dynamics);
    if (d == body->dynamics) return;
    if (body->kind == BodyKind::Dynamic) body->pose = m.objectPose(*body);  // keep its place
    bool wasDynamic = body->kind == BodyKind::Dynamic;
    if (body->enabled) m.removeFromWorld(*body);
    bool comMoved = !(d.centerOfMass == body->dynamics.centerOfMass);
    body->dynamics = d;
    body->kind = d.kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    if (comMoved) {
        m.rebuildCompound(*body);
    } else {
        m.applyMass(*body);
    }
    btTransform transform = m.rigidTransform(*body);
    body->object->setCenterOfMassTransform(transform);
    body->motion->setWorldTransform(transform);
    if (wasDynamic && body->kind == BodyKind::Kinematic) {
        // Stops at once, where it is.
        body->object->setLinearVelocity(btVector3(0, 0, 0));
        body->object->setAngularVelocity(btVector3(0, 0, 0));
    }
    body->object->clearForces();
    if (body->enabled) m.addToWorld(*body);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    const Body* body = impl_->find(id);
    if (!body || !body->rigid) return {};
    return fromBullet(body->object->getLinearVelocity());
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
    Body* body = impl_->find(id);
    if (!body || body->kind != BodyKind::Dynamic || !finite(v)) return;
    body->object->setLinearVelocity(toBullet(clampVec(v, kMaxSpeed)));
    body->object->activate(true);
}

void PhysicsWorld::addForce(BodyId id, Vec3 force) {
    Body* body = impl_->find(id);
    if (!body || body->kind != BodyKind::Dynamic || !finite(force)) return;
    body->object->applyCentralForce(toBullet(clampVec(force, kMaxSpeed * kMaxMass)));
    body->object->activate(true);
}

std::optional<Pose> PhysicsWorld::pose(BodyId id) const {
    const Body* body = impl_->find(id);
    if (!body) return std::nullopt;
    return body->pose;
}

std::optional<BodyKind> PhysicsWorld::kind(BodyId id) const {
    const Body* body = impl_->find(id);
    if (!body) return std::nullopt;
    return body->kind;
}

const std::vector<MovedBody>& PhysicsWorld::movedBodies() const { return impl_->moved; }

void PhysicsWorld::setCharacterSize(BodyId id, float radius, float height) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body || body->kind != BodyKind::Character) return;
    ShapeDesc d = characterShape(radius, height);
    if (d.radius == body->shapeDesc.radius && d.height == body->shapeDesc.height) return;
    body->shapeDesc = d;
    m.rebuildShape(*body, {1, 1, 1});
    if (body->enabled) m.world.updateSingleAabb(body->object.get());
}

MoveResult PhysicsWorld::moveCharacter(BodyId id, Vec3 delta, const MoveSettings& settings,
                                       std::vector<MoveHit>* hits, const std::vector<BodyId>* ignore) {
    Impl& m = *impl_;
    if (hits) hits->clear();
    MoveResult result;
    Body* body = m.find(id);
    if (!body || body->kind != BodyKind::Character) return result;
    result.centre = body->pose.position;
    if (!body->enabled) return result;

    float radius = body->shapeDesc.radius;
    float skin = std::clamp(finiteOr(settings.skinWidth, 0.02f), 1e-3f, std::max(1e-3f, radius * 0.25f));
    float slope = std::clamp(finiteOr(settings.slopeLimit, 45.0f), 0.0f, 90.0f);
    float groundCos = std::cos(slope * kDeg2Rad);
    float stepHeight = std::clamp(finiteOr(settings.stepOffset, 0.0f), 0.0f, body->shapeDesc.height);
    Vec3 remaining = finite(delta) ? clampVec(delta, kMaxMove) : Vec3{};

    Vec3 centre = m.recover(*body, body->pose.position, skin, ignore);
    bool grounded = false, touched = false, stepped = false;
    Vec3 firstNormal{};
    bool haveFirst = false;
    int steepHits = 0;
    for (int slide = 0; slide < kMaxSlides; ++slide) {
        float len = remaining.length();
        if (!(len > kMinMove)) break;
        Impl::Sweep s = m.sweep(*body, centre, remaining, skin, ignore);
        Vec3 reached = Impl::advance(centre, remaining, skin, s);
        if (!s.hit) {
            centre = reached;
            break;
        }
        touched = true;
        Impl::record(hits, s);
        if (s.normal.y > groundCos) grounded = true;
        Vec3 dir = remaining / len;
        Vec3 rest = dir * (len - dot(reached - centre, dir));
        centre = reached;

        // A wall or steep face met walking along: try to step up onto it.
        Vec3 across{rest.x, 0, rest.z};
        bool steep = s.normal.y <= groundCos;
        if (steep && !stepped && stepHeight > skin && (body->grounded || grounded || delta.y < 0) &&
            across.length() > kMinMove && std::fabs(s.normal.y) < 0.7f) {
            Vec3 stepCentre = centre;
            if (m.stepUp(*body, stepCentre, across, stepHeight, skin, hits, ignore)) {
                centre = stepCentre;
                stepped = true;
                grounded = true;
                remaining = {0, std::min(rest.y, 0.0f), 0};
                continue;
            }
        }

        // Slide along the surface. A face too steep to walk on acts as an upright wall for the
        // sideways part of the move, so walking into it does not climb it; the falling part goes
        // on straight down, so leaning on an edge does not push the capsule back. Met again in
        // the same move, a steep face is slid down.
        Vec3 n = s.normal;
        if (steep && n.y > 0 && rest.y <= 0) {
            Vec3 flat{n.x, 0, n.z};
            if (flat.length() > 1e-4f) {
                flat = flat.normalized();
                Vec3 side{rest.x, 0, rest.z};
                Vec3 fall{0, rest.y, 0};
                side = side - flat * std::min(0.0f, dot(side, flat));
                if (steepHits > 0) fall = fall - n * dot(fall, n);
                rest = side + fall;
            } else {
                rest = rest - n * dot(rest, n);
            }
            ++steepHits;
        } else {
            rest = rest - n * dot(rest, n);
        }
        // In a corner between two faces, keep to the crease between them.
        if (haveFirst && dot(rest, firstNormal) < 0) {
            Vec3 crease = cross(firstNormal, n);
            float cl = crease.length();
            rest = cl > 1e-4f ? crease * (dot(rest, crease) / (cl * cl)) : Vec3{};
        }
        if (!haveFirst) {
            firstNormal = n;
            haveFirst = true;
        }
        remaining = rest;
    }

    Pose place = body->pose;
    place.position = centre;
    m.placeCharacter(*body, sanitizePose(place, body->pose).position);
    body->grounded = grounded;
    result.centre = body->pose.position;
    result.grounded = grounded;
    result.touched = touched;
    return result;
}

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    if (std::isfinite(dt) && dt >= kMinStep)
        m.world.stepSimulation(dt, 0);  // exactly one step of dt; the game runs the fixed clock
    else
        m.world.performDiscreteCollisionDetection();
    m.collectMovedBodies();
    m.gatherTriggerPairs();
    m.diffTriggerPairs();
}

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return impl_->events; }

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
