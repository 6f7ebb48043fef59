#pragma once
// Turns a showcase slowly: 0.8 degrees about its own y axis every frame.
#include "platform/Describe.hpp"

class ShowcaseTurntable : public swim::Component {
public:
    static void describe(swim::ClassBuilder<ShowcaseTurntable>& c);
    void update() override;
};
