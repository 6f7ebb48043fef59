// The physics scene: the world of a loaded scene, and colliders, rigid bodies and character
// controllers joining and leaving it.
#include "engine/physics/scene/PhysicsScene.hpp"

#include "engine/physics/scene/ControllerAccess.hpp"
#include "engine/physics/scene/SceneRecords.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Wheels.hpp"

namespace swim::engine {

using namespace scene_detail;

// Keeps tables, keyed by owner number, that tie live components to bodies in a PhysicsWorld
// lasting from sceneLoaded to sceneUnloading. colliderChanged sorts a component by type into a
// join or leave routine, which updates its entry and its object's tally. Colliders and rigid
// bodies join without a body and leave the rest to refreshObject. In the other direction, bodyOf
// turns a component into a body id, and resolve turns an owner number into scene objects.
PhysicsScene::PhysicsScene() = default;
PhysicsScene::~PhysicsScene() = default;

PhysicsScene* PhysicsScene::current() {
    return Runtime::exists() ? dynamic_cast<PhysicsScene*>(Runtime::current().physics()) : nullptr;
}

// Recorded body ids belong to the world being replaced, so they go before the new one exists.
void PhysicsScene::sceneLoaded(Scene&) {
    clearRecords();
    world_ = std::make_unique<PhysicsWorld>();
}

void PhysicsScene::sceneUnloading(Scene&) {
    clearRecords();
    world_.reset();
}

// ---- joining and leaving ----

void PhysicsScene::colliderChanged(Component& comp, bool live) {
    // With no world the records are already empty, so a late disable has nothing to undo.
    if (!world_) return;
    if (auto* c = dynamic_cast<Collider*>(&comp))
        colliderLive(*c, live);
    else if (auto* rb = dynamic_cast<RigidBody*>(&comp))
        rigidLive(*rb, live);
    else if (auto* cc = dynamic_cast<CharacterController*>(&comp))
        controllerLive(*cc, live);
    else if (auto* w = dynamic_cast<CarWheel*>(&comp))
        wheelLive(*w, live);
}

void PhysicsScene::colliderLive(Collider& c, bool live) {
    uint64_t key = ownerKey(c);
    auto it = colliders_.find(key);
    if (live) {
        // A repeated enable would count the object twice, and a single disable would then leave
        // hasRecords true.
        if (it != colliders_.end()) return;
        colliders_[key] = ColliderEntry{c.refAs<Collider>(), c.object().ref()};
        countIn(c.object().ref());
        refreshObject(c.object());
    } else if (it != colliders_.end()) {
        if (it->second.body) world_->removeBody(it->second.body);
        // Read before the erase invalidates the iterator. A part's shape sits in a rigid body,
        // which needs a refresh; a separate collider went with its own body.
        bool wasPart = it->second.rigid != 0;
        countOut(it->second.object);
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
        // Moves whenever the set of rigid bodies changes: here, on leaving, in forget and in
        // clearRecords. New code that edits rigids_ must move it too.
        ++carriersEpoch_;
        countIn(e.object);
        refreshObject(rb.object());
    } else if (it != rigids_.end()) {
        if (it->second.body) world_->removeBody(it->second.body);
        countOut(it->second.object);
        rigids_.erase(it);
        ++carriersEpoch_;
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
        // These are the sizes the body is built with; the component's own fields may change later.
        e.radius = cc.radius;
        e.height = cc.height;
        e.center = cc.center;
        CharacterDesc d;
        d.radius = cc.radius;
        d.height = cc.height;
        d.owner = key;
        // A controller gets its body at once, so the removal paths do not test for 0 as they do
        // for colliders.
        e.body = world_->addCharacter(d, centreOf(cc));
        controllers_[key] = e;
        countIn(e.object);
    } else if (it != controllers_.end()) {
        world_->removeBody(it->second.body);
        ControllerAccess::setGrounded(cc, false);
        countOut(it->second.object);
        controllers_.erase(it);
    }
}

// Works by key alone, without type tests or refreshObject. After an ordinary disable the three
// lookups find nothing.
void PhysicsScene::forget(const Component& comp) {
    if (!world_) return;
    uint64_t key = ownerKey(comp);
    if (auto it = colliders_.find(key); it != colliders_.end()) {
        if (it->second.body) world_->removeBody(it->second.body);
        countOut(it->second.object);
        colliders_.erase(it);
    }
    if (auto it = rigids_.find(key); it != rigids_.end()) {
        if (it->second.body) world_->removeBody(it->second.body);
        // Colliders can stay recorded after their rigid body goes, so their links to its key are
        // cleared.
        for (auto& [k, e] : colliders_)
            if (e.rigid == key) e.rigid = 0;
        countOut(it->second.object);
        rigids_.erase(it);
        ++carriersEpoch_;
    }
    if (auto it = controllers_.find(key); it != controllers_.end()) {
        world_->removeBody(it->second.body);
        countOut(it->second.object);
        controllers_.erase(it);
    }
    dropWheel(key);
}

// ---- the side table of objects with physics ----

void PhysicsScene::countIn(const ObjectRef& object) {
    uint32_t slot = object.slot();
    if (slot >= tally_.size()) tally_.resize(slot + 1);
    Tally& t = tally_[slot];
    // A different generation means the slot now holds another object, so the old count is
    // discarded: {3, 2} becomes {4, 1} when generation 4 joins.
    if (t.generation != object.generation()) t = {object.generation(), 0};
    ++t.count;
}

void PhysicsScene::countOut(const ObjectRef& object) {
    uint32_t slot = object.slot();
    if (slot >= tally_.size()) return;
    Tally& t = tally_[slot];
    // A late leave by a slot's former object must not lower the count of its present one.
    if (t.generation == object.generation() && t.count > 0) --t.count;
}

bool PhysicsScene::hasRecords(const SceneObject& o) const {
    uint32_t slot = o.slot();
    return slot < tally_.size() && tally_[slot].count > 0 && tally_[slot].generation == o.ref().generation();
}

// Removes no bodies one by one, since both callers discard the whole world next.
void PhysicsScene::clearRecords() {
    ++carriersEpoch_;
    wheelChains_.clear();
    colliders_.clear();
    rigids_.clear();
    controllers_.clear();
    dirty_.clear();
    tally_.clear();
    contacts_.clear();
    wheels_.clear();
    wheelSlots_.clear();
    heldContacts_.clear();
}

// Returns 0 for no body. Colliders that are parts of one rigid body all give that body's id.
BodyId PhysicsScene::bodyOf(const Component& comp) const {
    uint64_t key = ownerKey(comp);
    if (auto it = colliders_.find(key); it != colliders_.end()) {
        if (it->second.body) return it->second.body;
        auto r = rigids_.find(it->second.rigid);
        return r == rigids_.end() ? 0 : r->second.body;
    }
    if (auto it = rigids_.find(key); it != rigids_.end()) return it->second.body;
    if (auto it = controllers_.find(key); it != controllers_.end()) return it->second.body;
    return 0;
}

// ---- owner numbers ----

bool PhysicsScene::resolve(uint64_t owner, Side& out) const {
    if (auto it = colliders_.find(owner); it != colliders_.end()) {
        Collider* c = it->second.ref.get();
        if (!c) return false;
        SceneObject* bodyObject = &c->object();
        // The collider's own object stands unless its carrier is recorded and that carrier's
        // object still exists.
        if (auto r = rigids_.find(it->second.carrier); r != rigids_.end())
            if (SceneObject* carrier = r->second.object.get()) bodyObject = carrier;
        out = {&c->object(), c, bodyObject, c->isTrigger};
        return true;
    }
    if (auto it = controllers_.find(owner); it != controllers_.end()) {
        CharacterController* cc = it->second.ref.get();
        if (!cc) return false;
        // A controller has no Collider, so that member is null and users of Side must allow for
        // it.
        out = {&cc->object(), nullptr, &cc->object(), false};
        return true;
    }
    return false;
}

}  // namespace swim::engine
