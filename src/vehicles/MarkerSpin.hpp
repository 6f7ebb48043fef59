#pragma once
// A target marker turning 0.5 degrees about its own y axis every physics step.
#include "platform/Describe.hpp"

class MarkerSpin : public swim::Component {
public:
    static void describe(swim::ClassBuilder<MarkerSpin>& c);
    void physicsStep() override;
};
