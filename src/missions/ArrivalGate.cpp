/*
 * Reveals an object the first time the player enters the trigger, with passed as the latch that
 * ignores later entries.
 */
#include "missions/ArrivalGate.hpp"

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void ArrivalGate::describe(ClassBuilder<ArrivalGate>& c) {
    c.field("opens", &ArrivalGate::opens);
    c.field("passed", &ArrivalGate::passed);
}
SWIM_COMPONENT(ArrivalGate);

namespace {
bool partOfPlayer(const SceneObject& o) {
    // Starts at the object itself and climbs to the root, so a tag on the vehicle covers its child
    // objects.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->hasTag("Player")) return true;
    return false;
}
}  // namespace

void ArrivalGate::triggerEntered(SceneObject& other) {
    if (passed || !partOfPlayer(other)) return;
    passed = true;
    opens->setActive(true);
    log("[gate] " + opens->path() + " shown");
}
