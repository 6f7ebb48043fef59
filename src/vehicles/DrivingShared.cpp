/*
 * Scales layout lengths by the real screen's size, and moves pads by a round trip through screen
 * coordinates.
 */
#include "vehicles/DrivingShared.hpp"

#include "platform/Device.hpp"

namespace driving {

float unitsX(float valX) {
    return valX / 800.0f * 100.0f / 100.0f * static_cast<float>(swim::device::screenWidth());
}

float unitsY(float valY) {
    // A valY of 120 on a screen 960 pixels high gives 240.
    return valY / 480.0f * 100.0f / 100.0f * static_cast<float>(swim::device::screenHeight());
}

void placeAtScreenX(swim::Camera& camera, swim::Transform& pad, float screenX) {
    swim::Vec3 screen = camera.screenPointOf(pad.position());
    screen.x = screenX;
    pad.setPosition(camera.screenToWorldPoint(screen));
}

}  // namespace driving
