#pragma once
// The bus level's opening cut-scene, played by itself from the level's first frame: four
// characters walk to the bus and vanish one by one as they board, then the bus model of the
// cut-scene gives way to the drivable bus and the player camera and controls come on, 17.7 s in.
// The level's clock starts only then, when the player has the bus: the level timer waits
// switched off through the cut-scene, with the clock, the pause and the mode buttons hidden.
#include <vector>

#include "level/TimeController.hpp"
#include "platform/Describe.hpp"

class BusCutScene : public swim::Component {
public:
    swim::ObjectRef Armyman1;
    swim::ObjectRef Armyman2, monst1, monst2, monst3;
    swim::ObjectRef control;
    swim::ObjectRef cam;
    swim::ObjectRef Pcam;
    swim::ObjectRef destination;
    swim::ObjectRef bus;
    swim::ObjectRef dummybus;
    swim::ObjectRef bar;
    // The level timer, switched on at the hand-over (it starts the clock); none in a scene whose
    // clock runs from the load.
    swim::Ref<TimeController> timer;
    // Shown at the hand-over with the timer: the clock, the pause and MODE buttons.
    std::vector<swim::ObjectRef> hud;

    static void describe(swim::ClassBuilder<BusCutScene>& c);
    void update() override;
    swim::Sequence levelstart();

    // The waits of the cut-scene, one before each character is hidden and one before the bus.
    static constexpr float kWaits[5] = {6.0f, 4.5f, 4.0f, 1.2f, 2.0f};

private:
    bool started_ = false;
};
