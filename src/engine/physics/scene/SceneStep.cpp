// The physics scene's step: the world brought up to date with the scene, one fixed step, the
// bodies' poses written back, then the step's trigger events and contacts delivered.
#include "engine/physics/scene/PhysicsScene.hpp"

#include <cmath>

namespace swim::engine {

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

}  // namespace swim::engine
