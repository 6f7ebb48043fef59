/*
 * Registers a component that has no fields and no behaviour.
 */
#include "missions/CarRaceFinishLine.hpp"

void CarRaceFinishLine::describe(swim::ClassBuilder<CarRaceFinishLine>& /*c*/) {}
SWIM_COMPONENT(CarRaceFinishLine);
