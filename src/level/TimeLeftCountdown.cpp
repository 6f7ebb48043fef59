#include "level/TimeLeftCountdown.hpp"

#include <string>

using namespace swim;

void timedown::describe(ClassBuilder<timedown>& c) {
    c.field("timeLeft", &timedown::timeLeft);
    c.field("countdownText", &timedown::countdownText);
    c.sequence("LoseTime", &timedown::LoseTime);
}
SWIM_COMPONENT(timedown);

void timedown::start() { startSequence("LoseTime"); }

void timedown::update() {
    countdownText->text = "Time Left = " + std::to_string(timeLeft);
    if (timeLeft <= 0) countdownText->text = "GO!";
}

Sequence timedown::LoseTime() {
    for (;;) {
        co_await wait(1);
        --timeLeft;
    }
}
