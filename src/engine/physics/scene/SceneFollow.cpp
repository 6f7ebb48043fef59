// The physics scene following the game: bodies move after their objects, objects after their
// dynamic bodies, and scripts' changes to body settings reach the world.
#include "engine/physics/scene/PhysicsScene.hpp"

#include <cmath>
#include <optional>

#include "engine/physics/scene/SceneRecords.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

using namespace scene_detail;

// ---- following objects ----

void PhysicsScene::markDirty(uint64_t key, bool& flag) {
    if (flag) return;
    flag = true;
    dirty_.push_back(key);
}

void PhysicsScene::markMoved(SceneObject& o, bool bodyWrite) {
    if (hasRecords(o)) markRecordsMoved(o, bodyWrite);
    for (SceneObject* child : o.children()) markMoved(*child, bodyWrite);
}

void PhysicsScene::markRecordsMoved(SceneObject& o, bool bodyWrite) {
    for (const auto& comp : o.components()) {
        uint64_t key = ownerKey(*comp);
        if (auto it = colliders_.find(key); it != colliders_.end()) {
            // A collider of its own body follows its object; a part of a rigid body is looked at
            // again in case it moved within the body, or to another parent.
            if (it->second.body || !bodyWrite) markDirty(key, it->second.dirty);
            continue;
        }
        // Most objects with colliders have neither rigid bodies nor controllers.
        if (!rigids_.empty())
            if (auto r = rigids_.find(key); r != rigids_.end()) {
                if (r->second.body && &o != writing_) markDirty(key, r->second.dirty);
                continue;
            }
        if (!controllers_.empty())
            if (auto k = controllers_.find(key); k != controllers_.end())
                if (&o != writing_) markDirty(key, k->second.dirty);
    }
}

void PhysicsScene::objectMoved(SceneObject& o) {
    if (!wheels_.empty() && &o != writing_) noteReparent(o);
    if (!world_ || (colliders_.empty() && rigids_.empty() && controllers_.empty())) return;
    markMoved(o, &o == writing_);
}

void PhysicsScene::syncTransforms() {
    if (!world_) return;
    for (uint64_t key : dirty_) {
        if (auto it = colliders_.find(key); it != colliders_.end()) {
            it->second.dirty = false;
            syncCollider(key, &it->second);
        } else if (auto r = rigids_.find(key); r != rigids_.end()) {
            r->second.dirty = false;
            SceneObject* o = r->second.object.get();
            RigidBody* rb = r->second.ref.get();
            if (o && rb && r->second.body && !refuseBrokenPose(*o, r->second.body, *rb))
                world_->setPose(r->second.body, poseOf(*o));
            // Put somewhere by the game: nothing to draw between.
            r->second.between = false;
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
    for (auto& [ref, pose] : putBack_)
        if (SceneObject* o = ref.get()) {
            writing_ = o;
            o->transform().setPosition(pose.position);
            o->transform().setRotation(pose.rotation);
            writing_ = nullptr;
        }
    putBack_.clear();
    refreshControllers();
}

void PhysicsScene::syncCollider(uint64_t key, ColliderEntry* entry) {
    Collider* c = entry->ref.get();
    if (!c) return;
    SceneObject& o = c->object();
    // Moved under another parent: it may join a different rigid body, or leave one.
    RigidEntry* now = carrierOf(o);
    uint64_t was = entry->carrier;
    if ((now ? now->key : 0) != was) {
        refreshObject(o);
        if (auto old = rigids_.find(was); old != rigids_.end())
            if (SceneObject* top = old->second.object.get()) assignSubtree(*top, &old->second);
        // The entry may have been made anew.
        auto it = colliders_.find(key);
        if (it == colliders_.end()) return;
        entry = &it->second;
    }
    ColliderEntry& e = *entry;
    if (e.body) {
        if (!refuseBrokenPose(o, e.body, *c)) world_->setPose(e.body, poseOf(o));
        return;
    }
    // A part of a rigid body: rebuilt when it moved within the body (its object against the
    // body's object) or was resized with it.
    auto r = rigids_.find(e.rigid);
    SceneObject* top = r == rigids_.end() ? nullptr : r->second.object.get();
    if (!top || !r->second.body) return;
    BodyPart part = partOf(*c, key, *top);
    if (part.placed == e.part.placed && part.offset == e.part.offset && part.rotation == e.part.rotation &&
        part.scale == e.part.scale)
        return;
    assignSubtree(*top, &r->second);
}

bool PhysicsScene::refuseBrokenPose(SceneObject& o, BodyId body, const Component& owner) {
    const Transform& t = o.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x) &&
                  std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    if (finite) return false;
    if (Runtime::exists())
        Runtime::current().errorOnce(owner.typeName() + " on \"" + o.path() +
                                     "\": its object was moved to a position or rotation that is no number; "
                                     "it stays where its body was");
    if (std::optional<Pose> was = world_->pose(body)) putBack_.emplace_back(o.ref(), *was);
    return true;
}

// Scripts change these fields directly: a controller's size and centre, a rigid body's mass,
// kinematic flag, gravity, drag and centre of mass. A controller's size and place are what rays
// and other controllers' moves meet, so they are looked at whenever poses are brought up to date
// (there are few controllers); a rigid body's settings act only when the world steps, so they
// are taken once per step, and at once when a script switches the kinematic flag through the
// body's own call.
void PhysicsScene::refreshControllers() {
    for (auto& [key, e] : controllers_) {
        CharacterController* cc = e.ref.get();
        if (!cc) continue;
        if (cc->radius != e.radius || cc->height != e.height) {
            e.radius = cc->radius;
            e.height = cc->height;
            world_->setCharacterSize(e.body, cc->radius, cc->height);
        }
        if (!(cc->center == e.center)) {
            e.center = cc->center;
            Pose place;
            place.position = centreOf(*cc);
            world_->setPose(e.body, place);
        }
    }
}

void PhysicsScene::refreshRigidSettings() {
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
        writing_ = nullptr;
    }
}

}  // namespace swim::engine
