// Character controllers: upright capsules that the game moves by sweeping them through the
// world, sliding along walls, stepping up ledges and coming to rest on ground.
#include "engine/physics/world/PhysicsWorld.hpp"
#include "engine/physics/world/WorldInternals.hpp"

namespace swim::engine {

namespace detail {

ShapeDesc characterShape(float radius, float height) {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.radius = radius;
    d.height = height;
    d.direction = 1;
    return sanitizeShape(d);
}

}  // namespace detail

using namespace detail;

namespace {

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

void PhysicsWorld::Impl::placeCharacter(Body& body, Vec3 centre) {
    changedSinceStep = true;
    body.pose.position = centre;
    btTransform t = placeAt(centre);
    body.object->setWorldTransform(t);
    body.motion->setWorldTransform(t);
    if (body.enabled) updateBounds(body);
}

// Pushes the capsule out of the solid scenery it overlaps, a few passes at most.
// It comes out with the skin's gap, as a move would leave it.
Vec3 PhysicsWorld::Impl::recover(Body& body, Vec3 centre, float skin, const std::vector<BodyId>* ignore) {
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

// Casts the capsule along motion and one skin further, so surfaces the move would end up
// closer to than the skin count as met.
Sweep PhysicsWorld::Impl::sweep(const Body& body, Vec3 from, Vec3 motion, float skin, const std::vector<BodyId>* ignore) const {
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
Vec3 PhysicsWorld::Impl::advance(Vec3 from, Vec3 motion, float skin, const Sweep& s) {
    if (!s.hit) return from + motion;
    float len = motion.length();
    Vec3 dir = motion / len;
    float approach = std::max(0.2f, -dot(dir, s.normal));
    float travel = std::clamp(s.distance - skin / approach, 0.0f, len);
    return from + dir * travel;
}

void PhysicsWorld::Impl::record(std::vector<MoveHit>* hits, const Sweep& s) {
    if (!hits || !s.other) return;
    uint64_t owner = s.other->ownerAt(s.part);
    for (const MoveHit& h : *hits)
        if (h.owner == owner) return;
    hits->push_back({owner, s.point, s.normal});
}

// Walking into a ledge no higher than the step offset: up, across, and back down onto it.
// Returns false (and leaves `centre` alone) when there is no ground to step onto.
bool PhysicsWorld::Impl::stepUp(const Body& body, Vec3& centre, Vec3 across, float stepHeight, float skin,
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

void PhysicsWorld::setCharacterSize(BodyId id, float radius, float height) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body || body->kind != BodyKind::Character) return;
    ShapeDesc d = characterShape(radius, height);
    if (d.radius == body->shapeDesc.radius && d.height == body->shapeDesc.height) return;
    body->shapeDesc = d;
    m.rebuildShape(*body, {1, 1, 1});
    if (body->enabled) m.updateBounds(*body);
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
        Sweep s = m.sweep(*body, centre, remaining, skin, ignore);
        Vec3 reached = m.advance(centre, remaining, skin, s);
        if (!s.hit) {
            centre = reached;
            break;
        }
        touched = true;
        m.record(hits, s);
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

}  // namespace swim::engine
