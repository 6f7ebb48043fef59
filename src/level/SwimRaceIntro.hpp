#pragma once
// The swimming race's intro: one frame after the start button the swimmer's three-second
// countdown begins; the countdown switches on the race HUD itself.
#include "level/LevelIntro.hpp"

class SwimRaceIntro : public LevelIntro {
public:
    swim::ObjectRef playercar;  // the player's swimmer, with its countdown disabled
    static bool go;             // the start button was pressed in this program run

    static void describe(swim::ClassBuilder<SwimRaceIntro>& c);
    void update() override;
    swim::Sequence levelStart();
};
