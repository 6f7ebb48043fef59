#pragma once
// Rises: its local height goes up by 0.1 every frame.
#include "platform/Describe.hpp"

class DelItSelf : public swim::Component {
public:
    static void describe(swim::ClassBuilder<DelItSelf>& c);
    void update() override;
};
