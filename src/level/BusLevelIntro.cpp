#include "level/BusLevelIntro.hpp"

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

bool LevelStart::go = false;

void LevelStart::describe(ClassBuilder<LevelStart>& c) {
    c.field("MD", &LevelStart::MD);
    c.field("LSB", &LevelStart::LSB);
    c.field("cam", &LevelStart::cam);
    c.field("Armyman1", &LevelStart::Armyman1);
    c.field("Armyman2", &LevelStart::Armyman2);
    c.field("monst1", &LevelStart::monst1);
    c.field("monst2", &LevelStart::monst2);
    c.field("monst3", &LevelStart::monst3);
    c.field("control", &LevelStart::control);
    c.field("cam1", &LevelStart::cam1);
    c.field("Pcam", &LevelStart::Pcam);
    c.field("destination", &LevelStart::destination);
    c.field("bus", &LevelStart::bus);
    c.field("dummybus", &LevelStart::dummybus);
    c.field("life", &LevelStart::life);
    c.field("pause", &LevelStart::pause);
    c.field("timegame", &LevelStart::timegame);
    c.field("cash", &LevelStart::cash);
    c.field("kkmh", &LevelStart::kkmh);
    c.field("rpm", &LevelStart::rpm);
    c.sequence("levelStart", &LevelStart::levelStart);
    c.staticField("go", &go, false);
}
SWIM_COMPONENT(LevelStart);

void LevelStart::update() {
    if (go) {
        // Every frame once pressed, also after the walkers are hidden, and from the first frame
        // of a later load of the level.
        for (ObjectRef* walker : {&Armyman2, &monst1, &monst2, &monst3}) (*walker)->requireByTypeName("Move").setEnabled(true);
        for (ObjectRef* walker : {&Armyman2, &monst1, &monst2, &monst3}) keepPlaying(*walker, "walk");
    }
    watchStartButton(go);
}

Sequence LevelStart::levelStart() {
    co_await wait(6);
    monst1->setActive(false);
    co_await wait(4.5f);
    monst2->setActive(false);
    co_await wait(4);
    monst3->setActive(false);
    co_await wait(1.2f);
    Armyman2->setActive(false);
    co_await wait(2);
    Armyman1->setActive(false);
    cam1->require<Camera>().setEnabled(false);
    Pcam->setActive(true);
    destination->setActive(true);
    bus->setActive(true);
    dummybus->setActive(false);
    enableControlImages(control);
    for (ObjectRef* hud : {&life, &pause, &timegame, &cash, &kkmh, &rpm}) (*hud)->setActive(true);
    enableTimerAndPause();
    log("kill");
}
