#include "level/DrivingLevelIntro.hpp"

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

bool LevelStart1::go = false;

void LevelStart1::describe(ClassBuilder<LevelStart1>& c) {
    c.field("MD", &LevelStart1::MD);
    c.field("LSB", &LevelStart1::LSB);
    c.field("cam", &LevelStart1::cam);
    c.field("Pcam", &LevelStart1::Pcam);
    c.field("control", &LevelStart1::control);
    c.field("joystick", &LevelStart1::joystick);
    c.field("life", &LevelStart1::life);
    c.field("pause", &LevelStart1::pause);
    c.field("timegame", &LevelStart1::timegame);
    c.field("cash", &LevelStart1::cash);
    c.field("kkmh", &LevelStart1::kkmh);
    c.field("rpm", &LevelStart1::rpm);
    c.field("B1", &LevelStart1::B1);
    c.field("B2", &LevelStart1::B2);
    c.field("racecar1", &LevelStart1::racecar1);
    c.field("racecar2", &LevelStart1::racecar2);
    c.field("racecar3", &LevelStart1::racecar3);
    c.sequence("levelStart", &LevelStart1::levelStart);
    c.staticField("go", &go, false);
}
SWIM_COMPONENT(LevelStart1);

void LevelStart1::update() { watchStartButton(go); }

Sequence LevelStart1::levelStart() {
    co_await wait(0);
    Pcam->setActive(true);
    enableControlImages(control);
    for (ObjectRef* o : {&joystick, &life, &pause, &timegame, &cash, &kkmh, &rpm, &B1, &B2}) (*o)->setActive(true);
    for (ObjectRef* car : {&racecar1, &racecar2, &racecar3}) (*car)->requireByTypeName("CharterScript").setEnabled(true);
    enableTimerAndPause();
    log("kill");
}
