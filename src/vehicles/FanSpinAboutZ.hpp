#pragma once
// A fan turning about its own z axis at `spinspeed` degrees per second.
#include "platform/Describe.hpp"

class fanrotate1 : public swim::Component {
public:
    float spinspeed = 700;

    static void describe(swim::ClassBuilder<fanrotate1>& c);
    void update() override;
};
