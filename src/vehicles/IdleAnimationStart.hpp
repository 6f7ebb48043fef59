#pragma once
// Starts its object's "idle" animation once.
#include "platform/Describe.hpp"

class IdleAnimationStart : public swim::Component {
public:
    static void describe(swim::ClassBuilder<IdleAnimationStart>& c);
    void start() override;
};
