#pragma once
// On the main camera of the digging level: hands driving from the excavator to the dumper truck.
// The excavator variants in `exc` other than the one the shop stored as "choice" lose their car
// controls; the dumper stops being kinematic and gets its car controller and steering wheel.
#include <vector>

#include "platform/Describe.hpp"

class DiggerToDumperHandover : public swim::Component {
public:
    swim::ObjectRef excavator1, dumper;
    std::vector<swim::ObjectRef> exc;  // the excavator variants, by the shop's vehicle index

    static void describe(swim::ClassBuilder<DiggerToDumperHandover>& c);
    void start() override;

    void ChangeCar();
    // Bound to a pad: asks the excavator and then the dumper to brake (the argument is unused).
    void ApplyBreaks(int ignored);
};
