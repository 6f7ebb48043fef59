#include "vehicles/ColourChangeList.hpp"

using namespace swim;

void shift::describe(ClassBuilder<shift>& c) {
    c.field("t", &shift::t);
    c.field("materials", &shift::materials);
}
SWIM_COMPONENT(shift);
