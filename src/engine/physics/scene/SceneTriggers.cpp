// Trigger events: a trigger collider's enter and exit, told to the components of both objects.
#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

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

}  // namespace swim::engine
