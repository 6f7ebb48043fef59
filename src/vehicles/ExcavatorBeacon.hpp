#pragma once
// A decorative part of the excavator (the cab's beacon) turning 18 degrees a second about its
// own y axis.
#include "platform/Describe.hpp"

class ExcavatorBeacon : public swim::Component {
public:
    static constexpr float kDegreesPerSecond = 18.0f;

    static void describe(swim::ClassBuilder<ExcavatorBeacon>& c);
    void update() override;
    // Bound in scenes that would change the part's look; start-up and this change nothing.
    void Changemat() {}
};
