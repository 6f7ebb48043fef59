#pragma once
// Turns a showcase slowly: 0.8 degrees about its own y axis every frame.
#include "platform/Describe.hpp"

class cuberotatecamera : public swim::Component {
public:
    static void describe(swim::ClassBuilder<cuberotatecamera>& c);
    void update() override;
};
