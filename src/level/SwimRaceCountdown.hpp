#pragma once
// The swimming race's three-second countdown on the player's swimmer (" 3", " 2", " 1",
// "Start"): at zero the four swimmers jump and the lap display and race HUD come on, again every
// frame until the race switches this off at the pool; the panel goes half a second after zero.
#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

class SwimRaceCountdown : public swim::Component {
public:
    int timeLeft = 3;
    swim::Ref<swim::UiText> countdownText;
    swim::ObjectRef text;
    swim::ObjectRef C1, C2, C3;
    swim::ObjectRef Lap;
    swim::ObjectRef pause, timegame, cash;

    static void describe(swim::ClassBuilder<SwimRaceCountdown>& c);
    void start() override;
    void update() override;
    swim::Sequence LoseTime();
    swim::Sequence textbar();

private:
    bool textbarStarted_ = false;
    // Which of the four swimmers (self, C1, C2, C3) have been asked to jump: a jump is asked for
    // once, so that the repeated zero step neither restarts it nor starts it again once its clip
    // has ended.
    bool jumped_[4] = {false, false, false, false};
};
