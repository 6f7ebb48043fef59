/*
 * Lowers a number once a second in an endless sequence, while update() rewrites the text from it
 * every frame.
 */
#include "level/TimeLeftCountdown.hpp"

#include <string>

using namespace swim;

void TimeLeftCountdown::describe(ClassBuilder<TimeLeftCountdown>& c) {
    c.field("timeLeft", &TimeLeftCountdown::timeLeft);
    c.field("countdownText", &TimeLeftCountdown::countdownText);
    c.sequence("LoseTime", &TimeLeftCountdown::LoseTime);
}
SWIM_COMPONENT(TimeLeftCountdown);

void TimeLeftCountdown::start() { startSequence("LoseTime"); }

void TimeLeftCountdown::update() {
    countdownText->text = "Time Left = " + std::to_string(timeLeft);
    // Replaces the text just written within the same update, so "Time Left = 0" is never left
    // standing.
    if (timeLeft <= 0) countdownText->text = "GO!";
}

Sequence TimeLeftCountdown::LoseTime() {
    for (;;) {
        co_await wait(1);
        --timeLeft;
    }
}
