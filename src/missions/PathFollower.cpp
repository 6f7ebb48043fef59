#include "missions/PathFollower.hpp"

#include <string>

#include "missions/SwimmingRace.hpp"
#include "platform/Animation.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void PathFollower::describe(ClassBuilder<PathFollower>& c) {
    c.field("speed", &PathFollower::speed);
    c.field("pathsGiven", &PathFollower::pathsGiven);
    c.field("Targets", &PathFollower::Targets);
    c.field("counter", &PathFollower::counter);
    c.field("isComplete", &PathFollower::isComplete);
    c.field("frontoffSets", &PathFollower::frontoffSets);
    c.field("isCollideWithPoliceCar", &PathFollower::isCollideWithPoliceCar);
}
SWIM_COMPONENT(PathFollower);

void PathFollower::start() {
    Transform& path = pathsGiven->transform();
    std::vector<ObjectRef> points;
    points.reserve(static_cast<size_t>(path.childCount()));
    for (int i = 0; i < path.childCount(); ++i) points.push_back(path.child(i).ref());
    Targets = std::move(points);
    counter = 0;
}

void PathFollower::update() {
    finishRay();
    // The path step runs in this frame also when the finish has just stopped the mover.
    pathStep();
}

void PathFollower::finishRay() {
    Transform& me = transform();
    Ray ray{me.position() + frontoffSets, me.forward()};
    if (!physics::raycast(ray, hit, kFinishRayLength)) return;
    const std::string& name = hit.object->name();
    log(name);
    if (name != "helidestination") return;
    setEnabled(false);
    auto& animator = object().require<Animator>();
    for (int i = 0; i < 3; ++i) animator.play("swimedge");
    SwimmingRace::Result += 1;
    log("value" + std::to_string(SwimmingRace::Result));
}

void PathFollower::pathStep() {
    if (isCollideWithPoliceCar) return;
    if (Targets.empty()) return;  // a path without waypoints: stand still
    // A counter the scene data set beyond the path ends the step with a logged error.
    ObjectRef& waypoint = Targets.at(static_cast<size_t>(counter));
    Vec3 goal = waypoint->transform().position();

    Transform& me = transform();
    me.setPosition(stepTowards(me.position(), goal, speed * game_time::delta()));
    Vec3 pos = me.position();
    me.lookAt({goal.x, pos.y, goal.z});

    float d = distance(goal, pos);
    if (d < kArrival && !isComplete) {
        if (counter == static_cast<int>(Targets.size()) - 1)
            isComplete = true;
        else
            ++counter;
        return;
    }
    if (!isComplete) return;
    // At the last waypoint for one frame: head back to the first.
    if (distance(goal, me.position()) < kArrival) {
        isComplete = false;
        counter = 0;
    }
}
