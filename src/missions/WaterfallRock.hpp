#pragma once
// A tappable object of the pool: pressing its collider shows the waterfall.
#include "platform/Describe.hpp"

class WaterfallRock : public swim::Component {
public:
    swim::ObjectRef waterfall;

    static void describe(swim::ClassBuilder<WaterfallRock>& c);
    void pressed() override;
};
