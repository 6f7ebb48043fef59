/*
 * Places the camera after each frame from the target's position and heading. Pending preset
 * requests are applied first, so a new target, distance and height count in the same frame.
 * Heading and height then close a part of their gap, while the horizontal distance is set exactly.
 */
#include "vehicles/SmoothFollow.hpp"

#include <algorithm>
#include <cmath>

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

bool SmoothFollow::changecam1 = true;
bool SmoothFollow::changecam2 = true;
bool SmoothFollow::changecam3 = true;
bool SmoothFollow::changecam4 = true;
bool SmoothFollow::changecam5 = true;

void SmoothFollow::describe(ClassBuilder<SmoothFollow>& c) {
    c.field("target", &SmoothFollow::target);
    c.field("target2", &SmoothFollow::target2);
    c.field("target3", &SmoothFollow::target3);
    c.field("target4", &SmoothFollow::target4);
    c.field("tankview1", &SmoothFollow::tankview1);
    c.field("tankview2", &SmoothFollow::tankview2);
    c.field("distance", &SmoothFollow::distance);
    c.field("height", &SmoothFollow::height);
    c.field("rotationDamping", &SmoothFollow::rotationDamping);
    c.field("heightDamping", &SmoothFollow::heightDamping);
    c.operation("changetar", &SmoothFollow::changetar);
    c.operation("changetar2", &SmoothFollow::changetar2);
    c.operation("changetar3", &SmoothFollow::changetar3);
    c.staticField("changecam1", &changecam1, true);
    c.staticField("changecam2", &changecam2, true);
    c.staticField("changecam3", &changecam3, true);
    c.staticField("changecam4", &changecam4, true);
    c.staticField("changecam5", &changecam5, true);
}
SWIM_COMPONENT(SmoothFollow);

namespace {

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// From a towards b by the fraction t (0..1) along the shorter way round, in degrees.
float lerpAngle(float a, float b, float t) {
    // Going from 350 to 10, the raw difference of -340 becomes 20, so the camera turns 20 degrees
    // forward instead of 340 back.
    float d = std::remainder(b - a, 360.0f);  // -180..180
    return a + d * clamp01(t);
}

}  // namespace

// The flags are shared by all instances, so a request still pending when one starts is dropped.
void SmoothFollow::start() { changecam1 = changecam2 = changecam3 = changecam4 = changecam5 = true; }

// Changes the target alone; distance and height stay as they were, unlike with the flag presets.
void SmoothFollow::changetar() { target = target2; }
void SmoothFollow::changetar2() { target = target3; }
void SmoothFollow::changetar3() { target = target4; }

void SmoothFollow::applyRetargets() {
    struct Preset {
        bool* flag;
        ObjectRef SmoothFollow::*to;
        float distance, height;
    };
    const Preset presets[] = {
        {&changecam1, &SmoothFollow::target2, 2.14f, 0.44f},  {&changecam2, &SmoothFollow::target3, 1.8f, 1.0f},
        {&changecam3, &SmoothFollow::target2, 1.8f, 1.0f},    {&changecam4, &SmoothFollow::tankview1, 4.05f, 1.87f},
        {&changecam5, &SmoothFollow::tankview2, 4.05f, 1.87f},
    };
    // When several flags are cleared, all are re-armed but the last in the table wins: clearing
    // changecam1 and changecam4 ends on tankview1 at 4.05 and 1.87.
    for (const auto& p : presets) {
        if (*p.flag) continue;
        target = this->*p.to;
        distance = p.distance;
        height = p.height;
        *p.flag = true;
    }
}

void SmoothFollow::afterFrame() {
    // Without a target, requests are not looked at and stay pending.
    if (!target) return;
    applyRetargets();

    // A preset may point at an object the scene lacks: using it ends this update.
    const Transform& goal = target->transform();
    Vec3 goalPos = goal.position();
    float wantedAngle = goal.angles().y;
    float wantedHeight = goalPos.y + height;

    Transform& me = transform();
    Vec3 myPos = me.position();
    float dt = game_time::delta();
    // At the default damping of 3 and a frame of 0.02 s, 6% of the gap is closed; the clamp keeps
    // a long frame from overshooting.
    float angle = lerpAngle(me.angles().y, wantedAngle, rotationDamping * dt);
    float y = myPos.y + (wantedHeight - myPos.y) * clamp01(heightDamping * dt);

    // Only the heading enters the offset, so a target that pitches or rolls does not swing the
    // camera up or down.
    Vec3 back = Quat::axisAngle({0, 1, 0}, angle) * Vec3{0, 0, 1};
    Vec3 pos = goalPos - back * distance;
    pos.y = y;
    me.setPosition(pos);
    // Aims from the new position, so it has to come after setPosition.
    me.lookAt(goalPos);
}
