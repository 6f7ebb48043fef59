#pragma once
// An arrow that always points at one object: every frame it turns its forward axis toward it,
// with the world's up as the up hint.
#include "platform/Describe.hpp"

class PointAtArrow : public swim::Component {
public:
    swim::ObjectRef arrowTarget;
    static void describe(swim::ClassBuilder<PointAtArrow>& c);
    void update() override;
};
