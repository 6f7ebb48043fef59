#pragma once
// Parking: every frame until parked, a ray from the vehicle along its own down direction (at most
// 20 units) looks for the parking area (an object named "Parking"); over it, the vehicle is
// frozen into the parking place: the x and z of `parkingRef` at the vehicle's own height, with
// the reference's rotation, and `parking` is shown. The vehicle is the object with the rigid body:
// the component's own, or the nearest above it when the component sits on a part of the vehicle
// (the ray then starts at that part).
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"

class ParkingDetector : public swim::Component {
public:
    swim::ObjectRef parking;
    swim::ObjectRef parkingRef;
    bool status = false;
    swim::RayHit hit;

    static void describe(swim::ClassBuilder<ParkingDetector>& c);
    void update() override;

    static constexpr float kRayLength = 20.0f;
};
