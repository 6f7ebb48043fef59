#include "missions/LevelDestination.hpp"

#include "level/GameDialogs.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void LevelDestination::describe(ClassBuilder<LevelDestination>& c) {
    c.field("Pcam", &LevelDestination::Pcam);
    c.field("cam", &LevelDestination::cam);
    c.field("control", &LevelDestination::control);
    c.field("destination", &LevelDestination::destination);
    c.field("bus", &LevelDestination::bus);
    c.sequence("levelend", &LevelDestination::levelend);
}
SWIM_COMPONENT(LevelDestination);

// Any collider counts. Each entry runs its own levelend; the first to finish opens the success
// dialog, which stops time, so the later ones wait for ever.
void LevelDestination::triggerEntered(SceneObject& /*other*/) {
    startSequence("levelend");
    control->setActive(false);
}

Sequence LevelDestination::levelend() {
    co_await wait(kDialogDelay);
    Pcam->setActive(false);
    destination->setActive(false);
    bus->setActive(false);
    cam->require<GameDialogs>().Dia_Success();
    log("kill");
}
