#pragma once
// A trigger across the way that the player must come: the first time the player's vehicle (an
// object tagged "Player", or a part of one) passes through it, the gate shows the object `opens`.
// The car race's finish opens only once the car has gone round the far side, so backing from the
// grid over the line wins nothing; the heliport's FLY button appears only once the car is there.
#include "platform/Describe.hpp"

class ArrivalGate : public swim::Component {
public:
    swim::ObjectRef opens;  // hidden until the gate is passed
    bool passed = false;

    static void describe(swim::ClassBuilder<ArrivalGate>& c);
    void triggerEntered(swim::SceneObject& other) override;
};
