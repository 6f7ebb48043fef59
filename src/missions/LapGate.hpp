#pragma once
// A gate across the far side of a circuit: the first time the player's car (an object tagged
// "Player", or a part of one) passes through its trigger, the gate opens the finish (shows the
// object `opens`), so the finish counts only after the car has gone round, and a car backing
// over the line from the grid wins nothing.
#include "platform/Describe.hpp"

class LapGate : public swim::Component {
public:
    swim::ObjectRef opens;  // the finish, hidden until the gate is passed
    bool passed = false;

    static void describe(swim::ClassBuilder<LapGate>& c);
    void triggerEntered(swim::SceneObject& other) override;
};
