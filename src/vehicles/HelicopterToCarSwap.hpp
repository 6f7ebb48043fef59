#pragma once
// The switch button's Changecar: helicopter to car. Hides one vehicle with its controls, camera and button,
// shows the other's, puts `player` where `Target` is, and hands the follow camera's settings
// to the vehicle now driven.
#include "vehicles/VehicleSwap.hpp"

class HelicopterToCarSwap : public VehicleSwap {
public:
    static void describe(swim::ClassBuilder<HelicopterToCarSwap>& c);
    void Changecar();
};
