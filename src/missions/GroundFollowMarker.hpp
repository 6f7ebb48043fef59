#pragma once
// A marker that follows another object across the ground: every frame it takes the x and z of
// its target and keeps its own height.
#include "platform/Describe.hpp"

class GroundFollowMarker : public swim::Component {
public:
    swim::ObjectRef target;
    static void describe(swim::ClassBuilder<GroundFollowMarker>& c);
    void update() override;
};
