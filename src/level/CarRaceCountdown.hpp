#pragma once
// The car race's three-second countdown (" 3", " 2", " 1", "GO"): at zero it switches on the
// control images, the HUD and the three opponent cars' path following, again every frame while
// it stays enabled, and hides its panel a second later. The player's car is held on the grid
// (its driver paused, brakes on) for as long as the count runs, as the opponents are, and let go
// at GO, so no pad or key can take it off the line early.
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
    // The player's car: the object with its driver (CarController). Optional: a scene without
    // one holds nothing.
    swim::ObjectRef playercar;

    static void describe(swim::ClassBuilder<CarRaceCountdown>& c);
    void start() override;
    void update() override;
    swim::Sequence LoseTime();
    swim::Sequence textbar();

private:
    // Pauses (true) or lets go of (false) the player's car through its driver's Pause operation.
    void holdPlayerCar(bool hold);
    bool textbarStarted_ = false;
    bool carReleased_ = false;
};
