#include "missions/BusCutScene.hpp"

#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void Disticube::describe(ClassBuilder<Disticube>& c) {
    c.field("Armyman1", &Disticube::Armyman1);
    c.field("Armyman2", &Disticube::Armyman2);
    c.field("monst1", &Disticube::monst1);
    c.field("monst2", &Disticube::monst2);
    c.field("monst3", &Disticube::monst3);
    c.field("control", &Disticube::control);
    c.field("cam", &Disticube::cam);
    c.field("Pcam", &Disticube::Pcam);
    c.field("destination", &Disticube::destination);
    c.field("bus", &Disticube::bus);
    c.field("dummybus", &Disticube::dummybus);
    c.field("bar", &Disticube::bar);
    c.sequence("levelstart", &Disticube::levelstart);
}
SWIM_COMPONENT(Disticube);

void Disticube::update() {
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

Sequence Disticube::levelstart() {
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
    cam->require<Camera>().setEnabled(false);
    Pcam->setActive(true);
    control->setActive(true);
    destination->setActive(true);
    bus->setActive(true);
    dummybus->setActive(false);
    bar->setActive(true);
    log("kill");
}
