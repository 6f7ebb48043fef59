/*
 * Opens a driving level as soon as the start button is pressed. update() passes go to the base
 * class's watchStartButton, which starts levelStart by its registered name; that sequence then
 * switches on camera, controls, HUD, opponents and timer in one go.
 */
#include "level/DrivingLevelIntro.hpp"

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

bool DrivingLevelIntro::go = false;

void DrivingLevelIntro::describe(ClassBuilder<DrivingLevelIntro>& c) {
    c.field("MD", &DrivingLevelIntro::MD);
    c.field("LSB", &DrivingLevelIntro::LSB);
    c.field("cam", &DrivingLevelIntro::cam);
    c.field("Pcam", &DrivingLevelIntro::Pcam);
    c.field("control", &DrivingLevelIntro::control);
    c.field("joystick", &DrivingLevelIntro::joystick);
    c.field("life", &DrivingLevelIntro::life);
    c.field("pause", &DrivingLevelIntro::pause);
    c.field("timegame", &DrivingLevelIntro::timegame);
    c.field("cash", &DrivingLevelIntro::cash);
    c.field("kkmh", &DrivingLevelIntro::kkmh);
    c.field("rpm", &DrivingLevelIntro::rpm);
    c.field("B1", &DrivingLevelIntro::B1);
    c.field("B2", &DrivingLevelIntro::B2);
    c.field("racecar1", &DrivingLevelIntro::racecar1);
    c.field("racecar2", &DrivingLevelIntro::racecar2);
    c.field("racecar3", &DrivingLevelIntro::racecar3);
    c.sequence("levelStart", &DrivingLevelIntro::levelStart);
    c.staticField("go", &go, false);
}
SWIM_COMPONENT(DrivingLevelIntro);

void DrivingLevelIntro::update() { watchStartButton(go); }

Sequence DrivingLevelIntro::levelStart() {
    // Suspends once although no time is asked for, so the switch-over runs a frame after the
    // press.
    co_await wait(0);
    Pcam->setActive(true);
    enableControlImages(control);
    // None of these nine references is tested first, so a scene that uses this intro has to fill
    // them all.
    for (ObjectRef* o : {&joystick, &life, &pause, &timegame, &cash, &kkmh, &rpm, &B1, &B2}) (*o)->setActive(true);
    for (ObjectRef* car : {&racecar1, &racecar2, &racecar3}) (*car)->requireByTypeName("PathFollower").setEnabled(true);
    enableTimerAndPause();
    log("kill");
}
