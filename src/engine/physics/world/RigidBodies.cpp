// Rigid bodies: the colliders of one object as one compound body that moves under gravity and
// forces (or only where the game puts it, when kinematic).
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "engine/physics/world/PhysicsWorld.hpp"
#include "engine/physics/world/WorldInternals.hpp"

namespace swim::engine {

namespace detail {

Dynamics sanitizeDynamics(const Dynamics& in) {
    Dynamics out = in;
    // Finiteness is tested first because std::clamp would let a NaN through. A mass that is zero,
    // negative or not finite becomes 1, while such a drag becomes 0.
    out.mass = std::isfinite(in.mass) && in.mass > 0 ? std::clamp(in.mass, kMinMass, kMaxMass) : 1.0f;
    out.drag = std::isfinite(in.drag) && in.drag > 0 ? std::min(in.drag, kMaxDrag) : 0.0f;
    out.angularDrag = std::isfinite(in.angularDrag) && in.angularDrag > 0 ? std::min(in.angularDrag, kMaxDrag) : 0.0f;
    out.centerOfMass = {std::clamp(finiteOr(in.centerOfMass.x, 0), -kMaxColliderExtent, kMaxColliderExtent),
                        std::clamp(finiteOr(in.centerOfMass.y, 0), -kMaxColliderExtent, kMaxColliderExtent),
                        std::clamp(finiteOr(in.centerOfMass.z, 0), -kMaxColliderExtent, kMaxColliderExtent)};
    return out;
}

}  // namespace detail

using namespace detail;

namespace {
// Speed falls to e^-drag of itself per second; Bullet takes the fraction lost per second.
float dampingOf(float drag) { return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f); }
}  // namespace

// The compound of a rigid body's parts. Its origin is the centre of mass, so every part sits at
// its collider's centre less the centre-of-mass offset, both scaled with the object.
void PhysicsWorld::Impl::rebuildCompound(Body& body) {
    Vec3 s = body.pose.scale;
    Vec3 com = scale(body.dynamics.centerOfMass, s);
    auto compound = std::make_unique<btCompoundShape>(false, int(std::max<size_t>(body.parts.size(), 1)));
    std::vector<std::unique_ptr<btCollisionShape>> children;
    children.reserve(body.parts.size() + 1);
    for (const Part& part : body.parts) {
        ShapeDesc local = part.shape;
        // The centre goes into the child's transform instead; left in the shape it would count
        // twice.
        local.center = {};
        auto child = buildColliderShape(local, part.placed ? part.scale : s);
        // A placed part's offset is used as it stands, while another part's centre is scaled with
        // the object. With scale 2, centre of mass (0,1,0) and part centre (0,1.5,0), the child
        // sits at (0,3,0) - (0,2,0) = (0,1,0).
        Vec3 offset = (part.placed ? part.offset : scale(part.shape.center, s)) - com;
        if (!finite(offset)) offset = {};
        compound->addChildShape(btTransform(toBullet(part.rotation), toBullet(offset)), child.get());
        children.push_back(std::move(child));
    }
    if (body.parts.empty()) {
        // Bullet needs some shape; this one is never hit (see Body::hollow).
        children.push_back(std::make_unique<btSphereShape>(kMinColliderExtent));
        compound->addChildShape(btTransform::getIdentity(), children.back().get());
    }
    // The object holds a raw pointer to its shape, so it must be switched to the new compound
    // before the old one is released below. While addRigidBody is still building the body there is
    // no object yet, and it calls applyMass itself later.
    if (body.object) {
        body.object->setCollisionShape(compound.get());
        forgetPairs(body);
    }
    // The old compound goes before the old children, since it points at them without owning them.
    body.shape = std::move(compound);
    body.children = std::move(children);
    body.builtScale = absScale(s);
    if (body.object) applyMass(body);
}

// Brings the Bullet object in line with the body's kind, dynamics and trigger state. Inertia and
// bounds come from body.shape, so the shape must be built first.
void PhysicsWorld::Impl::applyMass(Body& body) {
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
        // The sweep starts once a step's motion exceeds the smallest half extent: half extents 1,
        // 0.5 and 2 give a threshold of 0.5 and a swept sphere of radius 0.25. A threshold of 0
        // switches the sweep off.
        btScalar smallest = std::min({half.x(), half.y(), half.z()});
        if (!body.trigger && std::isfinite(smallest) && smallest > 0) {
            o.setCcdMotionThreshold(smallest);
            o.setCcdSweptSphereRadius(smallest * 0.5f);
        } else {
            o.setCcdMotionThreshold(0);
        }
    } else {
        // Zero mass makes Bullet mark the object static; setCollisionFlags below overrides that,
        // so the body ends up kinematic.
        o.setMassProps(0, btVector3(0, 0, 0));
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setCcdMotionThreshold(0);
    }
    if (body.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // The world-space inertia tensor depends on the rotation too, so it is recomputed after
    // setMassProps has changed the local one.
    o.updateInertiaTensor();
    // A drag of 1 gives a damping of 1 - e^-1 = 0.632, which leaves 0.368 of the speed after one
    // second.
    o.setDamping(dampingOf(body.dynamics.drag), dampingOf(body.dynamics.angularDrag));
    applyGravity(body);
}

void PhysicsWorld::Impl::applyGravity(Body& body) {
    btRigidBody& o = *body.object;
    // Bullet gives a dynamic body the world's gravity when it is added to the world, unless the
    // flag below is set; a zero gravity alone would be overwritten then.
    bool falls = body.kind == BodyKind::Dynamic && body.dynamics.useGravity;
    if (falls)
        o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    o.setGravity(falls ? btVector3(0, kGravity, 0) : btVector3(0, 0, 0));
}

// Replaces only the part list and the combined layer mask: bits 2 and 8 give 10, no parts give 0.
// rebuildCompound must follow, or the shape still has the old parts.
void PhysicsWorld::Impl::setRigidParts(Body& body, const std::vector<BodyPart>& parts) {
    body.parts.clear();
    body.layerBit = 0;
    for (const BodyPart& p : parts) {
        Part part{sanitizeShape(p.shape), layerBitOf(p.layer), p.owner};
        if (p.placed) {
            // Placement from the scene layer, made usable like any pose.
            Pose place = sanitizePose({p.offset, p.rotation, p.scale}, Pose{});
            part.placed = true;
            part.offset = place.position;
            part.rotation = place.rotation;
            part.scale = place.scale;
        }
        body.layerBit |= part.layerBit;
        body.parts.push_back(part);
    }
}

// The object's pose from the body's transform (the centre of mass moves with the body).
Pose PhysicsWorld::Impl::objectPose(const Body& body) const {
    const btTransform& t = body.object->getWorldTransform();
    Pose p = body.pose;
    Quat rotation = fromBullet(t.getRotation()).normalized();
    Vec3 origin = fromBullet(t.getOrigin());
    // Undoes the shift to the centre of mass. With offset (0,1,0), scale 1 and a quarter turn
    // about z, the rotated offset is (-1,0,0), so a body at the origin has its object at (1,0,0).
    Vec3 position = origin - rotation * scale(body.dynamics.centerOfMass, body.pose.scale);
    if (finite(position)) p.position = position;
    p.rotation = rotation;
    return sanitizePose(p, body.pose);
}

void PhysicsWorld::Impl::wakeDynamicBodies() {
    // addRigidBody lists kinematic bodies here too, and setDynamics can change a body's kind
    // later, so the kind is checked on every pass.
    for (BodyId id : dynamicIds)
        if (Body* b = find(id); b && b->enabled && b->kind == BodyKind::Dynamic) b->object->activate(true);
}

void PhysicsWorld::Impl::collectMovedBodies() {
    moved.clear();
    for (BodyId id : dynamicIds) {
        Body* b = find(id);
        if (!b || !b->enabled || b->kind != BodyKind::Dynamic) continue;
        Pose now = objectPose(*b);
        // The comparison is exact, so a body whose transform did not change is not reported.
        // Storing the new pose makes the next call compare against this one.
        if (now.position == b->pose.position && now.rotation == b->pose.rotation) continue;
        b->pose = now;
        moved.push_back({b->id, b->owner, now});
    }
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
    // The Body lives on the heap, so this pointer stays valid when the unique_ptr moves into
    // bodies.
    body->object->setUserPointer(body.get());
    m.applyMass(*body);

    m.addToWorld(*body);
    BodyId id = body->id;
    m.dynamicIds.push_back(id);
    m.bodies.push_back(std::move(body));
    ++m.liveCount;
    return id;
}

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
    // Bullet takes a kinematic body's place from its motion state at each step, so moving only the
    // object would let it snap back.
    body->motion->setWorldTransform(transform);
    if (body->enabled) m.addToWorld(*body);
}

void PhysicsWorld::setDynamics(BodyId id, const Dynamics& dynamics) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body || !body->rigid) return;
    Dynamics d = sanitizeDynamics(dynamics);
    if (d == body->dynamics) return;
    // Must run before the dynamics are replaced, since objectPose subtracts the old centre of
    // mass.
    if (body->kind == BodyKind::Dynamic) body->pose = m.objectPose(*body);  // keep its place
    bool wasDynamic = body->kind == BodyKind::Dynamic;
    if (body->enabled) m.removeFromWorld(*body);
    bool comMoved = !(d.centerOfMass == body->dynamics.centerOfMass);
    body->dynamics = d;
    body->kind = d.kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    // rebuildCompound ends in applyMass, so either branch applies the new mass, drag and gravity
    // once.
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
    // A sleeping body is not integrated, so without this the new speed would have no effect until
    // something else woke it.
    body->object->activate(true);
}

void PhysicsWorld::addForce(BodyId id, Vec3 force) {
    Body* body = impl_->find(id);
    if (!body || body->kind != BodyKind::Dynamic || !finite(force)) return;
    // Acts at the centre of mass, so it adds no spin, and sums with other forces until the step.
    // The ceiling is the force that brings a body of kMaxMass to kMaxSpeed in one second.
    body->object->applyCentralForce(toBullet(clampVec(force, kMaxSpeed * kMaxMass)));
    body->object->activate(true);
}

const std::vector<MovedBody>& PhysicsWorld::movedBodies() const { return impl_->moved; }

}  // namespace swim::engine
