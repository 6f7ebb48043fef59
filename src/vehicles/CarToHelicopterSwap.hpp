#pragma once
// The switch button's Policecar: car to helicopter. Hides one vehicle with its controls, camera and button,
// shows the other's, puts `player` where `Target` is, and hands the follow camera's settings
// to the vehicle now driven.
#include "vehicles/VehicleSwap.hpp"

class CarToHelicopterSwap : public VehicleSwap {
public:
    static void describe(swim::ClassBuilder<CarToHelicopterSwap>& c);
    void Policecar();
};
