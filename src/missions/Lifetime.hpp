#pragma once
// Ends an effect: destroys its object after it has been live and enabled for `seconds` of scaled
// time (0 or less: never). The water effects that the swimmer leaves behind are copies of
// templates in the level; a template carries its Lifetime disabled, so that the template itself
// stays, and whoever makes a copy enables the copy's (see SwimmerJoystickListener).
#include "platform/Describe.hpp"

class Lifetime : public swim::Component {
public:
    float seconds = 0;
    float elapsed = 0;  // scaled seconds counted so far

    static void describe(swim::ClassBuilder<Lifetime>& c);
    void update() override;
};
