#include "level/TwoJoystickIntro.hpp"

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

bool LevelStart2::go = false;

void LevelStart2::describe(ClassBuilder<LevelStart2>& c) {
    c.field("MD", &LevelStart2::MD);
    c.field("LSB", &LevelStart2::LSB);
    c.field("cam", &LevelStart2::cam);
    c.field("Pcam", &LevelStart2::Pcam);
    c.field("leftjoy", &LevelStart2::leftjoy);
    c.field("rightjoy", &LevelStart2::rightjoy);
    c.field("Armyman2", &LevelStart2::Armyman2);
    c.field("Armyman3", &LevelStart2::Armyman3);
    c.field("life", &LevelStart2::life);
    c.field("pause", &LevelStart2::pause);
    c.field("timegame", &LevelStart2::timegame);
    c.field("cash", &LevelStart2::cash);
    c.field("kkmh", &LevelStart2::kkmh);
    c.field("rpm", &LevelStart2::rpm);
    c.sequence("levelStart", &LevelStart2::levelStart);
    c.staticField("go", &go, false);
}
SWIM_COMPONENT(LevelStart2);

void LevelStart2::update() {
    keepPlaying(Armyman2, "walk");
    keepPlaying(Armyman3, "walk");
    watchStartButton(go);
}

Sequence LevelStart2::levelStart() {
    co_await wait(0);
    for (ObjectRef* o : {&Pcam, &leftjoy, &rightjoy, &life, &pause, &timegame, &cash, &kkmh, &rpm})
        (*o)->setActive(true);
    enableTimerAndPause();
    log("kill");
}
