#include "missions/LevelDestination.hpp"

#include "level/GameDialogs.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void finaldesination::describe(ClassBuilder<finaldesination>& c) {
    c.field("Pcam", &finaldesination::Pcam);
    c.field("cam", &finaldesination::cam);
    c.field("control", &finaldesination::control);
    c.field("destination", &finaldesination::destination);
    c.field("bus", &finaldesination::bus);
    c.sequence("levelend", &finaldesination::levelend);
}
SWIM_COMPONENT(finaldesination);

// Any collider counts. Each entry runs its own levelend; the first to finish opens the success
// dialog, which stops time, so the later ones wait for ever.
void finaldesination::triggerEntered(SceneObject& /*other*/) {
    startSequence("levelend");
    control->setActive(false);
}

Sequence finaldesination::levelend() {
    co_await wait(kDialogDelay);
    Pcam->setActive(false);
    destination->setActive(false);
    bus->setActive(false);
    cam->require<GameDialogs>().Dia_Success();
    log("kill");
}
