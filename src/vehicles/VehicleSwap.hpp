#pragma once
// What the two vehicle-swap buttons share (CarToHelicopterSwap: car to helicopter,
// HelicopterToCarSwap: back): their fields and the one hand-over they both make, each in its own
// direction. Not a component of its own.
#include "platform/Describe.hpp"

class VehicleSwap : public swim::Component {
public:
    swim::ObjectRef Playercar, flycar;  // the two vehicles
    swim::ObjectRef joy1, joy2;         // the flight sticks
    swim::ObjectRef control;            // the parent of the driving controls
    swim::ObjectRef cam1, cam2;         // the car's camera and the helicopter's
    swim::ObjectRef button1, butten2;   // the switch-to-fly and switch-to-drive buttons
    swim::ObjectRef player;             // what is moved
    swim::ObjectRef Target;             // where it is put

    // The driving controls are the first this many children of `control`.
    static constexpr int kDrivingControls = 5;

protected:
    template <class T>
    static void describeFields(swim::ClassBuilder<T>& c) {
        c.field("Playercar", &T::Playercar);
        c.field("flycar", &T::flycar);
        c.field("joy1", &T::joy1);
        c.field("joy2", &T::joy2);
        c.field("control", &T::control);
        c.field("cam1", &T::cam1);
        c.field("cam2", &T::cam2);
        c.field("button1", &T::button1);
        c.field("butten2", &T::butten2);
        c.field("player", &T::player);
        c.field("Target", &T::Target);
    }
    // Flying: the helicopter, its sticks, camera and drive button; otherwise the car, its
    // controls, camera and fly button. Each step in turn; a missing reference ends the swap there.
    void swapTo(bool flying);
};
