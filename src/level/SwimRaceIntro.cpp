/*
 * Begins a swimming race: a press on the start button starts levelStart, which enables the
 * countdown on playercar.
 */
#include "level/SwimRaceIntro.hpp"

#include "level/SwimRaceCountdown.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

bool SwimRaceIntro::go = false;

void SwimRaceIntro::describe(ClassBuilder<SwimRaceIntro>& c) {
    c.field("MD", &SwimRaceIntro::MD);
    c.field("LSB", &SwimRaceIntro::LSB);
    c.field("cam", &SwimRaceIntro::cam);
    c.field("playercar", &SwimRaceIntro::playercar);
    c.sequence("levelStart", &SwimRaceIntro::levelStart);
    c.staticField("go", &go, false);
}
SWIM_COMPONENT(SwimRaceIntro);

void SwimRaceIntro::update() { watchStartButton(go); }

Sequence SwimRaceIntro::levelStart() {
    co_await wait(0);
    // SwimRaceCountdown has to sit on playercar itself; it brings up the race HUD at zero, so
    // nothing else is switched on here.
    playercar->require<SwimRaceCountdown>().setEnabled(true);
    log("kill");
}
