/*
 * Plays a fixed timeline once: update() launches levelstart() on its first call and from then on
 * only keeps the walkers moving. The sequence hides the characters in turn, then swaps cameras and
 * buses and enables the timer.
 */
#include "missions/BusCutScene.hpp"

#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void BusCutScene::describe(ClassBuilder<BusCutScene>& c) {
    c.field("Armyman1", &BusCutScene::Armyman1);
    c.field("Armyman2", &BusCutScene::Armyman2);
    c.field("monst1", &BusCutScene::monst1);
    c.field("monst2", &BusCutScene::monst2);
    c.field("monst3", &BusCutScene::monst3);
    c.field("control", &BusCutScene::control);
    c.field("cam", &BusCutScene::cam);
    c.field("Pcam", &BusCutScene::Pcam);
    c.field("destination", &BusCutScene::destination);
    c.field("bus", &BusCutScene::bus);
    c.field("dummybus", &BusCutScene::dummybus);
    c.field("bar", &BusCutScene::bar);
    c.field("timer", &BusCutScene::timer);
    c.field("hud", &BusCutScene::hud);
    c.sequence("levelstart", &BusCutScene::levelstart);
}
SWIM_COMPONENT(BusCutScene);

void BusCutScene::update() {
    // update() runs every frame, so without this flag a new copy of the cut-scene would start each
    // time.
    if (!started_) {
        started_ = true;
        startSequence("levelstart");
    }
    // Asked every frame, also once the walkers are hidden; a walk already running goes on
    // rather than starting over from its first pose.
    for (ObjectRef* walker : {&Armyman2, &monst1, &monst2, &monst3}) {
        auto& player = (*walker)->require<Animation>();
        if (player.playing != "walk") player.play("walk");
    }
}

Sequence BusCutScene::levelstart() {
    // Each wait counts from the previous step, not from the start: the characters vanish at about
    // 6, 10.5, 14.5, 15.7 and 17.7 seconds.
    co_await wait(kWaits[0]);
    monst1->setActive(false);
    co_await wait(kWaits[1]);
    monst2->setActive(false);
    co_await wait(kWaits[2]);
    monst3->setActive(false);
    co_await wait(kWaits[3]);
    Armyman2->setActive(false);
    co_await wait(kWaits[4]);
    Armyman1->setActive(false);
    // Only the Camera component is switched off; the object carrying it stays active.
    cam->require<Camera>().setEnabled(false);
    Pcam->setActive(true);
    control->setActive(true);
    destination->setActive(true);
    // No wait separates the hand-over steps, so the two bus models change places in one go.
    bus->setActive(true);
    dummybus->setActive(false);
    bar->setActive(true);
    for (ObjectRef& o : hud) o->setActive(true);
    if (TimeController* clock = timer.get()) clock->setEnabled(true);
    log("kill");
}
