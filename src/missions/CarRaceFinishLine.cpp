#include "missions/CarRaceFinishLine.hpp"

void finishline::describe(swim::ClassBuilder<finishline>& /*c*/) {}
SWIM_COMPONENT(finishline);
