#pragma once
// A ten-second countdown shown as "Time Left = N", then "GO!"; the count keeps falling below zero
// while the text stays.
#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

class TimeLeftCountdown : public swim::Component {
public:
    int timeLeft = 10;
    swim::Ref<swim::UiText> countdownText;

    static void describe(swim::ClassBuilder<TimeLeftCountdown>& c);
    void start() override;
    void update() override;
    swim::Sequence LoseTime();
};
