/*
 * Registers a component that has no fields and no behaviour.
 */
#include "missions/finishline.hpp"

void finishline::describe(swim::ClassBuilder<finishline>& /*c*/) {}
SWIM_COMPONENT(finishline);
