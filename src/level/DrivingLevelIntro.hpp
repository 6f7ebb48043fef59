#pragma once
// A driving level's intro (the pizza drive-thru carries it): one frame after the start button
// the player camera, controls, joystick and HUD come on, the three cars of `racecar1..3` start
// along their paths and the level timer runs.
#include "level/LevelIntro.hpp"

class DrivingLevelIntro : public LevelIntro {
public:
    swim::ObjectRef Pcam;
    swim::ObjectRef control;
    swim::ObjectRef joystick;
    swim::ObjectRef life, pause, timegame, cash, kkmh, rpm;
    swim::ObjectRef B1, B2;
    swim::ObjectRef racecar1, racecar2, racecar3;
    static bool go;  // the start button was pressed in this program run

    static void describe(swim::ClassBuilder<DrivingLevelIntro>& c);
    void update() override;
    swim::Sequence levelStart();
};
