#pragma once
// The vehicle camera package: a follow camera that trails a vehicle, per-vehicle camera settings
// that the follow camera takes while they are enabled, a camera manager that cycles through
// camera modes, and a camera-change component that asks the manager for the next mode whenever
// its class-wide flag is cleared.
#include <vector>

#include "platform/Describe.hpp"
#include "platform/Handle.hpp"

namespace swim::vehicle_camera {

// How far behind and how high a follow camera trails the vehicle this sits on, and how quickly
// it eases after it. Used while enabled; a vehicle swap disables one vehicle's and enables the
// other's.
class VehicleCameraSettings : public swim::Component {
public:
    float distance = 6.0f;
    float height = 2.5f;
    float damping = 3.0f;
    static void describe(ClassBuilder<VehicleCameraSettings>& c);
};

// Follows `target` from behind at `distance` and `height`, easing towards it; while the vehicle
// of the target (the target, or the nearest object above it with settings) has enabled
// VehicleCameraSettings, at their distance, height and damping instead.
class FollowCamera : public swim::Component {
public:
    ObjectRef target;
    float distance = 6.0f;
    float height = 2.5f;
    float damping = 3.0f;
    // Points at the game's restart flag; a set flag makes the camera re-enable itself and clear it.
    static bool* restartFlag;
    static void describe(ClassBuilder<FollowCamera>& c);
    void update() override;
    // The settings the camera trails its target with this frame.
    struct Trail {
        float distance, height, damping;
    };
    Trail trail() const;
};

// Camera modes are child objects (or the listed objects); exactly one is shown at a time.
class CameraManager : public swim::Component {
public:
    std::vector<ObjectRef> modes;
    int current = -1;
    static void describe(ClassBuilder<CameraManager>& c);
    void nextMode();
};

class CameraChange : public swim::Component {
public:
    static bool camerachange;  // false at class load
    static void describe(ClassBuilder<CameraChange>& c);
    void update() override;
};

}  // namespace swim::vehicle_camera
