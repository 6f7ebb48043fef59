// The calls behind the rigid body and character controller components.
#include "engine/physics/scene/PhysicsScene.hpp"

#include "engine/physics/scene/ControllerAccess.hpp"
#include "engine/physics/scene/SceneRecords.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

using namespace scene_detail;

// ---- the body components' calls ----

bool PhysicsScene::moveController(CharacterController& cc, Vec3 delta) {
    if (!world_) return false;
    auto it = controllers_.find(ownerKey(cc));
    if (it == controllers_.end() || !it->second.body) return false;
    // Teleports and size changes first.
    syncTransforms();
    BodyId body = it->second.body;
    SceneObject& o = cc.object();
    ObjectRef self = o.ref();

    // The move must not stop at the character's own bodies. A collider that is part of a rigid
    // body has body 0 and is covered by that rigid body's entry.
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
    // A nested move then fills its own buffer and leaves the list walked below intact.
    hits.swap(hits_);  // a hook below may move a controller again
    MoveResult result = world_->moveCharacter(body, delta, settings, &hits, &ignore_);

    // While writing_ names this object, markRecordsMoved passes over its controller, so the body
    // just moved is not set again at the next sync. With center (0, 1, 0) and a resulting centre
    // at height 3, the object goes to height 2.
    writing_ = &o;
    o.transform().setPosition(result.centre - cc.center);
    writing_ = nullptr;
    ControllerAccess::setGrounded(cc, result.grounded);

    auto& rt = Runtime::current();
    for (const MoveHit& h : hits) {
        Side other;
        if (!self.alive() || !resolve(h.owner, other)) continue;
        ObjectRef otherRef = other.object->ref();
        // By index, with the size read afresh, because a hook may add or remove components and so
        // invalidate an iterator.
        for (size_t i = 0; self.alive() && i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            SceneObject* target = otherRef.get();
            if (!target || !c->liveAndEnabled()) continue;
            rt.guarded(*c, "controller hit", [&] { c->controllerHit(*target, h.point, h.normal); });
        }
    }
    hits.clear();
    // The larger buffer is kept, since a nested move may have left its own in hits_.
    if (hits.capacity() > hits_.capacity()) hits_.swap(hits);
    return result.touched;
}

void PhysicsScene::rigidSettingsChanged(RigidBody& rb) {
    if (!world_ || !rigids_.count(ownerKey(rb))) return;
    syncTransforms();  // it stops where its object is now
    // Goes over every rigid body, so changed settings of others are applied now too; unchanged
    // ones are skipped.
    refreshRigidSettings();
}

Vec3 PhysicsScene::rigidVelocity(const RigidBody& rb) {
    if (!world_) return {};
    auto it = rigids_.find(ownerKey(rb));
    return it == rigids_.end() || !it->second.body ? Vec3{} : world_->velocity(it->second.body);
}

void PhysicsScene::setRigidVelocity(RigidBody& rb, Vec3 v) {
    if (!world_) return;
    auto it = rigids_.find(ownerKey(rb));
    // Without a body the velocity is dropped, not stored for one made later.
    if (it != rigids_.end() && it->second.body) world_->setVelocity(it->second.body, v);
}

void PhysicsScene::addRigidForce(RigidBody& rb, Vec3 force) {
    if (!world_) return;
    auto it = rigids_.find(ownerKey(rb));
    if (it != rigids_.end() && it->second.body) world_->addForce(it->second.body, force);
}

}  // namespace swim::engine
