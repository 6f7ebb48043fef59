// Our flight controls: the flight sticks' own keys and the kinematic flying body.
#include "platform/packages/Flight.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

namespace swim::flight {

namespace {

bool desktopKeys() {
    auto p = device::platform();
    return p == device::Platform::Desktop || p == device::Platform::Editor;
}

float finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Moves `value` towards `goal` by the share of the way that a rate of `rate` per second covers
// in `dt` (frame-rate independent easing).
float ease(float value, float goal, float rate, float dt) {
    float k = 1.0f - std::exp(-std::max(0.0f, rate) * dt);
    return value + (goal - value) * k;
}

// The stick's push as the body reads it: nothing from a missing, hidden or switched-off stick.
Vec2 pushOf(const ObjectRef& ref) {
    SceneObject* o = ref.get();
    if (!o || !o->activeInTree()) return {};
    auto* stick = o->get<joystick::VirtualJoystick>();
    if (!stick || !stick->liveAndEnabled()) return {};
    return {std::clamp(finite(stick->axis.x), -1.0f, 1.0f), std::clamp(finite(stick->axis.y), -1.0f, 1.0f)};
}

}  // namespace

// ---- FlightStick ----

void FlightStick::describe(ClassBuilder<FlightStick>& c) {
    c.field("anchor", &FlightStick::anchor);
    c.field("offset", &FlightStick::offset);
    c.field("size", &FlightStick::size);
    c.field("stretchX", &FlightStick::stretchX);
    c.field("stretchY", &FlightStick::stretchY);
    c.field("joystickName", &FlightStick::joystickName);
    c.field("color", &FlightStick::color);
    c.field("axis", &FlightStick::axis);
    c.field("pushed", &FlightStick::pushed);
    c.field("keys", &FlightStick::keys);
    c.field("label", &FlightStick::label);
    c.operation("release", &FlightStick::letGo);
}
SWIM_COMPONENT(FlightStick);

Vec2 FlightStick::keyPush() const {
    if (!desktopKeys()) return {};
    using input::Key;
    Key up, down, left, right;
    input::PadStick stick;
    if (keys == "wasd") {
        up = Key::W, down = Key::S, left = Key::A, right = Key::D;
        stick = input::PadStick::Right;
    } else if (keys == "arrows") {
        up = Key::Up, down = Key::Down, left = Key::Left, right = Key::Right;
        stick = input::PadStick::Left;
    } else {
        return {};
    }
    Vec2 v = input::padStick(stick);  // a game controller's stick, by the amount
    if (v.x == 0 && v.y == 0) {
        if (input::keyHeld(right)) v.x += 1;
        if (input::keyHeld(left)) v.x -= 1;
        if (input::keyHeld(up)) v.y += 1;
        if (input::keyHeld(down)) v.y -= 1;
    }
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1.0f ? Vec2{v.x / len, v.y / len} : v;
}

void FlightStick::update() {
    keyboard = false;  // the base's keys are the same for every stick; ours are per stick
    VirtualJoystick::update();
    if (pushed) return;  // a finger, the mouse or the input script holds it
    Vec2 k = keyPush();
    if (k.x != 0 || k.y != 0) {
        axis = k;
        pushed = true;
    }
}

// ---- FlightBody ----

void FlightBody::describe(ClassBuilder<FlightBody>& c) {
    c.field("climbTurnStick", &FlightBody::climbTurnStick);
    c.field("moveStick", &FlightBody::moveStick);
    c.field("shadow", &FlightBody::shadow);
    c.field("climbSpeed", &FlightBody::climbSpeed);
    c.field("descendSpeed", &FlightBody::descendSpeed);
    c.field("landingSpeed", &FlightBody::landingSpeed);
    c.field("landingHeight", &FlightBody::landingHeight);
    c.field("forwardSpeed", &FlightBody::forwardSpeed);
    c.field("sideSpeed", &FlightBody::sideSpeed);
    c.field("turnSpeed", &FlightBody::turnSpeed);
    c.field("response", &FlightBody::response);
    c.field("maxTilt", &FlightBody::maxTilt);
    c.field("tiltResponse", &FlightBody::tiltResponse);
    c.field("skidDepth", &FlightBody::skidDepth);
    c.field("radius", &FlightBody::radius);
    c.field("maxHeight", &FlightBody::maxHeight);
    c.field("velocity", &FlightBody::velocity);
    c.field("heading", &FlightBody::heading);
    c.field("pitch", &FlightBody::pitch);
    c.field("roll", &FlightBody::roll);
    c.field("altitude", &FlightBody::altitude);
    c.field("grounded", &FlightBody::grounded);
}
SWIM_COMPONENT(FlightBody);

Vec2 FlightBody::climbTurnPush() const { return pushOf(climbTurnStick); }
Vec2 FlightBody::movePush() const { return pushOf(moveStick); }

void FlightBody::start() { posed_ = false; }

// Shown again (a swap of vehicles puts it somewhere new): it starts from where it stands, at rest.
void FlightBody::onEnabled() {
    posed_ = false;
    velocity = {};
}

void FlightBody::takePose() {
    float yaw = transform().angles().y;
    heading = std::isfinite(yaw) ? yaw : 0.0f;
    pitch = roll = 0;
    posed_ = true;
}

void FlightBody::update() {
    float dt = game_time::delta();
    if (!(dt > 0) || !std::isfinite(dt)) return;  // paused: it hangs where it is
    Transform& tr = transform();
    // Put somewhere else by the game (a swap of vehicles): it starts again from that pose.
    Quat now = tr.rotation();
    float same = std::fabs(now.x * placed_.x + now.y * placed_.y + now.z * placed_.z + now.w * placed_.w);
    if (!posed_ || same < 0.99999f) takePose();

    // Bad settings are made usable rather than sending the craft to infinity.
    auto nonNeg = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    const float skid = nonNeg(skidDepth), top = std::max(1.0f, nonNeg(maxHeight));
    const float reach = nonNeg(radius);

    Vec2 ct = climbTurnPush(), mv = movePush();
    heading = std::fmod(finite(heading) + ct.x * nonNeg(turnSpeed) * dt, 360.0f);
    Quat yaw = Quat::axisAngle({0, 1, 0}, heading);
    Vec3 fwd = yaw * Vec3{0, 0, 1}, right = yaw * Vec3{1, 0, 0};

    auto groundBelow = [&](Vec3 from) {
        RayHit hit;
        if (physics::raycast({from, {0, -1, 0}}, hit, skid + top + 1.0f)) return hit.distance - skid;
        return top + 1.0f;  // nothing under it: as good as very high
    };
    altitude = groundBelow(tr.position());

    // What the sticks ask for.
    Vec3 wantFlat = fwd * (mv.y * nonNeg(forwardSpeed)) + right * (mv.x * nonNeg(sideSpeed));
    float wantUp = ct.y > 0 ? ct.y * nonNeg(climbSpeed) : ct.y * nonNeg(descendSpeed);
    // The fastest descent: the full rate from twice the landing height up, easing down to the
    // landing rate at the landing height and below, so a held stick sets it down gently.
    const float land = nonNeg(landingHeight), slow = std::min(nonNeg(landingSpeed), nonNeg(descendSpeed));
    float share = land > 0 ? std::clamp((altitude - land) / land, 0.0f, 1.0f) : 1.0f;
    const float maxDescent = slow + (nonNeg(descendSpeed) - slow) * share;
    wantUp = std::max(wantUp, -maxDescent);
    if (altitude >= top) wantUp = std::min(wantUp, 0.0f);
    if (grounded && wantUp <= 0) wantFlat = {};  // on its skids it does not slide

    const float r = nonNeg(response);
    velocity.x = ease(finite(velocity.x), wantFlat.x, r, dt);
    velocity.z = ease(finite(velocity.z), wantFlat.z, r, dt);
    velocity.y = std::max(ease(finite(velocity.y), wantUp, 2.0f * r, dt), -maxDescent);

    // Stops short of a wall or a building in its way (its skids' height and its middle).
    Vec3 flat{velocity.x, 0, velocity.z};
    float speed = flat.length();
    if (speed > 1e-4f) {
        Vec3 dir = flat * (1.0f / speed);
        RayHit hit;
        for (float drop : {0.0f, skid * 0.9f}) {
            if (physics::raycast({tr.position() - Vec3{0, drop, 0}, dir}, hit, reach + speed * dt)) {
                velocity.x = velocity.z = 0;
                break;
            }
        }
    }

    Vec3 next = tr.position() + velocity * dt;
    float below = groundBelow(next);
    grounded = below <= 0.001f;
    if (below < 0) next.y -= below;  // rests on what is under it
    if (grounded) {
        velocity.y = std::max(0.0f, velocity.y);
        below = 0;
    }
    altitude = below;

    // Tilts into its motion: nose down flying forward, the side it flies to down; level on the ground.
    float along = velocity.x * fwd.x + velocity.z * fwd.z;
    float across = velocity.x * right.x + velocity.z * right.z;
    float tilt = nonNeg(maxTilt);
    float wantPitch = grounded ? 0 : std::clamp(along / std::max(1.0f, nonNeg(forwardSpeed)), -1.0f, 1.0f) * tilt;
    float wantRoll = grounded ? 0 : std::clamp(across / std::max(1.0f, nonNeg(sideSpeed)), -1.0f, 1.0f) * tilt;
    pitch = ease(finite(pitch), wantPitch, nonNeg(tiltResponse), dt);
    roll = ease(finite(roll), wantRoll, nonNeg(tiltResponse), dt);

    tr.setPosition(next);
    placed_ = Quat::euler({pitch, heading, -roll});
    tr.setRotation(placed_);
    placed_ = tr.rotation();

    // After the craft's own pose: the mark may hang under it in the tree.
    if (SceneObject* mark = shadow.get()) {
        bool under = below <= top;
        if (mark->activeSelf() != under) mark->setActive(under);
        if (under) {
            mark->transform().setPosition({next.x, next.y - skid - below + 0.03f, next.z});
            mark->transform().setRotation(Quat::axisAngle({0, 1, 0}, heading));
        }
    }
}

}  // namespace swim::flight
