/*
 * Leaves the exchange to the base class: Changecar only picks its direction by passing false to
 * swapTo.
 */
#include "vehicles/HelicopterToCarSwap.hpp"

using namespace swim;

void HelicopterToCarSwap::describe(ClassBuilder<HelicopterToCarSwap>& c) {
    describeFields(c);
    c.operation("Changecar", &HelicopterToCarSwap::Changecar);
}
SWIM_COMPONENT(HelicopterToCarSwap);

void HelicopterToCarSwap::Changecar() { swapTo(false); }
