#pragma once
// A fan turning about its own z axis at `spinspeed` degrees per second.
#include "platform/Describe.hpp"

class FanSpinAboutZ : public swim::Component {
public:
    float spinspeed = 700;

    static void describe(swim::ClassBuilder<FanSpinAboutZ>& c);
    void update() override;
};
