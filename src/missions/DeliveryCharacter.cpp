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

int maincharacter::count = 0;

void maincharacter::describe(ClassBuilder<maincharacter>& c) {
    c.field("arrowmen", &maincharacter::arrowmen);
    c.field("pizzalady", &maincharacter::pizzalady);
    c.field("menupizaaheading", &maincharacter::menupizaaheading);
    c.field("canvas", &maincharacter::canvas);
    c.field("carcamera", &maincharacter::carcamera);
    c.field("joystick", &maincharacter::joystick);
    c.field("arrowcar", &maincharacter::arrowcar);
    c.field("character", &maincharacter::character);
    c.field("charactersit", &maincharacter::charactersit);
    c.field("gas", &maincharacter::gas);
    c.field("brake", &maincharacter::brake);
    c.field("handbrake", &maincharacter::handbrake);
    c.field("right", &maincharacter::right);
    c.field("left", &maincharacter::left);
    c.field("kkmh", &maincharacter::kkmh);
    c.field("rpm", &maincharacter::rpm);
    c.field("carcontrol", &maincharacter::carcontrol);
    c.sequence("lvlcomplete", &maincharacter::lvlcomplete);
    c.sequence("lvlcomplete2", &maincharacter::lvlcomplete2);
    c.staticField("count", &count, 0);
}
SWIM_COMPONENT(maincharacter);

void maincharacter::start() {
    count = 0;
}

void maincharacter::triggerEntered(SceneObject& other) {
    const std::string& name = other.name();
    if (name == "Cubecollidecar") board(other);
    if (name == "Parkingpizadelivery" && !delivering_) {
        delivering_ = true;
        startSequence("lvlcomplete");
    }
    if (name == "Parkingpizadelivery2" && !delivering_) {
        delivering_ = true;
        joystick->setActive(false);
        arrowmen->setActive(false);
        object().require<Animation>().blendTo("idle");
        pizzalady->setActive(true);
        startSequence("lvlcomplete2");
    }
}

// The entry box works once: its collider goes before anything else can fail.
void maincharacter::board(SceneObject& entryBox) {
    count = 1;
    entryBox.require<BoxCollider>().setEnabled(false);
    canvas->setActive(true);
    carcamera->setActive(true);
    joystick->setActive(false);
    charactersit->setActive(true);
    arrowcar->setActive(true);
    for (ObjectRef* pad : {&gas, &brake, &handbrake, &right, &left}) (*pad)->require<UiImage>().setEnabled(true);
    kkmh->setActive(true);
    rpm->setActive(true);
    carcontrol->setActive(true);
    character->setActive(false);
    pizzalady->setActive(true);
}

Sequence maincharacter::lvlcomplete() {
    menupizaaheading->setActive(false);
    co_await wait(kParkedDelay);
    succeed();
}

Sequence maincharacter::lvlcomplete2() {
    co_await wait(kHandOverDelay);
    succeed();
}

// A level that has already ended (failed in the meantime, or its time ran out) keeps its dialog.
void maincharacter::succeed() {
    if (TimeController::isGamePaused || TimeController::isTimeOver) return;
    game_time::setScale(0);
    scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_Success();
}
