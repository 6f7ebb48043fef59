#pragma once
// A computer-driven mover (opponent swimmer, race car, traffic, pedestrian): follows the looped
// path of the children of `pathsGiven` at `speed`, turning about the vertical to face the next
// waypoint. A short ray ahead of it finds the swimming race's finish ("helidestination"): there it
// stops and counts itself into the race's finish counter. Other scripts start a mover by enabling
// this component and stop it by disabling it.
#include <vector>

#include "platform/Describe.hpp"
#include "platform/Math.hpp"
#include "platform/Physics.hpp"

class PathFollower : public swim::Component {
public:
    float speed = 0;
    swim::ObjectRef pathsGiven;
    std::vector<swim::ObjectRef> Targets;
    int counter = 0;
    bool isComplete = false;
    swim::Vec3 frontoffSets{};
    bool isCollideWithPoliceCar = false;

    static void describe(swim::ClassBuilder<PathFollower>& c);
    void start() override;
    void update() override;

    // How far ahead of its ray origin a mover sees the finish.
    static constexpr float kFinishRayLength = 1.0f;
    // A waypoint counts as reached closer than this.
    static constexpr float kArrival = 0.1f;

private:
    void finishRay();
    void pathStep();
    swim::RayHit hit;
};
