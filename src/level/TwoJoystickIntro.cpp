/*
 * Keeps two characters walking and passes the static start flag to the inherited button check
 * every frame. The levelStart() sequence then activates the play objects and enables the timer and
 * pause last.
 */
#include "level/TwoJoystickIntro.hpp"

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

bool TwoJoystickIntro::go = false;

void TwoJoystickIntro::describe(ClassBuilder<TwoJoystickIntro>& c) {
    // MD, LSB and cam are inherited from LevelIntro but registered here with this class's own
    // fields.
    c.field("MD", &TwoJoystickIntro::MD);
    c.field("LSB", &TwoJoystickIntro::LSB);
    c.field("cam", &TwoJoystickIntro::cam);
    c.field("Pcam", &TwoJoystickIntro::Pcam);
    c.field("leftjoy", &TwoJoystickIntro::leftjoy);
    c.field("rightjoy", &TwoJoystickIntro::rightjoy);
    c.field("Armyman2", &TwoJoystickIntro::Armyman2);
    c.field("Armyman3", &TwoJoystickIntro::Armyman3);
    c.field("life", &TwoJoystickIntro::life);
    c.field("pause", &TwoJoystickIntro::pause);
    c.field("timegame", &TwoJoystickIntro::timegame);
    c.field("cash", &TwoJoystickIntro::cash);
    c.field("kkmh", &TwoJoystickIntro::kkmh);
    c.field("rpm", &TwoJoystickIntro::rpm);
    c.sequence("levelStart", &TwoJoystickIntro::levelStart);
    c.staticField("go", &go, false);
}
SWIM_COMPONENT(TwoJoystickIntro);

void TwoJoystickIntro::update() {
    keepPlaying(Armyman2, "walk");
    keepPlaying(Armyman3, "walk");
    watchStartButton(go);
}

Sequence TwoJoystickIntro::levelStart() {
    co_await wait(0);
    // The list holds addresses so that the loop works on the members themselves rather than on
    // copies.
    for (ObjectRef* o : {&Pcam, &leftjoy, &rightjoy, &life, &pause, &timegame, &cash, &kkmh, &rpm})
        (*o)->setActive(true);
    // Comes after the loop, so the objects above are already active when the timer is enabled.
    enableTimerAndPause();
    log("kill");
}
