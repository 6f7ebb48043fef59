// The car wheel component: the physics scene does the work; the component is drawn by nothing
// (the car's scripts put the wheel models on its hub pose).
#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Wheels.hpp"

namespace swim {

namespace {
engine::PhysicsScene* scene() { return engine::PhysicsScene::current(); }
// Radians per second to turns per minute, about 9.55: a spin of 10 reads as roughly 95.5.
constexpr float kTurnsPerMinutePerRadian = 60.0f / (2.0f * 3.14159265358979f);
}  // namespace

void CarWheel::describe(ClassBuilder<CarWheel>& c) {
    c.field("radius", &CarWheel::radius);
    c.field("suspensionTravel", &CarWheel::suspensionTravel);
    c.field("springRate", &CarWheel::springRate);
    c.field("damping", &CarWheel::damping);
    c.field("restPoint", &CarWheel::restPoint);
    c.field("mass", &CarWheel::mass);
    // Both grips register the same five fields behind their own prefix, giving names such as
    // gripAlong.peakSlip; the member pointer in grip picks the curve that is bound.
    for (auto [name, grip] : {std::pair{"gripAlong", &CarWheel::gripAlong}, std::pair{"gripAcross", &CarWheel::gripAcross}}) {
        std::string n = name;
        c.field(n + ".peakSlip", grip, &TyreGrip::peakSlip);
        c.field(n + ".peakGrip", grip, &TyreGrip::peakGrip);
        c.field(n + ".slideSlip", grip, &TyreGrip::slideSlip);
        c.field(n + ".slideGrip", grip, &TyreGrip::slideGrip);
        c.field(n + ".scale", grip, &TyreGrip::scale);
    }
    c.field("driveTorque", &CarWheel::driveTorque);
    c.field("brakingTorque", &CarWheel::brakingTorque);
    c.field("steering", &CarWheel::steering);
}
SWIM_COMPONENT(CarWheel);

// There is a state to read only once a physics step has put the wheel on a car's body; before
// that, or with no scene, this gives 0. st is used only after wheelState has returned true.
float CarWheel::turnsPerMinute() const {
    engine::WheelState st;
    auto* s = scene();
    return s && s->wheelState(*this, st) ? st.spin * kTurnsPerMinutePerRadian : 0.0f;
}

bool CarWheel::onGround() const {
    engine::WheelState st;
    auto* s = scene();
    return s && s->wheelState(*this, st) && st.grounded;
}

// The scene's version starts from this same transform pose and keeps it when the wheel has no
// state, so a wheel on no car gets the same answer with or without a scene.
void CarWheel::hubPose(Vec3& position, Quat& rotation) const {
    if (auto* s = scene()) {
        s->hubPose(*this, position, rotation);
        return;
    }
    position = transform().position();
    rotation = transform().rotation();
}

// The scene is looked up at the moment of destruction and may be null by then, in which case there
// is nothing to tell.
CarWheel::~CarWheel() {
    if (auto* s = scene()) s->forget(*this);
}

void CarWheel::onEnabled() {
    if (auto* s = scene()) s->colliderChanged(*this, true);
}

void CarWheel::onDisabled() {
    if (auto* s = scene()) s->colliderChanged(*this, false);
}

}  // namespace swim
