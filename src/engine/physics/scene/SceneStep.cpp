// The physics scene's step, the trigger events it delivers to components, and ray casts.
#include "engine/physics/scene/PhysicsScene.hpp"

#include <cmath>

#include "engine/physics/scene/SceneRecords.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

using namespace scene_detail;

// ---- events ----

bool PhysicsScene::resolve(uint64_t owner, Side& out) const {
    if (auto it = colliders_.find(owner); it != colliders_.end()) {
        Collider* c = it->second.ref.get();
        if (!c) return false;
        SceneObject* bodyObject = &c->object();
        if (auto r = rigids_.find(it->second.carrier); r != rigids_.end())
            if (SceneObject* carrier = r->second.object.get()) bodyObject = carrier;
        out = {&c->object(), c, bodyObject, c->isTrigger};
        return true;
    }
    if (auto it = controllers_.find(owner); it != controllers_.end()) {
        CharacterController* cc = it->second.ref.get();
        if (!cc) return false;
        out = {&cc->object(), nullptr, &cc->object(), false};
        return true;
    }
    return false;
}

void PhysicsScene::deliver(const TriggerEvent& e) {
    Side trigger, other;
    if (!resolve(e.trigger, trigger) || !resolve(e.other, other)) return;
    // The colliders of one object, or of one rigid body, do not trigger each other.
    if (trigger.bodyObject == other.bodyObject) return;
    auto& rt = Runtime::current();
    auto tellAll = [&](SceneObject& to, SceneObject& about) {
        ObjectRef aboutRef = about.ref();
        for (size_t i = 0; i < to.components().size(); ++i) {
            Component* c = to.components()[i].get();
            if (!c->liveAndEnabled() || !aboutRef.alive()) continue;
            if (e.enter)
                rt.guarded(*c, "trigger entered", [&] { c->triggerEntered(about); });
            else
                rt.guarded(*c, "trigger exited", [&] { c->triggerExited(about); });
        }
    };
    ObjectRef triggerRef = trigger.object->ref(), otherRef = other.object->ref();
    tellAll(*trigger.object, *other.object);
    // A trigger touching another trigger gets its own event from the world.
    if (!other.trigger && triggerRef.alive() && otherRef.alive()) tellAll(*other.object, *trigger.object);
}

void PhysicsScene::step(float dt) {
    if (!world_) return;
    syncTransforms();
    refreshRigidSettings();
    if (!wheels_.empty()) prepareWheels();
    noteBeforeStep();
    world_->step(dt);
    if (std::isfinite(dt) && dt > 0) lastStep_ = dt;
    writeBack();
    noteAfterStep();
    // Hooks may add or remove bodies (or load a scene): work from a copy of the events.
    std::vector<TriggerEvent> events;
    events.swap(events_);
    events.assign(world_->triggerEvents().begin(), world_->triggerEvents().end());
    for (const auto& e : events) deliver(e);
    events.clear();
    if (events.capacity() > events_.capacity()) events_.swap(events);
    deliverContacts();
}

bool PhysicsScene::raycast(const Ray& ray, RayHit& hit, float maxDistance, unsigned mask) {
    if (!world_) return false;
    syncTransforms();
    auto r = world_->raycast(ray.origin, ray.direction, maxDistance, mask, true);
    if (!r) return false;
    Side side;
    if (!resolve(r->owner, side)) return false;
    hit.collider = side.collider;
    hit.object = side.object;
    hit.point = r->point;
    hit.normal = r->normal;
    hit.distance = r->distance;
    return true;
}

}  // namespace swim::engine
