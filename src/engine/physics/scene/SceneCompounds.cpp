// Compound bodies: a rigid body is made of the colliders on its object and on the object's
// children (down to a child with a rigid body of its own, which carries its own subtree). A
// collider on a child sits in the body where its object sits under the body's object; when the
// child moves against its parent, the body is rebuilt with the new placement.
#include <algorithm>

#include "engine/physics/scene/PhysicsScene.hpp"
#include "engine/physics/scene/SceneRecords.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

using namespace scene_detail;

PhysicsScene::RigidEntry* PhysicsScene::rigidOn(const SceneObject& o) {
    if (rigids_.empty() || !hasRecords(o)) return nullptr;
    for (const auto& comp : o.components()) {
        auto it = rigids_.find(ownerKey(*comp));
        if (it != rigids_.end() && it->second.ref.get()) return &it->second;
    }
    return nullptr;
}

PhysicsScene::RigidEntry* PhysicsScene::carrierOf(const SceneObject& o) {
    if (rigids_.empty()) return nullptr;
    for (const SceneObject* p = &o; p; p = p->parent())
        if (RigidEntry* r = rigidOn(*p)) return r;
    return nullptr;
}

BodyKind PhysicsScene::ownKindOf(const Collider& c) {
    auto* body = c.object().get<PhysicsBody>();
    if (body && body->kinematic) return BodyKind::Kinematic;
    // Trigger colliders of a rigid body move with it.
    return carrierOf(c.object()) ? BodyKind::Kinematic : BodyKind::Static;
}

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
}

BodyPart PhysicsScene::partOf(const Collider& c, uint64_t key, const SceneObject& carrier) {
    BodyPart part{shapeOf(c), layerOf(c), key};
    const SceneObject& own = c.object();
    if (&own == &carrier) return part;
    // Up the parents to the body's object, from local transforms only: the placement does not
    // change (not even by rounding) while the whole body moves.
    Vec3 point = c.center;
    Quat turn{};
    for (const SceneObject* o = &own; o && o != &carrier; o = o->parent()) {
        const Transform& t = o->transform();
        point = t.localRotation() * scale(point, t.localScale()) + t.localPosition();
        turn = t.localRotation() * turn;
    }
    part.placed = true;
    part.offset = scale(point, carrier.transform().worldScale());
    part.rotation = turn;
    part.scale = own.transform().worldScale();
    return part;
}

void PhysicsScene::refreshObject(SceneObject& o) {
    RigidEntry* r = carrierOf(o);
    SceneObject* top = r ? r->object.get() : nullptr;
    assignSubtree(top ? *top : o, top ? r : nullptr);
}

void PhysicsScene::assignSubtree(SceneObject& top, RigidEntry* r) {
    // The live colliders of the subtree, in the order of objects and their components.
    std::vector<Collider*> found;
    std::vector<SceneObject*> stack{&top};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o != &top && rigidOn(*o)) continue;  // carries its own subtree
        if (hasRecords(*o))
            for (const auto& comp : o->components())
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c && colliders_.count(ownerKey(*c)))
                    found.push_back(c);
        const auto& children = o->children();
        for (size_t i = children.size(); i-- > 0;) stack.push_back(children[i]);
    }

    RigidBody* rb = r ? r->ref.get() : nullptr;
    bool anySolid = false;
    for (Collider* c : found) anySolid = anySolid || !c->isTrigger;

    // Rigid bodies that lose a collider to this one (or to a body of its own) are rebuilt after.
    std::vector<uint64_t> losers;
    parts_.clear();
    for (Collider* c : found) {
        uint64_t key = ownerKey(*c);
        ColliderEntry& e = colliders_[key];
        e.carrier = rb ? r->key : 0;
        bool part = rb && (anySolid ? !c->isTrigger : true);
        if (e.rigid && (!part || e.rigid != r->key)) losers.push_back(e.rigid);
        if (part) {
            if (e.body) world_->removeBody(e.body);
            e.body = 0;
            e.rigid = r->key;
            e.part = partOf(*c, key, top);
            parts_.push_back(e.part);
        } else {
            e.rigid = 0;
            BodyKind kind = ownKindOf(*c);
            if (e.body && e.kind == kind) continue;
            if (e.body) world_->removeBody(e.body);
            giveOwnBody(e, *c, kind);
        }
    }

    if (rb) {
        if (parts_.empty()) {
            if (r->body) world_->removeBody(r->body);
            r->body = 0;
        } else if (!r->body) {
            RigidBodyDesc desc;
            desc.parts = parts_;
            desc.dynamics = r->applied = dynamicsOf(*rb);
            desc.isTrigger = !anySolid;
            desc.owner = r->key;
            r->body = world_->addRigidBody(desc, poseOf(top));
        } else {
            world_->setParts(r->body, parts_, !anySolid);
        }
    }

    std::sort(losers.begin(), losers.end());
    losers.erase(std::unique(losers.begin(), losers.end()), losers.end());
    for (uint64_t key : losers) {
        auto it = rigids_.find(key);
        if (it == rigids_.end() || (r && key == r->key)) continue;
        if (SceneObject* o = it->second.object.get()) assignSubtree(*o, &it->second);
    }
}

}  // namespace swim::engine
