#pragma once
// Spins a wheel: a fixed 10 degrees about its own x axis every frame (faster at higher frame rates).
#include "platform/Describe.hpp"

class tyrerotate : public swim::Component {
public:
    static void describe(swim::ClassBuilder<tyrerotate>& c);
    void update() override;
};
