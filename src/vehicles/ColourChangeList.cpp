/*
 * Registers the two fields by name and does nothing else.
 */
#include "vehicles/ColourChangeList.hpp"

using namespace swim;

void ColourChangeList::describe(ClassBuilder<ColourChangeList>& c) {
    c.field("t", &ColourChangeList::t);
    c.field("materials", &ColourChangeList::materials);
}
SWIM_COMPONENT(ColourChangeList);
