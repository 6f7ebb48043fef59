#pragma once
// Marks the finish line of the car race; the finish itself is the race's destination volume.
#include "platform/Describe.hpp"

class CarRaceFinishLine : public swim::Component {
public:
    static void describe(swim::ClassBuilder<CarRaceFinishLine>& c);
};
