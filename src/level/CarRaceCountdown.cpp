#include "level/CarRaceCountdown.hpp"

#include <string>

#include "platform/SceneObject.hpp"

using namespace swim;

void CarRaceCountdown::describe(ClassBuilder<CarRaceCountdown>& c) {
    c.field("timeLeft", &CarRaceCountdown::timeLeft);
    c.field("countdownText", &CarRaceCountdown::countdownText);
    c.field("pause", &CarRaceCountdown::pause);
    c.field("racecar1", &CarRaceCountdown::racecar1);
    c.field("racecar2", &CarRaceCountdown::racecar2);
    c.field("racecar3", &CarRaceCountdown::racecar3);
    c.field("B1", &CarRaceCountdown::B1);
    c.field("B2", &CarRaceCountdown::B2);
    c.field("timegame", &CarRaceCountdown::timegame);
    c.field("cash", &CarRaceCountdown::cash);
    c.field("kkmh", &CarRaceCountdown::kkmh);
    c.field("rpm", &CarRaceCountdown::rpm);
    c.field("text", &CarRaceCountdown::text);
    c.field("control", &CarRaceCountdown::control);
    c.field("playercar", &CarRaceCountdown::playercar);
    c.sequence("LoseTime", &CarRaceCountdown::LoseTime);
    c.sequence("textbar", &CarRaceCountdown::textbar);
}
SWIM_COMPONENT(CarRaceCountdown);

void CarRaceCountdown::start() { startSequence("LoseTime"); }

void CarRaceCountdown::update() {
    countdownText->text = " " + std::to_string(timeLeft);
    if (timeLeft > 0) {
        // Held again every frame of the count, so nothing the player presses meanwhile can move it.
        holdPlayerCar(true);
        return;
    }

    // At zero, every frame while enabled.
    if (!carReleased_) {
        // Once: letting go again every frame would also drop a gas pad the player just pressed.
        carReleased_ = true;
        holdPlayerCar(false);
    }
    stopSequence("LoseTime");
    countdownText->text = "GO";
    Transform& controls = control->transform();
    for (int i = 0; i < 5; ++i) controls.child(i).require<UiImage>().setEnabled(true);
    if (!textbarStarted_) {
        textbarStarted_ = true;
        startSequence("textbar");
    }
    pause->setActive(true);
    timegame->setActive(true);
    cash->setActive(true);
    kkmh->setActive(true);
    rpm->setActive(true);
    B1->setActive(true);
    B2->setActive(true);
    // The opponents' movers live in the missions, above the level flow: enabled by class name.
    racecar1->requireByTypeName("PathFollower").setEnabled(true);
    racecar2->requireByTypeName("PathFollower").setEnabled(true);
    racecar3->requireByTypeName("PathFollower").setEnabled(true);
}

// The car's driver lives with the vehicles, beside the level flow: its operation is run by name.
void CarRaceCountdown::holdPlayerCar(bool hold) {
    SceneObject* car = playercar.get();
    if (!car) return;
    Component& driver = car->requireByTypeName("CarController");
    const OperationInfo* pause = driver.classInfo().operation("Pause");
    if (!pause) throw MissingReference(&playercar, "its CarController has no Pause operation");
    pause->run(driver, OpArg{hold});
}

Sequence CarRaceCountdown::LoseTime() {
    for (;;) {
        co_await wait(1);
        --timeLeft;
    }
}

Sequence CarRaceCountdown::textbar() {
    co_await wait(1);
    text->setActive(false);
}
