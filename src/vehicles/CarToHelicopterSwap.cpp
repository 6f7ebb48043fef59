/*
 * Adds the Policecar operation to the inherited fields and forwards it to the shared swap as
 * swapTo(true).
 */
#include "vehicles/CarToHelicopterSwap.hpp"

using namespace swim;

void CarToHelicopterSwap::describe(ClassBuilder<CarToHelicopterSwap>& c) {
    describeFields(c);
    c.operation("Policecar", &CarToHelicopterSwap::Policecar);
}
SWIM_COMPONENT(CarToHelicopterSwap);

void CarToHelicopterSwap::Policecar() { swapTo(true); }
