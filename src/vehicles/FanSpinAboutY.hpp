#pragma once
// A fan turning about its own y axis at `spinspeed` degrees per second.
#include "platform/Describe.hpp"

class FanSpinAboutY : public swim::Component {
public:
    float spinspeed = 300;

    static void describe(swim::ClassBuilder<FanSpinAboutY>& c);
    void update() override;
};
