/*
 * Opens the finish once, when a collider belonging to the player enters the trigger; the passed
 * flag makes later entries do nothing.
 */
#include "missions/LapGate.hpp"

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void LapGate::describe(ClassBuilder<LapGate>& c) {
    c.field("opens", &LapGate::opens);
    c.field("passed", &LapGate::passed);
}
SWIM_COMPONENT(LapGate);

namespace {
// Climbs from the collider's object through its parents, so a wheel below a tagged car counts too.
bool partOfPlayer(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->hasTag("Player")) return true;
    return false;
}
}  // namespace

void LapGate::triggerEntered(SceneObject& other) {
    if (passed || !partOfPlayer(other)) return;
    passed = true;
    opens->setActive(true);
    log("[race] the finish is open");
}
