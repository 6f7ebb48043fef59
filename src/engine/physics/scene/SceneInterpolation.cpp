// Interpolated rigid bodies: a body that asks for it is drawn between the poses of its last two
// physics steps, by the share of a step the frame's time has run past the last one, so a car
// moves smoothly when frames and the fixed steps do not line up. The drawn pose is one step
// behind the body (in a run whose frames are whole steps it is exactly the pose before the last
// step); the body itself, its rays and its touches stay where the step left it.
#include <algorithm>

#include "engine/core/Service.hpp"
#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

namespace {

Quat blend(Quat a, Quat b, float t) {
    // The short way round.
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.normalized();
}

}  // namespace

void PhysicsScene::noteBeforeStep() {
    interpolating_ = 0;
    for (auto& [key, r] : rigids_) {
        RigidBody* rb = r.ref.get();
        if (!rb || !rb->interpolate || !r.body || rb->isKinematic) {
            r.between = false;
            continue;
        }
        ++interpolating_;
        if (auto p = world_->pose(r.body)) r.before = *p;
    }
}

void PhysicsScene::noteAfterStep() {
    if (!interpolating_ || !world_) return;
    for (auto& [key, r] : rigids_) {
        RigidBody* rb = r.ref.get();
        if (!rb || !rb->interpolate || !r.body || rb->isKinematic) continue;
        if (auto p = world_->pose(r.body)) {
            r.after = *p;
            r.between = true;
        }
    }
}

void PhysicsScene::drawBetweenSteps(float share) {
    if (!world_ || !interpolating_) return;
    share = std::clamp(share, 0.0f, 1.0f);
    for (auto& [key, r] : rigids_) {
        RigidBody* rb = r.ref.get();
        SceneObject* o = r.object.get();
        if (!r.between || !rb || !rb->interpolate || rb->isKinematic || !o || o->destroyed()) continue;
        writing_ = o;
        o->transform().setPosition(lerp(r.before.position, r.after.position, share));
        o->transform().setRotation(blend(r.before.rotation, r.after.rotation, share));
        writing_ = nullptr;
    }
}

// After each frame's hooks, before drawing: interpolated bodies' objects go between their steps.
class BodyInterpolation : public Service {
public:
    const char* name() const override { return "interpolation"; }
    void afterFrame(Runtime& rt) override {
        auto* scene = dynamic_cast<PhysicsScene*>(rt.physics());
        if (!scene) return;
        scene->drawBetweenSteps(float(rt.physicsRemainder() / scene->lastStep()));
    }
};
SWIM_SERVICE(BodyInterpolation, 150);

}  // namespace swim::engine
