#pragma once
// Glides its object straight towards `target` at `speed` units per second and stops on it.
#include "platform/Describe.hpp"
#include "platform/Math.hpp"

class GlideToTarget : public swim::Component {
public:
    swim::ObjectRef target;
    float speed = 0;

    static void describe(swim::ClassBuilder<GlideToTarget>& c);
    void update() override;
};
