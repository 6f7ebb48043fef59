#include "level/SwimRaceCountdown.hpp"

#include <string>

#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void timedown2::describe(ClassBuilder<timedown2>& c) {
    c.field("timeLeft", &timedown2::timeLeft);
    c.field("countdownText", &timedown2::countdownText);
    c.field("text", &timedown2::text);
    c.field("C1", &timedown2::C1);
    c.field("C2", &timedown2::C2);
    c.field("C3", &timedown2::C3);
    c.field("Lap", &timedown2::Lap);
    c.field("pause", &timedown2::pause);
    c.field("timegame", &timedown2::timegame);
    c.field("cash", &timedown2::cash);
    c.sequence("LoseTime", &timedown2::LoseTime);
    c.sequence("textbar", &timedown2::textbar);
}
SWIM_COMPONENT(timedown2);

void timedown2::start() { startSequence("LoseTime"); }

void timedown2::update() {
    countdownText->text = " " + std::to_string(timeLeft);
    if (timeLeft > 0) return;

    // At zero, every frame while enabled.
    stopSequence("LoseTime");
    countdownText->text = "Start";
    const ObjectRef* opponents[3] = {&C1, &C2, &C3};
    for (int i = 0; i < 4; ++i) {
        if (jumped_[i]) continue;
        SceneObject& swimmer = i == 0 ? object() : **opponents[i - 1];
        swimmer.require<Animator>().play("jump");
        jumped_[i] = true;
    }
    if (!textbarStarted_) {
        textbarStarted_ = true;
        startSequence("textbar");
    }
    Lap->setActive(true);
    pause->setActive(true);
    timegame->setActive(true);
    cash->setActive(true);
}

Sequence timedown2::LoseTime() {
    for (;;) {
        co_await wait(1);
        --timeLeft;
    }
}

Sequence timedown2::textbar() {
    co_await wait(0.5f);
    text->setActive(false);
}
