// Our stand-in for the vehicle-physics package's car controller.
#include "platform/packages/VehiclePhysics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Device.hpp"
#include "platform/DrivingModes.hpp"
#include "platform/Input.hpp"
#include "platform/LoadChecks.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

namespace swim::vehicle_physics {

namespace {

using driving_modes::levelHeld;

// Top-left rectangle against a bottom-left pointer position.
bool inside(const gui::Rect& r, Vec2 p) {
    // Pointer y counts up from the bottom and rectangle y down from the top: on a screen 480 high,
    // a pointer at 100 is tested as 380.
    float y = static_cast<float>(device::screenHeight()) - p.y;
    return p.x >= r.x && p.x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

Vec2 centreOf(const gui::Rect& r) {
    return {r.x + r.w / 2, static_cast<float>(device::screenHeight()) - (r.y + r.h / 2)};
}

// Degrees from -180 to 180, growing anticlockwise; readInput deals with the jump at the ends.
float angleAround(Vec2 centre, Vec2 p) { return std::atan2(p.y - centre.y, p.x - centre.x) * kRad2Deg; }

bool held(input::TouchPhase ph) { return ph != input::TouchPhase::Ended && ph != input::TouchPhase::Cancelled; }

}  // namespace

void PackageCar::describe(ClassBuilder<PackageCar>& c) {
    c.field("wheels", &PackageCar::wheels);
    c.field("wheelModels", &PackageCar::wheelModels);
    c.field("maxMotorTorque", &PackageCar::maxMotorTorque);
    c.field("maxBrakeTorque", &PackageCar::maxBrakeTorque);
    c.field("maxSteerAngle", &PackageCar::maxSteerAngle);
    c.field("reverseSpeed", &PackageCar::reverseSpeed);
    c.field("fourWheelDrive", &PackageCar::fourWheelDrive);
    c.field("tiltRange", &PackageCar::tiltRange);
    c.field("wheelRange", &PackageCar::wheelRange);
    c.field("wheelReturn", &PackageCar::wheelReturn);
    c.field("engineClip", &PackageCar::engineClip);
    c.field("mobileController", &PackageCar::mobileController);
    c.field("onScreenDemo", &PackageCar::onScreenDemo);
    c.field("accelerometerSteering", &PackageCar::accelerometerSteering);
    c.field("steeringWheel", &PackageCar::steeringWheel);
    c.field("throttle", &PackageCar::throttle);
    c.field("steerInput", &PackageCar::steerInput);
    c.field("braking", &PackageCar::braking);
    c.field("wheelAngle", &PackageCar::wheelAngle);
    c.field("engineSound", &PackageCar::engineSound);
    c.loadCheck(&PackageCar::checkLoaded);
}
SWIM_COMPONENT(PackageCar);

void PackageCar::checkLoaded(LoadCheck& check) const {
    namespace lc = load_checks;
    lc::objects(check, "wheels", wheels, 0);
    lc::eachHas<CarWheel>(check, "wheels", wheels, "CarWheel");
    lc::objects(check, "wheelModels", wheelModels, 0);
    lc::wheelModels(check, wheelModels, object(), wheels);
    // The steering input is the tilt over tiltRange and the wheel's angle over wheelRange.
    check.positive("tiltRange", tiltRange);
    // Also bounds the clamps in readInput, and std::clamp is undefined when its low end lies above
    // its high end, as with a negative range.
    check.positive("wheelRange", wheelRange);
}

std::string PackageCar::inputStyle() const { return driving_modes::styleName(accelerometerSteering, steeringWheel); }

PackageCar::Layout PackageCar::layout() const {
    float w = static_cast<float>(device::screenWidth()), h = static_cast<float>(device::screenHeight());
    // The smaller ratio keeps the pads in proportion on other screens. At 1600 by 720 it is min(2,
    // 1.5) = 1.5, which makes the gas pad 135 by 195.
    float s = std::min(w / 800.0f, h / 480.0f);
    Layout l;
    l.gas = {w - 110 * s, h - 150 * s, 90 * s, 130 * s};
    l.brake = {w - 220 * s, h - 110 * s, 90 * s, 90 * s};
    l.left = {20 * s, h - 110 * s, 90 * s, 90 * s};
    l.right = {130 * s, h - 110 * s, 90 * s, 90 * s};
    // Overlaps the left and right pads; readInput and gui both use one or the other, by
    // steeringWheel.
    l.wheel = {30 * s, h - 190 * s, 170 * s, 170 * s};
    return l;
}

void PackageCar::start() {
    AudioSource& engine = object().add<AudioSource>();
    engine.clip = engineClip;
    engine.loop = true;
    engine.spatial = true;
    engine.volume = 0.8f;
    engine.play();
    engineSound = engine.refAs<AudioSource>();
}

void PackageCar::takeControlRequests() {
    if (!(mobileController && onScreenDemo)) return;
    driving_modes::takeRequests(accelerometerSteering, steeringWheel);
}

// Throttle, braking and steer start from zero on each call, while wheelAngle, wheelTouch_ and
// wheelGrabAngle_ carry over. The on-screen wheel's angle is read last, because it counts just
// when tilt and axis gave no steer.
void PackageCar::readInput() {
    throttle = 0;
    braking = false;
    float steer = 0;
    bool wheelHeld = false;
    if (mobileController) {
        Layout l = layout();
        for (int i = 0, n = input::touchCount(); i < n; ++i) {
            input::Touch t = input::touch(i);
            if (!held(t.phase)) {
                if (t.id == wheelTouch_) wheelTouch_ = -1;
                continue;
            }
            if (inside(l.gas, t.position)) throttle = 1;
            if (inside(l.brake, t.position)) braking = true;
            if (steeringWheel) {
                float a = angleAround(centreOf(l.wheel), t.position);
                // A grab has to begin on the wheel, but from then on the finger is followed by its
                // id and may slide off the rectangle. A second finger that begins there takes
                // over.
                if (t.phase == input::TouchPhase::Began && inside(l.wheel, t.position)) {
                    wheelTouch_ = t.id;
                    wheelGrabAngle_ = a;
                } else if (t.id == wheelTouch_) {
                    // Clockwise on screen is a falling angle.
                    float d = std::remainder(wheelGrabAngle_ - a, 360.0f);
                    // std::remainder brings the difference into -180 to 180, so crossing the jump
                    // stays a small turn: from -179 to 179 gives remainder(-358, 360) = 2 degrees
                    // clockwise.
                    wheelAngle = std::clamp(wheelAngle + d, -wheelRange, wheelRange);
                    wheelGrabAngle_ = a;
                }
                if (t.id == wheelTouch_) wheelHeld = true;
            } else if (!accelerometerSteering) {
                if (inside(l.left, t.position)) steer -= 1;
                if (inside(l.right, t.position)) steer += 1;
            }
        }
        // Without this, a later touch with the same id could carry on an old grab.
        if (!wheelHeld) wheelTouch_ = -1;
        if (accelerometerSteering) steer = driving_modes::tiltShare(input::acceleration().x, tiltRange);
    }
    auto plat = device::platform();
    if (plat == device::Platform::Desktop || plat == device::Platform::Editor) {
        using input::Key;
        // A held key is full gas; a controller's trigger gives as much as it is pulled.
        throttle = std::max(throttle, input::axis("gas"));
        if (input::keyHeld(Key::Down) || input::keyHeld(Key::S)) braking = true;
        float a = input::axis("horizontal");
        if (a != 0) {
            steer = a;
            if (steeringWheel) {
                // The axis places the wheel directly: half an axis with a range of 180 shows 90
                // degrees. wheelHeld then keeps the return below from pulling it back in the same
                // frame.
                wheelAngle = std::clamp(a * wheelRange, -wheelRange, wheelRange);
                wheelHeld = true;
            }
        }
    }
    if (steeringWheel) {
        if (!wheelHeld) {
            // wheelReturn is in degrees per second: 200 over a 0.02 s frame gives 4 degrees. The
            // max and min with 0 stop a wheel that is 3 degrees out at the centre.
            float back = wheelReturn * game_time::delta();
            wheelAngle = wheelAngle > 0 ? std::max(0.0f, wheelAngle - back) : std::min(0.0f, wheelAngle + back);
        }
        // A steer already set by axis or tilt wins; otherwise 45 degrees of a range of 180 gives
        // 0.25.
        if (steer == 0) steer = wheelAngle / wheelRange;
    }
    steerInput = std::clamp(steer, -1.0f, 1.0f);
}

void PackageCar::drive() {
    auto wheelAt = [&](size_t i) -> CarWheel& {
        if (i >= wheels.size()) throw MissingReference(&wheels, "wheels has no element " + std::to_string(i));
        return wheels[i]->require<CarWheel>();
    };
    Vec3 v{};
    if (auto* rb = object().get<RigidBody>()) v = rb->velocity();
    float forwardSpeed = dot(v, transform().forward());
    float drive = throttle * maxMotorTorque;
    float brakeTorque = 0;
    // The brake doubles as reverse: above reverseSpeed it brakes fully, at or below it the motor
    // drives backwards with 60% of its torque, whatever the throttle. With reverseSpeed at 1, a
    // car doing 5 brakes and one doing 0.5 is driven backwards.
    if (braking) {
        if (forwardSpeed > reverseSpeed)
            brakeTorque = maxBrakeTorque;
        else
            drive = -0.6f * maxMotorTorque;
    } else if (throttle == 0) {
        brakeTorque = 0.02f * maxBrakeTorque;  // rolling resistance: a car let go slows down
    }
    // Wheels past the fourth are left alone. List order matters: elements 0 and 1 are the front
    // pair, which steers and is driven just with fourWheelDrive.
    size_t n = std::min<size_t>(wheels.size(), 4);
    for (size_t i = 0; i < n; ++i) {
        CarWheel& w = wheelAt(i);
        bool front = i < 2;
        w.driveTorque = (!front || fourWheelDrive) ? drive : 0;
        w.brakingTorque = brakeTorque;
        if (front) w.steering = steerInput * maxSteerAngle;
    }
    if (auto* s = engineSound.get()) {
        // The wanted pitch is 0.8 at rest and 1.7 at speed 20 with full gas; at speed 10 with half
        // gas it is 0.8 + 0.35 + 0.1 = 1.25.
        float wanted = 0.8f + 0.7f * std::min(1.0f, std::fabs(forwardSpeed) / 20.0f) + 0.2f * std::fabs(throttle);
        // Closes a share of the gap per frame, 10% at 0.02 s. The min keeps a frame longer than
        // 0.2 s from overshooting.
        s->pitch += (wanted - s->pitch) * std::min(1.0f, 5.0f * game_time::delta());
    }
}

void PackageCar::placeModels() {
    // Model i belongs to wheel i; the shorter list ends the loop, and a pair with a missing model
    // or CarWheel is skipped.
    for (size_t i = 0; i < wheelModels.size() && i < wheels.size(); ++i) {
        SceneObject* model = wheelModels[i].get();
        SceneObject* w = wheels[i].get();
        CarWheel* cw = w ? w->get<CarWheel>() : nullptr;
        if (!model || !cw) continue;
        Vec3 p;
        Quat r;
        cw->hubPose(p, r);
        model->transform().setPosition(p);
        model->transform().setRotation(r);
    }
}

void PackageCar::update() {
    if (levelHeld()) {
        // readInput is skipped while the level is held, so a turned on-screen wheel keeps its
        // angle until the level goes on.
        throttle = 0;
        braking = true;
        steerInput = 0;
    } else {
        readInput();
    }
    drive();
    placeModels();
}

void PackageCar::gui() {
    takeControlRequests();
    if (!mobileController || levelHeld()) return;
    Layout l = layout();
    gui::drawTexture(l.gas, "pad_gas");
    gui::drawTexture(l.brake, "pad_brake");
    if (steeringWheel) {
        gui::rotateAroundPivot(wheelAngle, {l.wheel.x + l.wheel.w / 2, l.wheel.y + l.wheel.h / 2});
        gui::drawTexture(l.wheel, "steering");
        gui::resetMatrix();
    } else if (!accelerometerSteering) {
        gui::drawTexture(l.left, "pad_left");
        gui::drawTexture(l.right, "pad_right");
    }
}

}  // namespace swim::vehicle_physics
