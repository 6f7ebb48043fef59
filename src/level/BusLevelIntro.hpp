#pragma once
// The bus level's intro: after the start button four walkers walk off and vanish one by one
// (6, 10.5, 14.5 and 15.7 s after the press); at 17.7 s the intro camera gives way to the
// player's, the drivable bus replaces the model and the controls, HUD, timer and pause come on.
#include "level/LevelIntro.hpp"

class BusLevelIntro : public LevelIntro {
public:
    swim::ObjectRef Armyman1;
    swim::ObjectRef Armyman2, monst1, monst2, monst3;
    swim::ObjectRef control;
    swim::ObjectRef cam1;
    swim::ObjectRef Pcam;
    swim::ObjectRef destination;
    swim::ObjectRef bus;
    swim::ObjectRef dummybus;
    swim::ObjectRef life, pause, timegame, cash, kkmh, rpm;
    static bool go;  // the start button was pressed in this program run

    static void describe(swim::ClassBuilder<BusLevelIntro>& c);
    void update() override;
    swim::Sequence levelStart();
};
