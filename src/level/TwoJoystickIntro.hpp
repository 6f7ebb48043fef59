#pragma once
// The two-joystick level's intro: two walkers walk in the background from the first frame; one
// frame after the start button the player camera, both joysticks, the HUD and the level timer
// come on.
#include "level/LevelIntro.hpp"

class TwoJoystickIntro : public LevelIntro {
public:
    swim::ObjectRef Pcam;
    swim::ObjectRef leftjoy, rightjoy;
    swim::ObjectRef Armyman2, Armyman3;
    swim::ObjectRef life, pause, timegame, cash, kkmh, rpm;
    static bool go;  // the start button was pressed in this program run

    static void describe(swim::ClassBuilder<TwoJoystickIntro>& c);
    void update() override;
    swim::Sequence levelStart();
};
