/*
 * Ties a scene's colliders, rigid bodies and character controllers to bodies in a PhysicsWorld,
 * which exists from sceneLoaded to sceneUnloading. Components report going on and off through
 * colliderChanged, which keeps three tables by owner key; refreshObject then decides whether a
 * collider has a body of its own or is part of a rigid body. Moved objects are just marked dirty,
 * and syncTransforms sends their poses before a step, a ray cast or a controller move. After the
 * step, rigid body poses are written back to their objects and trigger events go to the
 * components.
 */
#include "engine/physics/PhysicsScene.hpp"

#include <cmath>

#include "engine/physics/ControllerAccess.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim {

// ---- the collider components ----

namespace {
engine::PhysicsService* service() {
    return engine::Runtime::exists() ? engine::Runtime::current().physics() : nullptr;
}
template <class T>
void describeCollider(ClassBuilder<T>& c) {
    c.field("center", &T::center);
    c.field("isTrigger", &T::isTrigger);
    c.field("layer", &T::layer);
}
}  // namespace

void Collider::onEnabled() {
    if (auto* s = service()) s->colliderChanged(*this, true);
}
void Collider::onDisabled() {
    if (auto* s = service()) s->colliderChanged(*this, false);
}
Collider::~Collider() = default;

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    describeCollider(c);
    c.field("size", &BoxCollider::size);
}
SWIM_COMPONENT(BoxCollider);

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    describeCollider(c);
    c.field("radius", &SphereCollider::radius);
}
SWIM_COMPONENT(SphereCollider);

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    describeCollider(c);
    c.field("radius", &CapsuleCollider::radius);
    c.field("height", &CapsuleCollider::height);
    c.field("direction", &CapsuleCollider::direction);
}
SWIM_COMPONENT(CapsuleCollider);

void PhysicsBody::describe(ClassBuilder<PhysicsBody>& c) { c.field("kinematic", &PhysicsBody::kinematic); }
SWIM_COMPONENT(PhysicsBody);

bool physics::raycast(const Ray& ray, RayHit& hit, float maxDistance, unsigned layerMask) {
    auto* s = service();
    return s && s->raycast(ray, hit, maxDistance, layerMask);
}

}  // namespace swim

namespace swim::engine {

namespace {
// Sizes stay unscaled here, since poseOf passes the object's world scale along. A collider of
// another type keeps ShapeDesc's default kind.
ShapeDesc shapeOf(const Collider& c) {
    ShapeDesc d;
    d.center = c.center;
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        d.kind = ShapeKind::Box;
        d.size = b->size;
    } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        d.kind = ShapeKind::Sphere;
        d.radius = s->radius;
    } else if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
        d.kind = ShapeKind::Capsule;
        d.radius = k->radius;
        d.height = k->height;
        d.direction = k->direction;
    }
    return d;
}

// A layer outside 0 to 31 becomes 0: 40 and -1 both do.
uint32_t layerOf(const Collider& c) { return static_cast<uint32_t>(c.layer < 0 || c.layer > 31 ? 0 : c.layer); }

Pose poseOf(const SceneObject& o) {
    const Transform& t = o.transform();
    return {t.position(), t.rotation(), t.worldScale()};
}

// refreshSettings compares this snapshot with the one last applied, so a field left out here could
// change without reaching the body.
Dynamics dynamicsOf(const RigidBody& rb) {
    Dynamics d;
    d.mass = rb.mass;
    d.kinematic = rb.isKinematic;
    d.useGravity = rb.useGravity;
    d.drag = rb.drag;
    d.angularDrag = rb.angularDrag;
    d.centerOfMass = rb.centerOfMass;
    return d;
}

// The offset is neither turned nor scaled with the object. moveController subtracts the same
// offset to get back, so the two must stay in step.
Vec3 centreOf(const CharacterController& cc) { return cc.transform().position() + cc.center; }
}  // namespace

PhysicsScene::PhysicsScene() = default;
PhysicsScene::~PhysicsScene() = default;

PhysicsScene* PhysicsScene::current() {
    return Runtime::exists() ? dynamic_cast<PhysicsScene*>(Runtime::current().physics()) : nullptr;
}

void PhysicsScene::sceneLoaded(Scene&) {
    colliders_.clear();
    rigids_.clear();
    controllers_.clear();
    dirty_.clear();
    world_ = std::make_unique<PhysicsWorld>();
}

void PhysicsScene::sceneUnloading(Scene&) {
    colliders_.clear();
    rigids_.clear();
    controllers_.clear();
    dirty_.clear();
    // With no world, colliderChanged and forget return at once, so a component that leaves after
    // this does nothing here.
    world_.reset();
}

// ---- joining and leaving ----

void PhysicsScene::colliderChanged(Component& comp, bool live) {
    if (!world_) return;
    if (auto* c = dynamic_cast<Collider*>(&comp))
        colliderLive(*c, live);
    else if (auto* rb = dynamic_cast<RigidBody*>(&comp))
        rigidLive(*rb, live);
    else if (auto* cc = dynamic_cast<CharacterController*>(&comp))
        controllerLive(*cc, live);
}

void PhysicsScene::colliderLive(Collider& c, bool live) {
    uint64_t key = ownerKey(c);
    auto it = colliders_.find(key);
    if (live) {
        if (it != colliders_.end()) return;
        colliders_[key] = ColliderEntry{c.refAs<Collider>(), c.object().ref()};
        refreshObject(c.object());
    } else if (it != colliders_.end()) {
        if (it->second.body) world_->removeBody(it->second.body);
        // Read before erase frees the entry. The refresh comes after the erase, so that the rigid
        // body's parts are gathered anew without this collider; one with a body of its own leaves
        // nothing to rebuild.
        bool wasPart = it->second.rigid != 0;
        c.bodyId = 0;
        colliders_.erase(it);
        if (wasPart) refreshObject(c.object());
    }
}

void PhysicsScene::rigidLive(RigidBody& rb, bool live) {
    uint64_t key = ownerKey(rb);
    auto it = rigids_.find(key);
    if (live) {
        if (it != rigids_.end()) return;
        RigidEntry e;
        e.ref = rb.refAs<RigidBody>();
        e.object = rb.object().ref();
        e.key = key;
        e.applied = dynamicsOf(rb);
        rigids_[key] = e;
        refreshObject(rb.object());
    } else if (it != rigids_.end()) {
        if (it->second.body) world_->removeBody(it->second.body);
        rb.bodyId = 0;
        rigids_.erase(it);
        // With no rigid body left, the refresh gives the former parts bodies of their own, static
        // unless a PhysicsBody makes them kinematic.
        refreshObject(rb.object());
    }
}

void PhysicsScene::controllerLive(CharacterController& cc, bool live) {
    uint64_t key = ownerKey(cc);
    auto it = controllers_.find(key);
    if (live) {
        if (it != controllers_.end()) return;
        ControllerEntry e;
        e.ref = cc.refAs<CharacterController>();
        e.object = cc.object().ref();
        e.radius = cc.radius;
        e.height = cc.height;
        e.center = cc.center;
        CharacterDesc d;
        d.radius = cc.radius;
        d.height = cc.height;
        d.owner = key;
        e.body = world_->addCharacter(d, centreOf(cc));
        cc.bodyId = e.body;
        controllers_[key] = e;
    } else if (it != controllers_.end()) {
        world_->removeBody(it->second.body);
        cc.bodyId = 0;
        // A controller that is off would otherwise go on reporting the ground of its last move.
        ControllerAccess::setGrounded(cc, false);
        controllers_.erase(it);
    }
}

void PhysicsScene::forget(const Component& comp) {
    if (!world_) return;
    uint64_t key = ownerKey(comp);
    if (auto it = colliders_.find(key); it != colliders_.end()) {
        if (it->second.body) world_->removeBody(it->second.body);
        colliders_.erase(it);
    }
    if (auto it = rigids_.find(key); it != rigids_.end()) {
        if (it->second.body) world_->removeBody(it->second.body);
        // A collider still holding the erased key would be taken for a part when it leaves through
        // colliderLive.
        for (auto& [k, e] : colliders_)
            if (e.rigid == key) e.rigid = 0;
        rigids_.erase(it);
    }
    if (auto it = controllers_.find(key); it != controllers_.end()) {
        world_->removeBody(it->second.body);
        controllers_.erase(it);
    }
}

PhysicsScene::RigidEntry* PhysicsScene::rigidOn(const SceneObject& o) {
    if (rigids_.empty()) return nullptr;
    for (const auto& comp : o.components()) {
        auto it = rigids_.find(ownerKey(*comp));
        if (it != rigids_.end() && it->second.ref.get()) return &it->second;
    }
    return nullptr;
}

BodyKind PhysicsScene::ownKindOf(const Collider& c) {
    auto* body = c.object().get<PhysicsBody>();
    if (body && body->kinematic) return BodyKind::Kinematic;
    // Trigger colliders of a rigid body's object move with it.
    return rigidOn(c.object()) ? BodyKind::Kinematic : BodyKind::Static;
}

// The caller has to remove an old body first, since e.body is overwritten here. The owner key lets
// resolve find the collider again from an event or a ray hit.
void PhysicsScene::giveOwnBody(ColliderEntry& e, Collider& c, BodyKind kind) {
    BodyDesc desc;
    desc.shape = shapeOf(c);
    desc.kind = kind;
    desc.isTrigger = c.isTrigger;
    desc.layer = layerOf(c);
    desc.owner = ownerKey(c);
    e.body = world_->addBody(desc, poseOf(c.object()));
    e.kind = kind;
    e.rigid = 0;
    c.bodyId = e.body;
}

// Sorts the object's live colliders after something joins or leaves. With a rigid body, solid
// colliders become its parts and triggers get bodies of their own; if there are just triggers,
// they become the parts and the whole body is a trigger. So a solid box and a trigger sphere give
// a rigid body with one part and a separate kinematic sphere; take the box away and the sphere
// becomes the part.
void PhysicsScene::refreshObject(SceneObject& o) {
    RigidEntry* r = rigidOn(o);
    RigidBody* rb = r ? r->ref.get() : nullptr;
    bool anySolid = false;
    for (const auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && !c->isTrigger && colliders_.count(ownerKey(*c)))
            anySolid = true;

    parts_.clear();
    for (const auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c) continue;
        auto it = colliders_.find(ownerKey(*c));
        if (it == colliders_.end()) continue;
        ColliderEntry& e = it->second;
        bool part = rb && (anySolid ? !c->isTrigger : true);
        if (part) {
            // Its own body has to go, or the collider would be in the world twice, once alone and
            // once as a part.
            if (e.body) world_->removeBody(e.body);
            e.body = 0;
            e.rigid = r->key;
            parts_.push_back({shapeOf(*c), layerOf(*c), it->first});
        } else {
            BodyKind kind = ownKindOf(*c);
            if (e.body && e.kind == kind) continue;
            if (e.body) world_->removeBody(e.body);
            giveOwnBody(e, *c, kind);
        }
    }
    if (!rb) return;

    if (parts_.empty()) {
        // A rigid body with no live collider has no body in the world; its entry stays, so a
        // collider joining later brings one.
        if (r->body) world_->removeBody(r->body);
        r->body = 0;
    } else if (!r->body) {
        RigidBodyDesc desc;
        desc.parts = parts_;
        desc.dynamics = r->applied = dynamicsOf(*rb);
        desc.isTrigger = !anySolid;
        desc.owner = r->key;
        r->body = world_->addRigidBody(desc, poseOf(o));
    } else {
        world_->setParts(r->body, parts_, !anySolid);
    }
    rb->bodyId = r->body;
    for (const BodyPart& p : parts_)
        if (Collider* c = colliders_[p.owner].ref.get()) c->bodyId = r->body;
}

// ---- following objects ----

void PhysicsScene::markDirty(uint64_t key, bool& flag) {
    // The flag keeps a key from being listed twice, however often the object moves before the next
    // sync.
    if (flag) return;
    flag = true;
    dirty_.push_back(key);
}

void PhysicsScene::markMoved(SceneObject& o) {
    for (const auto& comp : o.components()) {
        uint64_t key = ownerKey(*comp);
        if (auto it = colliders_.find(key); it != colliders_.end()) {
            // A part has no body of its own and is skipped; the rigid body's entry carries the
            // move. There is no writing_ test here, so a rigid object's separate trigger bodies do
            // follow what writeBack writes.
            if (it->second.body) markDirty(key, it->second.dirty);
        } else if (auto r = rigids_.find(key); r != rigids_.end()) {
            // While writing_ is this object, the new pose came from the body itself and must not
            // go back as a teleport.
            if (r->second.body && &o != writing_) markDirty(key, r->second.dirty);
        } else if (auto k = controllers_.find(key); k != controllers_.end()) {
            if (&o != writing_) markDirty(key, k->second.dirty);
        }
    }
    // Children move with their parent. writing_ names just the parent, so a child's own rigid body
    // or controller is still marked.
    for (SceneObject* child : o.children()) markMoved(*child);
}

void PhysicsScene::objectMoved(SceneObject& o) {
    if (!world_ || (colliders_.empty() && rigids_.empty() && controllers_.empty())) return;
    markMoved(o);
}

void PhysicsScene::syncTransforms() {
    if (!world_) return;
    // The list holds keys, not pointers, so one whose component has left in the meantime is found
    // in no table and passed over.
    for (uint64_t key : dirty_) {
        if (auto it = colliders_.find(key); it != colliders_.end()) {
            it->second.dirty = false;
            Collider* c = it->second.ref.get();
            if (c && it->second.body) world_->setPose(it->second.body, poseOf(c->object()));
        } else if (auto r = rigids_.find(key); r != rigids_.end()) {
            r->second.dirty = false;
            SceneObject* o = r->second.object.get();
            if (o && r->second.body) world_->setPose(r->second.body, poseOf(*o));
        } else if (auto k = controllers_.find(key); k != controllers_.end()) {
            k->second.dirty = false;
            if (CharacterController* cc = k->second.ref.get()) {
                Pose place;
                place.position = centreOf(*cc);
                world_->setPose(k->second.body, place);
            }
        }
    }
    dirty_.clear();
    refreshSettings();
}

// Scripts change these fields directly: a controller's size and centre, a rigid body's mass,
// kinematic flag, gravity and drag.
void PhysicsScene::refreshSettings() {
    for (auto& [key, e] : controllers_) {
        CharacterController* cc = e.ref.get();
        if (!cc) continue;
        if (cc->radius != e.radius || cc->height != e.height) {
            e.radius = cc->radius;
            e.height = cc->height;
            world_->setCharacterSize(e.body, cc->radius, cc->height);
        }
        // A new centre shifts the body though the object stood still, so nothing marked it dirty.
        if (!(cc->center == e.center)) {
            e.center = cc->center;
            Pose place;
            place.position = centreOf(*cc);
            world_->setPose(e.body, place);
        }
    }
    for (auto& [key, r] : rigids_) {
        RigidBody* rb = r.ref.get();
        if (!rb || !r.body) continue;
        Dynamics d = dynamicsOf(*rb);
        if (d == r.applied) continue;
        r.applied = d;
        world_->setDynamics(r.body, d);
    }
}

// Dynamic bodies move their objects; that write is no teleport of the body.
void PhysicsScene::writeBack() {
    const std::vector<MovedBody>& moved = world_->movedBodies();
    for (size_t i = 0; i < moved.size(); ++i) {
        auto it = rigids_.find(moved[i].owner);
        if (it == rigids_.end()) continue;
        SceneObject* o = it->second.object.get();
        if (!o || o->destroyed()) continue;
        writing_ = o;
        o->transform().setPosition(moved[i].pose.position);
        o->transform().setRotation(moved[i].pose.rotation);
        // Has to be cleared, or later moves of this object by scripts would be taken for the
        // body's own and dropped.
        writing_ = nullptr;
    }
}

// ---- events ----

bool PhysicsScene::resolve(uint64_t owner, Side& out) const {
    // An owner is a collider or a controller; a rigid body's own key finds nothing. On false, out
    // is left as it was.
    if (auto it = colliders_.find(owner); it != colliders_.end()) {
        Collider* c = it->second.ref.get();
        if (!c) return false;
        out = {&c->object(), c, c->isTrigger};
        return true;
    }
    if (auto it = controllers_.find(owner); it != controllers_.end()) {
        CharacterController* cc = it->second.ref.get();
        if (!cc) return false;
        out = {&cc->object(), nullptr, false};
        return true;
    }
    return false;
}

void PhysicsScene::deliver(const TriggerEvent& e) {
    Side trigger, other;
    // An earlier hook in the same step may have removed one side; the event is then dropped.
    if (!resolve(e.trigger, trigger) || !resolve(e.other, other)) return;
    // The colliders of one object do not trigger each other.
    if (trigger.object == other.object) return;
    auto& rt = Runtime::current();
    auto tellAll = [&](SceneObject& to, SceneObject& about) {
        ObjectRef aboutRef = about.ref();
        // Hooks may add or remove components or destroy the other object, so the size is read and
        // the reference tested anew each time round.
        for (size_t i = 0; i < to.components().size(); ++i) {
            Component* c = to.components()[i].get();
            if (!c->liveAndEnabled() || !aboutRef.alive()) continue;
            if (e.enter)
                rt.guarded(*c, "trigger entered", [&] { c->triggerEntered(about); });
            else
                rt.guarded(*c, "trigger exited", [&] { c->triggerExited(about); });
        }
    };
    // Both references are taken before the first hook runs, since the raw pointers may be dead
    // after it.
    ObjectRef triggerRef = trigger.object->ref(), otherRef = other.object->ref();
    tellAll(*trigger.object, *other.object);
    // A trigger touching another trigger gets its own event from the world.
    if (!other.trigger && triggerRef.alive() && otherRef.alive()) tellAll(*other.object, *trigger.object);
}

void PhysicsScene::step(float dt) {
    if (!world_) return;
    // Moves made by scripts go in before the step and body poses come out before the hooks, which
    // therefore see objects in their new places.
    syncTransforms();
    world_->step(dt);
    writeBack();
    // Hooks may add or remove bodies (or load a scene): work from a copy of the events.
    std::vector<TriggerEvent> events;
    // Borrows the member's storage to spare an allocation; it is handed back at the end if it is
    // the larger.
    events.swap(events_);
    events.assign(world_->triggerEvents().begin(), world_->triggerEvents().end());
    for (const auto& e : events) deliver(e);
    events.clear();
    if (events.capacity() > events_.capacity()) events_.swap(events);
}

bool PhysicsScene::raycast(const Ray& ray, RayHit& hit, float maxDistance, unsigned mask) {
    if (!world_) return false;
    // Brings in moves made since the last step, so that the ray meets objects where they are now.
    syncTransforms();
    auto r = world_->raycast(ray.origin, ray.direction, maxDistance, mask, true);
    if (!r) return false;
    Side side;
    if (!resolve(r->owner, side)) return false;
    // Null when the ray met a controller, as resolve gives no collider for one; hit.object is set
    // in both cases.
    hit.collider = side.collider;
    hit.object = side.object;
    hit.point = r->point;
    hit.normal = r->normal;
    hit.distance = r->distance;
    return true;
}

// ---- the body components' calls ----

bool PhysicsScene::moveController(CharacterController& cc, Vec3 delta) {
    if (!world_) return false;
    auto it = controllers_.find(ownerKey(cc));
    if (it == controllers_.end() || !it->second.body) return false;
    // Teleports and size changes first.
    syncTransforms();
    // Copied out because hooks below may erase the entry; the iterator is not used after this.
    BodyId body = it->second.body;
    SceneObject& o = cc.object();
    ObjectRef self = o.ref();

    // The object's own collider and rigid bodies are listed, or the controller would run into
    // them.
    ignore_.clear();
    for (const auto& comp : o.components()) {
        uint64_t key = ownerKey(*comp);
        if (auto c = colliders_.find(key); c != colliders_.end() && c->second.body) ignore_.push_back(c->second.body);
        if (auto r = rigids_.find(key); r != rigids_.end() && r->second.body) ignore_.push_back(r->second.body);
    }
    MoveSettings settings;
    settings.slopeLimit = cc.slopeLimit;
    settings.stepOffset = cc.stepOffset;
    settings.skinWidth = cc.skinWidth;

    std::vector<MoveHit> hits;
    hits.swap(hits_);  // a hook below may move a controller again
    MoveResult result = world_->moveCharacter(body, delta, settings, &hits, &ignore_);

    writing_ = &o;
    // Undoes centreOf: a centre at (3, 1, 0) with an offset of (0, 1, 0) puts the object at (3, 0,
    // 0).
    o.transform().setPosition(result.centre - cc.center);
    writing_ = nullptr;
    // Set before the hooks, so that they read the result of this move.
    ControllerAccess::setGrounded(cc, result.grounded);

    auto& rt = Runtime::current();
    for (const MoveHit& h : hits) {
        Side other;
        // A hook may have destroyed this object or the one hit; o may be used just while self is
        // alive.
        if (!self.alive() || !resolve(h.owner, other)) continue;
        ObjectRef otherRef = other.object->ref();
        for (size_t i = 0; self.alive() && i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            SceneObject* target = otherRef.get();
            if (!target || !c->liveAndEnabled()) continue;
            rt.guarded(*c, "controller hit", [&] { c->controllerHit(*target, h.point, h.normal); });
        }
    }
    hits.clear();
    if (hits.capacity() > hits_.capacity()) hits_.swap(hits);
    return result.touched;
}

// The sync also runs refreshSettings, which is what sends the changed dynamics to the body.
void PhysicsScene::rigidSettingsChanged(RigidBody& rb) {
    if (!world_ || !rigids_.count(ownerKey(rb))) return;
    syncTransforms();  // it stops where its object is now
}

// Zero without a world, an entry or a body, the last being so for a rigid body with no live
// collider.
Vec3 PhysicsScene::rigidVelocity(const RigidBody& rb) {
    if (!world_) return {};
    auto it = rigids_.find(ownerKey(rb));
    return it == rigids_.end() || !it->second.body ? Vec3{} : world_->velocity(it->second.body);
}

void PhysicsScene::setRigidVelocity(RigidBody& rb, Vec3 v) {
    if (!world_) return;
    auto it = rigids_.find(ownerKey(rb));
    // With no body the velocity is dropped, not kept for a body made later.
    if (it != rigids_.end() && it->second.body) world_->setVelocity(it->second.body, v);
}

void PhysicsScene::addRigidForce(RigidBody& rb, Vec3 force) {
    if (!world_) return;
    auto it = rigids_.find(ownerKey(rb));
    if (it != rigids_.end() && it->second.body) world_->addForce(it->second.body, force);
}

}  // namespace swim::engine
