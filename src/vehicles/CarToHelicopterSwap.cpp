#include "vehicles/CarToHelicopterSwap.hpp"

using namespace swim;

void fly::describe(ClassBuilder<fly>& c) {
    describeFields(c);
    c.operation("Policecar", &fly::Policecar);
}
SWIM_COMPONENT(fly);

void fly::Policecar() { swapTo(true); }
