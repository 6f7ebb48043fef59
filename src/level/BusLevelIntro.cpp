/*
 * Plays the bus level's opening as a timed scene. update() lets the base class watch for the start
 * button; a hit sets go and starts levelStart. From then on the two run side by side: update()
 * keeps four walkers moving and animated, while levelStart hides them one after another and then
 * hands the scene over to play.
 */
#include "level/BusLevelIntro.hpp"

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

bool BusLevelIntro::go = false;

void BusLevelIntro::describe(ClassBuilder<BusLevelIntro>& c) {
    c.field("MD", &BusLevelIntro::MD);
    c.field("LSB", &BusLevelIntro::LSB);
    c.field("cam", &BusLevelIntro::cam);
    c.field("Armyman1", &BusLevelIntro::Armyman1);
    c.field("Armyman2", &BusLevelIntro::Armyman2);
    c.field("monst1", &BusLevelIntro::monst1);
    c.field("monst2", &BusLevelIntro::monst2);
    c.field("monst3", &BusLevelIntro::monst3);
    c.field("control", &BusLevelIntro::control);
    c.field("cam1", &BusLevelIntro::cam1);
    c.field("Pcam", &BusLevelIntro::Pcam);
    c.field("destination", &BusLevelIntro::destination);
    c.field("bus", &BusLevelIntro::bus);
    c.field("dummybus", &BusLevelIntro::dummybus);
    c.field("life", &BusLevelIntro::life);
    c.field("pause", &BusLevelIntro::pause);
    c.field("timegame", &BusLevelIntro::timegame);
    c.field("cash", &BusLevelIntro::cash);
    c.field("kkmh", &BusLevelIntro::kkmh);
    c.field("rpm", &BusLevelIntro::rpm);
    // The name must stay the one that watchStartButton passes to startSequence.
    c.sequence("levelStart", &BusLevelIntro::levelStart);
    c.staticField("go", &go, false);
}
SWIM_COMPONENT(BusLevelIntro);

void BusLevelIntro::update() {
    if (go) {
        // Every frame once pressed, also after the walkers are hidden, and from the first frame
        // of a later load of the level.
        for (ObjectRef* walker : {&Armyman2, &monst1, &monst2, &monst3})
            (*walker)->requireByTypeName("GlideToTarget").setEnabled(true);
        for (ObjectRef* walker : {&Armyman2, &monst1, &monst2, &monst3}) keepPlaying(*walker, "walk");
    }
    // Comes after the walker block, so a press in this frame sets the walkers going from the next
    // update.
    watchStartButton(go);
}

Sequence BusLevelIntro::levelStart() {
    // Each wait counts from the step before it, so changing one shifts all later steps: monst2
    // goes at 6 + 4.5 = 10.5 s.
    co_await wait(6);
    monst1->setActive(false);
    co_await wait(4.5f);
    monst2->setActive(false);
    co_await wait(4);
    monst3->setActive(false);
    co_await wait(1.2f);
    Armyman2->setActive(false);
    co_await wait(2);
    // Not in update()'s walker lists, so this class neither moves nor animates it before hiding
    // it.
    Armyman1->setActive(false);
    // Switches off just the camera component; the cam1 object itself stays active.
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
