#pragma once
// The car race's three-second countdown (" 3", " 2", " 1", "GO"): at zero it switches on the
// control images, the HUD and the three opponent cars' path following, again every frame while
// it stays enabled, and hides its panel a second later.
#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

class CarRaceCountdown : public swim::Component {
public:
    int timeLeft = 3;
    swim::Ref<swim::UiText> countdownText;
    swim::ObjectRef pause;
    swim::ObjectRef racecar1, racecar2, racecar3;
    swim::ObjectRef B1, B2;
    swim::ObjectRef timegame, cash, kkmh, rpm;
    swim::ObjectRef text;
    swim::ObjectRef control;

    static void describe(swim::ClassBuilder<CarRaceCountdown>& c);
    void start() override;
    void update() override;
    swim::Sequence LoseTime();
    swim::Sequence textbar();

private:
    bool textbarStarted_ = false;
};
