#pragma once
// Creeps straight towards `Target` at 1 unit per second and stops on it.
#include "platform/Describe.hpp"

class CreepToTarget : public swim::Component {
public:
    swim::ObjectRef Target;

    static void describe(swim::ClassBuilder<CreepToTarget>& c);
    void update() override;
};
