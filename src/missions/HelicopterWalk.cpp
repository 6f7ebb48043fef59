#include "missions/HelicopterWalk.hpp"

#include "level/GameDialogs.hpp"
#include "platform/Animation.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void manwalk::describe(ClassBuilder<manwalk>& c) {
    c.field("joy1", &manwalk::joy1);
    c.field("joy2", &manwalk::joy2);
    c.field("cam1", &manwalk::cam1);
    c.field("cam2", &manwalk::cam2);
    c.field("camera", &manwalk::camera);
    c.field("Armyboy", &manwalk::Armyboy);
    c.field("desti1", &manwalk::desti1);
    c.field("desti2", &manwalk::desti2);
    c.field("man", &manwalk::man);
    c.field("dummyman", &manwalk::dummyman);
    c.field("camcube", &manwalk::camcube);
    c.field("Arow", &manwalk::Arow);
}
SWIM_COMPONENT(manwalk);

void manwalk::update() {
    auto& anim = Armyboy->require<Animation>();
    // Asked every frame: a walk already under way keeps its stride.
    if (anim.playing != "walk") anim.play("walk");
}

// The two tags are tested independently, in this order.
void manwalk::triggerEntered(SceneObject& other) {
    if (other.hasTag("pasdoor")) {
        desti1->setActive(false);
        desti2->setActive(true);
        joy1->setActive(false);
        cam1->setActive(false);
        joy2->setActive(true);
        cam2->setActive(true);
        man->setActive(false);
        camcube->setActive(true);
        dummyman->setActive(true);
        Arow->setActive(true);
        log("open");
    }
    if (other.hasTag("helidesti")) {
        joy2->setActive(false);
        desti2->setActive(false);
        camera->require<GameDialogs>().Dia_Success();
    }
}
