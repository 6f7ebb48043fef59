#pragma once
// The mission arrow: in the level scenes it faces the car while the delivery character is on
// foot and the next goal (`menu`) once the character has boarded (DeliveryCharacter's count).
#include "platform/Describe.hpp"

class MissionArrow : public swim::Component {
public:
    swim::ObjectRef car;
    swim::ObjectRef menu;
    swim::ObjectRef counter;  // kept for the parking counters; no rule here turns to it

    static void describe(swim::ClassBuilder<MissionArrow>& c);
    void update() override;
};
