#include "vehicles/HelicopterLanding.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Scenes.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void HelicopterLanding::describe(ClassBuilder<HelicopterLanding>& c) {
    c.field("a", &HelicopterLanding::a);
    c.field("downoffSets", &HelicopterLanding::downoffSets);
    c.field("joy1", &HelicopterLanding::joy1);
    c.field("joy2", &HelicopterLanding::joy2);
    c.field("heliSound", &HelicopterLanding::heliSound);
    c.field("touchDownHeight", &HelicopterLanding::touchDownHeight);
    c.field("touchDownSpeed", &HelicopterLanding::touchDownSpeed);
    c.field("touchDownSink", &HelicopterLanding::touchDownSink);
    c.field("touchDownTilt", &HelicopterLanding::touchDownTilt);
    c.field("groundSpeed", &HelicopterLanding::groundSpeed);
    c.field("climbSpeed", &HelicopterLanding::climbSpeed);
}
SWIM_COMPONENT(HelicopterLanding);

void HelicopterLanding::start() {
    a = true;
    measured_ = false;
}

// Brought out again (a swap of vehicles puts it somewhere new): its motion is measured afresh.
void HelicopterLanding::onEnabled() { measured_ = false; }

bool HelicopterLanding::touchesDown(float distance) const {
    return measured_ && distance <= touchDownHeight && groundSpeed <= touchDownSpeed &&
           std::fabs(climbSpeed) <= touchDownSink && tilt_ <= touchDownTilt;
}

void HelicopterLanding::update() {
    // The rotor: the first sound source on the craft, started when it is not already heard.
    // Starting it again every frame would cut the sound back to its first instant each frame and
    // leave nothing but a click.
    AudioSource* rotor = object().get<AudioSource>();
    heliSound = rotor ? rotor->refAs<AudioSource>() : Ref<AudioSource>{};
    if (!heliSound->isPlaying()) heliSound->play();

    Transform& tr = transform();
    Vec3 now = tr.position();
    float dt = game_time::delta();
    if (!(dt > 0)) return;  // paused: nothing moves, nothing lands
    if (measured_) {
        Vec3 v = (now - lastPosition_) * (1.0f / dt);
        groundSpeed = std::hypot(v.x, v.z);
        climbSpeed = v.y;
    }
    Vec3 up = tr.up();
    tilt_ = std::acos(std::clamp(up.y / std::max(1e-6f, up.length()), -1.0f, 1.0f)) * kRad2Deg;
    bool wasMeasured = measured_;
    lastPosition_ = now;
    measured_ = true;
    if (!wasMeasured) return;  // one frame of motion is needed to know its speed

    Ray down{now + downoffSets, up * -1.0f};
    hit = RayHit{};
    if (!physics::raycast(down, hit, kRayLength)) return;
    if (!hit.collider || hit.collider->object().tag() != "helidesti" || !a) return;
    if (!touchesDown(hit.distance)) return;
    a = false;
    joy1->setActive(false);
    joy2->setActive(false);
    scenes::findByTag("MainCamera")->requireByTypeName("GameDialogs").call("Dia_Success");
}
