#pragma once
// Rises: its local height goes up by 0.1 every frame.
#include "platform/Describe.hpp"

class SteadyRise : public swim::Component {
public:
    static void describe(swim::ClassBuilder<SteadyRise>& c);
    void update() override;
};
