#pragma once
// Spins a wheel: a fixed 10 degrees about its own x axis every frame (faster at higher frame rates).
#include "platform/Describe.hpp"

class WheelSpin : public swim::Component {
public:
    static void describe(swim::ClassBuilder<WheelSpin>& c);
    void update() override;
};
