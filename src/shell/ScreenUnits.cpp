#include "shell/ScreenUnits.hpp"

#include "platform/Device.hpp"

// Single precision, in this order, as the controls were tuned with it.
float ScreenUnits::getX(float valX) {
    float v = valX / 800.0f;
    v = v * 100.0f;
    v = v / 100.0f;
    return v * static_cast<float>(swim::device::screenWidth());
}

float ScreenUnits::getY(float valY) {
    float v = valY / 480.0f;
    v = v * 100.0f;
    v = v / 100.0f;
    return v * static_cast<float>(swim::device::screenHeight());
}
