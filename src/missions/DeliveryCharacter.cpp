/*
 * Reacts to the names of the trigger volumes the character enters. The entry box leads to board(),
 * which swaps the on-foot setup for the car's; either delivery place starts a sequence that waits
 * and then calls succeed(). The flag delivering_ lets one delivery sequence start, and succeed()
 * checks the timer's shared flags before it freezes the game and opens the dialog.
 */
#include "missions/DeliveryCharacter.hpp"

#include "level/GameDialogs.hpp"
#include "level/TimeController.hpp"
#include "platform/Animation.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"
#include "platform/Ui.hpp"

using namespace swim;

int DeliveryCharacter::count = 0;

void DeliveryCharacter::describe(ClassBuilder<DeliveryCharacter>& c) {
    c.field("arrowmen", &DeliveryCharacter::arrowmen);
    c.field("pizzalady", &DeliveryCharacter::pizzalady);
    c.field("menupizaaheading", &DeliveryCharacter::menupizaaheading);
    c.field("canvas", &DeliveryCharacter::canvas);
    c.field("carcamera", &DeliveryCharacter::carcamera);
    c.field("joystick", &DeliveryCharacter::joystick);
    c.field("arrowcar", &DeliveryCharacter::arrowcar);
    c.field("character", &DeliveryCharacter::character);
    c.field("charactersit", &DeliveryCharacter::charactersit);
    c.field("gas", &DeliveryCharacter::gas);
    c.field("brake", &DeliveryCharacter::brake);
    c.field("handbrake", &DeliveryCharacter::handbrake);
    c.field("right", &DeliveryCharacter::right);
    c.field("left", &DeliveryCharacter::left);
    c.field("kkmh", &DeliveryCharacter::kkmh);
    c.field("rpm", &DeliveryCharacter::rpm);
    c.field("carcontrol", &DeliveryCharacter::carcontrol);
    c.sequence("lvlcomplete", &DeliveryCharacter::lvlcomplete);
    c.sequence("lvlcomplete2", &DeliveryCharacter::lvlcomplete2);
    c.staticField("count", &count, 0);
}
SWIM_COMPONENT(DeliveryCharacter);

void DeliveryCharacter::start() {
    // The count is static and would otherwise still be 1 from an earlier ride.
    count = 0;
}

void DeliveryCharacter::triggerEntered(SceneObject& other) {
    const std::string& name = other.name();
    if (name == "Cubecollidecar") board(other);
    if (name == "Parkingpizadelivery" && !delivering_) {
        // Set before the sequence starts, so entering either place during the wait finds it
        // already true.
        delivering_ = true;
        startSequence("lvlcomplete");
    }
    if (name == "Parkingpizadelivery2" && !delivering_) {
        delivering_ = true;
        // The walking controls go at once and the character blends to idle, so the player stands
        // still beside the customer through the long wait.
        joystick->setActive(false);
        arrowmen->setActive(false);
        object().require<Animation>().blendTo("idle");
        pizzalady->setActive(true);
        startSequence("lvlcomplete2");
    }
}

// The entry box works once: its collider goes before anything else can fail.
void DeliveryCharacter::board(SceneObject& entryBox) {
    count = 1;
    entryBox.require<BoxCollider>().setEnabled(false);
    canvas->setActive(true);
    carcamera->setActive(true);
    joystick->setActive(false);
    charactersit->setActive(true);
    arrowcar->setActive(true);
    // The pads are shown by enabling their UiImage, not by activating their objects, so each of
    // the five must carry that component.
    for (ObjectRef* pad : {&gas, &brake, &handbrake, &right, &left}) (*pad)->require<UiImage>().setEnabled(true);
    kkmh->setActive(true);
    rpm->setActive(true);
    carcontrol->setActive(true);
    character->setActive(false);
    pizzalady->setActive(true);
}

Sequence DeliveryCharacter::lvlcomplete() {
    // The heading disappears on parking, before the delay; only the success dialog waits.
    menupizaaheading->setActive(false);
    co_await wait(kParkedDelay);
    succeed();
}

// Only waits, because triggerEntered() has already changed the scene for the hand-over.
Sequence DeliveryCharacter::lvlcomplete2() {
    co_await wait(kHandOverDelay);
    succeed();
}

// A level that has already ended (failed in the meantime, or its time ran out) keeps its dialog.
void DeliveryCharacter::succeed() {
    // Checked after the wait because the level can end during it: if the time runs out 2 seconds
    // after parking, isTimeOver is true at 3 seconds and no success dialog opens.
    if (TimeController::isGamePaused || TimeController::isTimeOver) return;
    game_time::setScale(0);
    scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_Success();
}
