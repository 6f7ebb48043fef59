#pragma once
// The fall-out guard of a level whose world ends in the air: when one of the watched objects
// (the player's car, a walker) is seen below `floorHeight`, it is held where it is (its rigid
// body made kinematic) and the level fails `delay` seconds later with the failure dialog, unless
// another dialog has ended the level meanwhile. Hidden objects are not watched.
#include <vector>

#include "platform/Describe.hpp"

class FallOutGuard : public swim::Component {
public:
    std::vector<swim::ObjectRef> watched;
    float floorHeight = -5.0f;  // world height below which nothing is on the ground any more
    float delay = 1.5f;         // scaled seconds from the fall to the failure dialog
    bool fallen = false;

    static void describe(swim::ClassBuilder<FallOutGuard>& c);
    void update() override;
    swim::Sequence fallenOut();
};
