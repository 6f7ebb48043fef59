// The physics world: bodies joining, leaving and moving, and the fixed step. Rigid bodies,
// character moves, trigger overlaps and ray casts each live in a file of their own.
#include "engine/physics/world/PhysicsWorld.hpp"

#include "engine/physics/world/CollisionFilter.hpp"
#include "engine/physics/world/WorldInternals.hpp"

namespace swim::engine {

using namespace detail;

PhysicsWorld::Impl::Impl() {
    world.setGravity(btVector3(0, kGravity, 0));
    // Scenery does not move by itself, so only moving bodies get their bounds refreshed each
    // step; setPose refreshes the bounds of whatever it moves.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& body : bodies)
        if (body && body->enabled) world.removeRigidBody(body->object.get());
}

namespace {

// What can meet a kinematic collider in Bullet's world: a dynamic body's contacts, a character's
// sweeps and a trigger's overlaps. Scenery and other kinematic bodies never pair with it.
bool reaches(const Body& body) {
    return body.kind == BodyKind::Dynamic || body.kind == BodyKind::Character || body.trigger;
}
bool parkable(const Body& body) { return body.kind == BodyKind::Kinematic && !body.rigid && !body.trigger; }

}  // namespace

void PhysicsWorld::Impl::addToWorld(Body& body) {
    if (reaches(body) && reachersInWorld++ == 0) unparkKinematicColliders();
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
    body.parked = parkable(body) && reachersInWorld == 0;
    if (body.parked) parkedBoundsMoved(body);
    if (body.kind != BodyKind::Static && !body.parked) ++movableInWorld;
    if (body.kind == BodyKind::Dynamic) ++dynamicInWorld;
    changedSinceStep = true;
    raysJoin(body);
}

void PhysicsWorld::Impl::removeFromWorld(Body& body) {
    world.removeRigidBody(body.object.get());
    if (body.kind != BodyKind::Static && !body.parked) --movableInWorld;
    if (body.kind == BodyKind::Dynamic) --dynamicInWorld;
    body.parked = false;
    changedSinceStep = true;
    raysLeave(body);
    if (reaches(body) && --reachersInWorld == 0) parkKinematicColliders();
}

void PhysicsWorld::Impl::parkKinematicColliders() {
    for (auto& owned : bodies)
        if (Body* b = owned.get(); b && b->enabled && parkable(*b) && !b->parked) {
            b->parked = true;
            parkedBoundsMoved(*b);
            --movableInWorld;
        }
}

void PhysicsWorld::Impl::unparkKinematicColliders() {
    for (auto& owned : bodies)
        if (Body* b = owned.get(); b && b->parked) {
            b->parked = false;
            ++movableInWorld;
            // Its entry in the broad phase where it is now, and no speed from the moves it made
            // while no step ran.
            world.updateSingleAabb(b->object.get());
            b->object->setInterpolationWorldTransform(b->object->getWorldTransform());
        }
}

// The bounds Bullet's broad phase would give it: its shape's box, widened by the contact
// threshold.
void PhysicsWorld::Impl::parkedBoundsMoved(Body& body) {
    body.object->getCollisionShape()->getAabb(body.object->getWorldTransform(), body.parkedMin, body.parkedMax);
    btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    body.parkedMin -= threshold;
    body.parkedMax += threshold;
}

void PhysicsWorld::Impl::forgetPairs(Body& body) {
    if (body.enabled && body.object->getBroadphaseHandle())
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body.object->getBroadphaseHandle(), &dispatcher);
}

void PhysicsWorld::Impl::rebuildShape(Body& body, Vec3 scale) {
    changedSinceStep = true;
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

void PhysicsWorld::removeBody(BodyId id) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body) return;
    bool solid = body->enabled && !body->trigger;
    if (body->enabled) m.removeFromWorld(*body);
    if (body->rigid) {
        m.dynamicIds.erase(std::remove(m.dynamicIds.begin(), m.dynamicIds.end(), id), m.dynamicIds.end());
        m.liftWheelsOf(id);
    }
    m.bodies[id - 1].reset();
    --m.liveCount;
    // Whatever rested on it must notice it is gone.
    if (solid) m.wakeDynamicBodies();
}

void PhysicsWorld::setPose(BodyId id, const Pose& pose) {
    Impl& m = *impl_;
    Body* body = m.find(id);
    if (!body) return;
    m.changedSinceStep = true;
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
    if (body->enabled) {
        m.updateBounds(*body);
        if (body->kind == BodyKind::Static) m.raysSceneryMoved(*body);
    }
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
        if (body->rigid) m.liftWheelsOf(id);
    }
}

Vec3 PhysicsWorld::velocityBeforeStep(BodyId id) const {
    const Body* body = impl_->find(id);
    return body && body->kind == BodyKind::Dynamic ? body->velocityBefore : Vec3{};
}

size_t PhysicsWorld::bodyCount() const { return impl_->liveCount; }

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

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    ++m.stepCount;
    // A step with nothing to move changes nothing and has nothing new to report: scenery alone
    // (pairs of static bodies are never tested) with no overlap or touch left to end, or no
    // dynamic body and nothing moved, joined or left since the step before last (the overlaps
    // are those of the last step, kinematic bodies are at rest, and touches need a dynamic body).
    bool sceneryAlone = m.movableInWorld == 0 && m.previousPairs.empty() && m.previousContacts.empty();
    bool nothingMoved =
        m.dynamicInWorld == 0 && !m.changedSinceStep && !m.settling && m.previousContacts.empty();
    if (sceneryAlone || nothingMoved) {
        m.moved.clear();
        m.events.clear();
        m.contactEvents.clear();
        m.raysAfterStep();
        return;
    }
    if (std::isfinite(dt) && dt >= kMinStep) {
        for (BodyId id : m.dynamicIds)
            if (Body* b = m.find(id)) b->velocityBefore = fromBullet(b->object->getLinearVelocity());
        if (m.wheelsLive) m.driveWheels(dt);
        m.world.stepSimulation(dt, 0);  // exactly one step of dt; the game runs the fixed clock
    } else {
        m.world.performDiscreteCollisionDetection();
    }
    m.raysBodiesStepped();
    m.collectMovedBodies();
    m.gatherTriggerPairs();
    m.diffTriggerPairs();
    m.gatherContacts();
    m.diffContacts();
    m.raysAfterStep();
    m.settling = m.changedSinceStep;
    m.changedSinceStep = false;
}

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return impl_->events; }

}  // namespace swim::engine
