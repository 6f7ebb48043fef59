/*
 * Runs a walk in two phases, moved on by the tags of the triggers it enters. The door swaps the
 * first phase's objects for the second's, and the helicopter pad clears the second phase's
 * joystick and marker and opens the success dialog. Apart from that, the frame update only keeps
 * `Armyboy` walking.
 */
#include "missions/HelicopterWalk.hpp"

#include "level/GameDialogs.hpp"
#include "platform/Animation.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void HelicopterWalk::describe(ClassBuilder<HelicopterWalk>& c) {
    c.field("joy1", &HelicopterWalk::joy1);
    c.field("joy2", &HelicopterWalk::joy2);
    c.field("cam1", &HelicopterWalk::cam1);
    c.field("cam2", &HelicopterWalk::cam2);
    c.field("camera", &HelicopterWalk::camera);
    c.field("Armyboy", &HelicopterWalk::Armyboy);
    c.field("desti1", &HelicopterWalk::desti1);
    c.field("desti2", &HelicopterWalk::desti2);
    c.field("man", &HelicopterWalk::man);
    c.field("dummyman", &HelicopterWalk::dummyman);
    c.field("camcube", &HelicopterWalk::camcube);
    c.field("Arow", &HelicopterWalk::Arow);
}
SWIM_COMPONENT(HelicopterWalk);

void HelicopterWalk::update() {
    auto& anim = Armyboy->require<Animation>();
    // Asked every frame: a walk already under way keeps its stride.
    if (anim.playing != "walk") anim.play("walk");
}

// The two tags are tested independently, in this order.
void HelicopterWalk::triggerEntered(SceneObject& other) {
    if (other.hasTag("pasdoor")) {
        // These calls set fixed states and toggle nothing, so passing the door twice in a row
        // leaves the second phase as it is.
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
        // The dialogs are taken from `camera`, not from `cam1` or `cam2`, which the door switches.
        camera->require<GameDialogs>().Dia_Success();
    }
}
