#include "level/CarRaceCountdown.hpp"

#include <string>

#include "platform/SceneObject.hpp"

using namespace swim;

void timedown1::describe(ClassBuilder<timedown1>& c) {
    c.field("timeLeft", &timedown1::timeLeft);
    c.field("countdownText", &timedown1::countdownText);
    c.field("pause", &timedown1::pause);
    c.field("racecar1", &timedown1::racecar1);
    c.field("racecar2", &timedown1::racecar2);
    c.field("racecar3", &timedown1::racecar3);
    c.field("B1", &timedown1::B1);
    c.field("B2", &timedown1::B2);
    c.field("timegame", &timedown1::timegame);
    c.field("cash", &timedown1::cash);
    c.field("kkmh", &timedown1::kkmh);
    c.field("rpm", &timedown1::rpm);
    c.field("text", &timedown1::text);
    c.field("control", &timedown1::control);
    c.sequence("LoseTime", &timedown1::LoseTime);
    c.sequence("textbar", &timedown1::textbar);
}
SWIM_COMPONENT(timedown1);

void timedown1::start() { startSequence("LoseTime"); }

void timedown1::update() {
    countdownText->text = " " + std::to_string(timeLeft);
    if (timeLeft > 0) return;

    // At zero, every frame while enabled.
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
    racecar1->requireByTypeName("CharterScript").setEnabled(true);
    racecar2->requireByTypeName("CharterScript").setEnabled(true);
    racecar3->requireByTypeName("CharterScript").setEnabled(true);
}

Sequence timedown1::LoseTime() {
    for (;;) {
        co_await wait(1);
        --timeLeft;
    }
}

Sequence timedown1::textbar() {
    co_await wait(1);
    text->setActive(false);
}
