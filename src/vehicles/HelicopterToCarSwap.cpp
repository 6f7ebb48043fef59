#include "vehicles/HelicopterToCarSwap.hpp"

using namespace swim;

void flyup::describe(ClassBuilder<flyup>& c) {
    describeFields(c);
    c.operation("Changecar", &flyup::Changecar);
}
SWIM_COMPONENT(flyup);

void flyup::Changecar() { swapTo(false); }
