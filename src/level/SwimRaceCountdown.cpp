/*
 * Counts down in one sequence and starts the race from update(). LoseTime lowers timeLeft once a
 * second while update() shows it; at zero update() stops LoseTime, has each swimmer jump once,
 * starts textbar to hide the panel and keeps the HUD on. SwimRaceIntro enables this component
 * after the start button.
 */
#include "level/SwimRaceCountdown.hpp"

#include <string>

#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void SwimRaceCountdown::describe(ClassBuilder<SwimRaceCountdown>& c) {
    c.field("timeLeft", &SwimRaceCountdown::timeLeft);
    c.field("countdownText", &SwimRaceCountdown::countdownText);
    c.field("text", &SwimRaceCountdown::text);
    c.field("C1", &SwimRaceCountdown::C1);
    c.field("C2", &SwimRaceCountdown::C2);
    c.field("C3", &SwimRaceCountdown::C3);
    c.field("Lap", &SwimRaceCountdown::Lap);
    c.field("pause", &SwimRaceCountdown::pause);
    c.field("timegame", &SwimRaceCountdown::timegame);
    c.field("cash", &SwimRaceCountdown::cash);
    c.sequence("LoseTime", &SwimRaceCountdown::LoseTime);
    c.sequence("textbar", &SwimRaceCountdown::textbar);
}
SWIM_COMPONENT(SwimRaceCountdown);

void SwimRaceCountdown::start() { startSequence("LoseTime"); }

void SwimRaceCountdown::update() {
    countdownText->text = " " + std::to_string(timeLeft);
    if (timeLeft > 0) return;

    // At zero, every frame while enabled.
    stopSequence("LoseTime");
    // Replaces the " 0" written at the top of this same update, so the zero is not left showing.
    countdownText->text = "Start";
    const ObjectRef* opponents[3] = {&C1, &C2, &C3};
    for (int i = 0; i < 4; ++i) {
        if (jumped_[i]) continue;
        // Index 0 is the object carrying this component; 1 to 3 map to opponents[0] to [2], so i =
        // 2 is C2.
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

Sequence SwimRaceCountdown::LoseTime() {
    // Has no exit of its own: without the stopSequence in update() the count would run on below
    // zero.
    for (;;) {
        co_await wait(1);
        --timeLeft;
    }
}

Sequence SwimRaceCountdown::textbar() {
    co_await wait(0.5f);
    text->setActive(false);
}
