// Wheels: before each step every wheel of a dynamic body casts its suspension ray, and its spring,
// damper and tyre push the body at the contact. Bullet then integrates those forces together with
// the contacts of the body's colliders (a car against a wall is stopped by its hull's contact).
//
// The tyre model is made for a game step of 1/60 s: across its heading a tyre takes away the
// sideways speed at its contact, along it the drive torque pushes and brakes and rolling
// resistance hold back up to what stops the wheel's share of the body; the wheel's load shares
// the body out between its wheels so four wheels together cancel the body's slide once, not four
// times. Both pulls together are held to the tyre's grip (an ellipse of the two grips times the
// load); asked for more, the tyre slides and its grip falls from the peak towards the sliding grip.
#include <cmath>

#include "engine/physics/world/PhysicsWorld.hpp"
#include "engine/physics/world/VehicleParts.hpp"
#include "engine/physics/world/WorldInternals.hpp"

namespace swim::engine {

using namespace detail;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;
// Rolling resistance, as a share of the wheel's load.
constexpr float kRollingResistance = 0.015f;
// Air drag of a body on wheels: newtons per (unit per second) squared per tonne of the body, so
// a car's top speed comes from its torque against its mass, whatever mass its scene gives it.
constexpr float kAirDrag = 1.0f;
// Tyre forces act this share of the way from the body's centre height down to the ground: a car
// leans in a corner but does not trip over its own tyres.
constexpr float kRollInfluence = 0.4f;
// A hub pushed above the top of its travel meets the bump stop, this many times stiffer.
constexpr float kBumpStop = 8.0f;
// A wheel's spring and damper at most this share of what its share of the car's mass takes in a
// step (stiffness x dt² / mass, damping x dt / mass); beyond, an explicit step overshoots.
constexpr float kSpringLimit = 0.5f, kDamperLimit = 0.8f;
// Limits for broken wheel settings.
constexpr float kMaxWheelSize = 100.0f, kMaxSpring = 1e9f, kMaxTorque = 1e8f, kMaxSpin = 1e4f;

float clampOr(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

Vec3 unitOr(Vec3 v, Vec3 fallback) {
    if (!finite(v)) return fallback;
    float len = v.length();
    return len > 1e-6f ? v / len : fallback;
}

TyreCurve sanitizeCurve(const TyreCurve& in) {
    TyreCurve out;
    out.peakSlip = clampOr(in.peakSlip, 1e-3f, 100.0f, 0.4f);
    out.slideSlip = clampOr(in.slideSlip, out.peakSlip, 100.0f, std::max(out.peakSlip, 0.8f));
    out.peakGrip = clampOr(in.peakGrip, 0.0f, 100.0f, 1.0f);
    out.slideGrip = clampOr(in.slideGrip, 0.0f, 100.0f, 0.5f);
    out.scale = clampOr(in.scale, 0.0f, 100.0f, 1.0f);
    return out;
}

WheelDesc sanitizeWheel(const WheelDesc& in) {
    WheelDesc out = in;
    out.attach = finite(in.attach) ? clampVec(in.attach, kMaxColliderExtent) : Vec3{};
    out.down = unitOr(in.down, {0, -1, 0});
    out.axle = unitOr(in.axle - out.down * dot(in.axle, out.down), {1, 0, 0});
    out.forward = unitOr(in.forward - out.down * dot(in.forward, out.down) - out.axle * dot(in.forward, out.axle),
                         cross(out.axle, out.down));
    out.radius = clampOr(in.radius, 1e-3f, kMaxWheelSize, 0.4f);
    out.travel = clampOr(in.travel, 0.0f, kMaxWheelSize, 0.3f);
    out.restLength = clampOr(in.restLength, 0.0f, out.travel, out.travel * 0.5f);
    out.stiffness = clampOr(in.stiffness, 0.0f, kMaxSpring, 35000.0f);
    out.damping = clampOr(in.damping, 0.0f, kMaxSpring, 4500.0f);
    out.mass = clampOr(in.mass, kMinMass, kMaxMass, 20.0f);
    out.along = sanitizeCurve(in.along);
    out.across = sanitizeCurve(in.across);
    return out;
}

WheelInput sanitizeInput(const WheelInput& in) {
    WheelInput out;
    out.steer = clampOr(in.steer, -180.0f, 180.0f, 0.0f);
    out.drive = clampOr(in.drive, -kMaxTorque, kMaxTorque, 0.0f);
    out.brake = clampOr(in.brake, 0.0f, kMaxTorque, 0.0f);
    return out;
}

// The grip left when the tyre is asked for `asked` times its peak grip.
float gripShare(const TyreCurve& c, float asked) {
    if (asked <= 1.0f || c.peakGrip <= 0) return 1.0f;
    float past = (asked - 1.0f) / std::max(c.slideSlip / c.peakSlip - 1.0f, 1e-3f);
    float slide = c.slideGrip / c.peakGrip;
    return 1.0f + (slide - 1.0f) * std::min(past, 1.0f);
}

float spinInertia(const WheelDesc& d) { return std::max(0.5f * d.mass * d.radius * d.radius, 1e-3f); }

// Spin of a wheel in the air: the drive speeds it up, the brake holds it.
float freeSpin(const Wheel& w, float dt) {
    float inertia = spinInertia(w.desc);
    float spin = w.state.spin + w.input.drive / inertia * dt;
    float hold = (w.input.brake + kRollingResistance * w.desc.mass * 9.81f * w.desc.radius) / inertia * dt;
    if (std::fabs(spin) <= hold) return 0;
    return spin - std::copysign(hold, spin);
}

}  // namespace

WheelId PhysicsWorld::addWheel(BodyId body, const WheelDesc& desc) {
    Impl& m = *impl_;
    Body* b = m.find(body);
    if (!b || !b->rigid || m.wheels.size() >= std::numeric_limits<WheelId>::max()) return 0;
    auto w = std::make_unique<Wheel>();
    w->id = WheelId(m.wheels.size() + 1);
    w->body = body;
    w->desc = sanitizeWheel(desc);
    w->state.length = w->desc.restLength;
    WheelId id = w->id;
    m.wheels.push_back(std::move(w));
    ++m.wheelsLive;
    b->object->activate(true);
    return id;
}

void PhysicsWorld::removeWheel(WheelId id) {
    Impl& m = *impl_;
    if (!m.findWheel(id)) return;
    // The slot stays empty: no id is handed out twice, as with bodies.
    m.wheels[id - 1].reset();
    --m.wheelsLive;
}

void PhysicsWorld::setWheel(WheelId id, const WheelDesc& desc) {
    if (Wheel* w = impl_->findWheel(id)) {
        w->desc = sanitizeWheel(desc);
        w->state.length = std::min(w->state.length, w->desc.travel);
    }
}

void PhysicsWorld::setWheelInput(WheelId id, const WheelInput& input) {
    Wheel* w = impl_->findWheel(id);
    if (!w) return;
    WheelInput now = sanitizeInput(input);
    // A car parked asleep wakes when the game drives it, or lets go of its brake on a slope.
    bool changed = now.drive != w->input.drive || now.brake != w->input.brake || now.steer != w->input.steer;
    w->input = now;
    if (changed || now.drive != 0)
        if (Body* b = impl_->find(w->body); b && b->enabled && b->kind == BodyKind::Dynamic) b->object->activate(true);
}

bool PhysicsWorld::wheelState(WheelId id, WheelState& out) const {
    const Wheel* w = impl_->findWheel(id);
    if (!w) return false;
    out = w->state;
    return true;
}

size_t PhysicsWorld::wheelCount() const { return impl_->wheelsLive; }

void PhysicsWorld::Impl::liftWheelsOf(BodyId body) {
    if (!wheelsLive) return;
    for (auto& w : wheels)
        if (w && w->body == body) {
            w->state.grounded = false;
            w->state.load = 0;
            w->state.groundOwner = 0;
        }
}

// The body a wheel holds up and drives: a live dynamic body with colliders of its own.
Body* PhysicsWorld::Impl::drivenBody(const Wheel& w) {
    Body* b = find(w.body);
    return b && b->enabled && b->kind == BodyKind::Dynamic && !b->hollow() ? b : nullptr;
}

// Each car's entry in wheelLoads, found through its body (the entries are in the order the cars'
// first wheels come).
PhysicsWorld::Impl::BodyWheels& PhysicsWorld::Impl::wheelLoadOf(Body& b) {
    if (b.wheelLoad < 0) {
        b.wheelLoad = int(wheelLoads.size());
        wheelLoads.push_back({b.id, 0.0f, 0});
    }
    return wheelLoads[size_t(b.wheelLoad)];
}

// How many wheels each car has: a wheel's spring and damper are held to what its share of the
// car's mass can take in one step, so a light cart on stiff springs sits low, not bounces off.
void PhysicsWorld::Impl::countWheelsPerBody() {
    for (const BodyWheels& e : wheelLoads)
        if (Body* b = find(e.body)) b->wheelLoad = -1;
    wheelLoads.clear();
    for (auto& slot : wheels)
        if (slot)
            if (Body* b = find(slot->body); b && b->enabled && b->kind == BodyKind::Dynamic) ++wheelLoadOf(*b).count;
}

// The suspension: the ray, the spring and the damper; the wheel's load added to its car's.
void PhysicsWorld::Impl::suspendWheel(Wheel& w, float dt) {
    WheelState& st = w.state;
    const WheelDesc& d = w.desc;
    Body* b = drivenBody(w);
    bool usable = b != nullptr;
    if (usable && !b->object->isActive()) return;  // asleep: the last state holds
    st.grounded = false;
    st.sliding = false;
    st.groundOwner = 0;
    st.load = 0;
    w.ground = nullptr;
    w.spring = 0;
    if (!usable) return;  // a car held kinematic keeps its wheels where they were
    btRigidBody& o = *b->object;
    BodyWheels& car = wheelLoadOf(*b);
    const btTransform& t = o.getWorldTransform();
    btVector3 com = toBullet(scale(b->dynamics.centerOfMass, b->pose.scale));
    btVector3 top = t * (toBullet(d.attach) - com);
    btVector3 down = t.getBasis() * toBullet(d.down);
    btVector3 right = t.getBasis() * toBullet(d.axle);
    btVector3 ahead = t.getBasis() * toBullet(d.forward);
    float steer = w.input.steer * kPi / 180.0f;
    w.up = -down;
    w.heading = ahead * std::cos(steer) + right * std::sin(steer);
    w.side = right * std::cos(steer) - ahead * std::sin(steer);

    RayMeet meet;
    float reach = d.travel + d.radius;
    if (!castRay(top, down, reach, 0xFFFFFFFFu, false, meet, b) || !meet.body) {
        st.length = d.travel;
        return;
    }
    float length = meet.distance - d.radius;
    w.contact = top + down * meet.distance;
    btVector3 normal = meet.normal.length2() > 0 ? meet.normal.normalized() : w.up;
    w.ground = meet.body;
    w.groundSpeed = btVector3(0, 0, 0);
    if (meet.body->kind == BodyKind::Dynamic || meet.body->kind == BodyKind::Kinematic)
        w.groundSpeed = meet.body->object->getVelocityInLocalPoint(
            w.contact - meet.body->object->getCenterOfMassPosition());
    btVector3 speed = o.getVelocityInLocalPoint(w.contact - o.getCenterOfMassPosition()) - w.groundSpeed;

    // Compression against the spring's rest; the damper works on the speed of closing.
    float compression = d.restLength - std::max(length, 0.0f);
    float closing = float(speed.dot(down));
    float massShare = float(1.0 / std::max(o.getInvMass(), btScalar(1e-6))) / float(std::max(car.count, 1));
    float stiffness = std::min(d.stiffness, kSpringLimit * massShare / (dt * dt));
    float damping = std::min(d.damping, kDamperLimit * massShare / dt);
    float force = stiffness * compression + damping * closing;
    if (length < 0) force += std::min(kBumpStop * stiffness, kSpringLimit * massShare / (dt * dt)) * -length;
    // A spring pushes, never pulls; nor more than stops the body in one step.
    float limit = massShare * (9.81f + 40.0f / dt);
    force = std::clamp(force, 0.0f, limit);

    st.grounded = true;
    st.groundOwner = meet.body->ownerAt(meet.part);
    st.point = fromBullet(w.contact);
    st.normal = fromBullet(normal);
    st.length = std::clamp(length, 0.0f, d.travel);
    st.load = force * std::max(float(normal.dot(w.up)), 0.0f);
    w.spring = force;
    car.load += st.load;
}

// The tyre, with the wheel's share of its car's load: its pulls along and across, held to its
// grip; its spin; the forces on the car and on a dynamic body under it.
void PhysicsWorld::Impl::pullTyre(Wheel& w, float dt) {
    WheelState& st = w.state;
    const WheelDesc& d = w.desc;
    Body* b = drivenBody(w);
    if (!b) {
        // No car to drive: the wheel runs down from the spin it had.
        WheelInput held = w.input;
        w.input.drive = 0;
        st.spin = freeSpin(w, dt);
        w.input = held;
        st.angle = std::fmod(st.angle + st.spin * dt + kTwoPi * 64, kTwoPi);
        return;
    }
    if (!b->object->isActive()) return;  // asleep
    btRigidBody& o = *b->object;
    if (!st.grounded) {
        st.spin = std::clamp(freeSpin(w, dt), -kMaxSpin, kMaxSpin);
        st.angle = std::fmod(st.angle + st.spin * dt + kTwoPi * 64, kTwoPi);
        return;
    }
    btVector3 normal = toBullet(st.normal);
    btVector3 heading = w.heading - normal * w.heading.dot(normal);
    btVector3 side = w.side - normal * w.side.dot(normal);
    if (heading.length2() < 1e-8f || side.length2() < 1e-8f) return;  // a wall under the wheel
    heading.normalize();
    side.normalize();

    btVector3 rel = w.contact - o.getCenterOfMassPosition();
    btVector3 speed = o.getVelocityInLocalPoint(rel) - w.groundSpeed;
    float along = float(speed.dot(heading));
    float across = float(speed.dot(side));
    float total = b->wheelLoad >= 0 ? wheelLoads[size_t(b->wheelLoad)].load : 0;
    float share = total > 0 ? st.load / total : 0;

    // Across: take the wheel's share of the sideways slide away in this step.
    float massAcross = float(1.0 / std::max(o.computeImpulseDenominator(w.contact, side), btScalar(1e-9)));
    float pullAcross = -across * massAcross / dt * share;
    // Along: the drive pushes; brakes and rolling resistance hold back, at most what stops
    // the wheel's share of the body.
    float massAlong = float(1.0 / std::max(o.computeImpulseDenominator(w.contact, heading), btScalar(1e-9)));
    float push = w.input.drive / d.radius;
    float hold = w.input.brake / d.radius + kRollingResistance * st.load;
    float stop = -along * massAlong / dt * share;
    float pullAlong = push + std::clamp(stop - push, -hold, hold);

    // The grip ellipse.
    float gripAlong = d.along.peakGrip * d.along.scale * st.load;
    float gripAcross = d.across.peakGrip * d.across.scale * st.load;
    float askAlong = gripAlong > 0 ? pullAlong / gripAlong : (pullAlong != 0 ? 1e6f : 0);
    float askAcross = gripAcross > 0 ? pullAcross / gripAcross : (pullAcross != 0 ? 1e6f : 0);
    float asked = std::sqrt(askAlong * askAlong + askAcross * askAcross);
    if (asked > 1.0f) {
        st.sliding = true;
        float keepAlong = gripShare(d.along, asked) / asked, keepAcross = gripShare(d.across, asked) / asked;
        pullAlong *= keepAlong;
        pullAcross *= keepAcross;
    }

    // The spin: rolling with the ground, locked by a brake that wins, spun up by a drive that wins.
    if (!st.sliding) {
        st.spin = along / d.radius;
    } else if (w.input.brake / d.radius >= std::fabs(push)) {
        st.spin = 0;
    } else {
        st.spin = std::clamp(std::max(std::fabs(along / d.radius), std::fabs(st.spin)) +
                                 std::fabs(push - pullAlong) * d.radius / spinInertia(d) * dt,
                             0.0f, kMaxSpin) *
                  (push >= 0 ? 1.0f : -1.0f);
    }
    st.angle = std::fmod(st.angle + st.spin * dt + kTwoPi * 64, kTwoPi);

    // Spring along the suspension at the contact; the tyre's pulls raised towards the centre.
    btVector3 lift = w.up * btScalar(w.spring);
    btVector3 tyre = heading * btScalar(pullAlong) + side * btScalar(pullAcross);
    btVector3 raised = rel - w.up * (rel.dot(w.up) * btScalar(1.0f - kRollInfluence));
    o.applyForce(lift, rel);
    o.applyForce(tyre, raised);
    if (w.ground && w.ground->kind == BodyKind::Dynamic) {
        btRigidBody& g = *w.ground->object;
        g.applyForce(-(lift + tyre), w.contact - g.getCenterOfMassPosition());
        g.activate(true);
    }
}

// Air drag of each body on wheels, once.
void PhysicsWorld::Impl::dragBodiesOnWheels() {
    for (const BodyWheels& e : wheelLoads) {
        Body* b = find(e.body);
        if (!b) continue;
        btVector3 v = b->object->getLinearVelocity();
        btScalar mass = 1 / std::max(b->object->getInvMass(), btScalar(1e-9));
        b->object->applyCentralForce(-v * (v.length() * kAirDrag * mass / 1000));
    }
}

void PhysicsWorld::Impl::driveWheels(float dt) {
    countWheelsPerBody();
    for (auto& slot : wheels)
        if (slot) suspendWheel(*slot, dt);
    for (auto& slot : wheels)
        if (slot) pullTyre(*slot, dt);
    dragBodiesOnWheels();
}

}  // namespace swim::engine
