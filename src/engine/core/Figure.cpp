/*
 * Registers Figure as a component and lists, by name, the fields that its class description
 * exposes.
 */
#include "platform/Figure.hpp"

namespace swim {

void Figure::describe(ClassBuilder<Figure>& c) {
    c.lookOnly();
    c.field("model", &Figure::model);
    c.field("size", &Figure::size);
    c.field("offset", &Figure::offset);
    c.field("color", &Figure::color);
    c.field("colorFrom", &Figure::colorFrom);
}
SWIM_COMPONENT(Figure);

}  // namespace swim
