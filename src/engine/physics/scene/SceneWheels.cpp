// Car wheels in the physics scene: a wheel component on a child object of a car joins the wheels
// of the nearest rigid body up the tree (or of one on its own object); before each step its place
// within the car and the game's torques and steering go to the world.
#include <algorithm>
#include <cmath>

#include "engine/physics/scene/PhysicsScene.hpp"
#include "engine/physics/scene/SceneRecords.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Wheels.hpp"

namespace swim::engine {

using namespace scene_detail;

namespace {

TyreCurve curveOf(const TyreGrip& g) { return {g.peakSlip, g.peakGrip, g.slideSlip, g.slideGrip, g.scale}; }

// The wheel's hub and axes in the car's frame, from local transforms only (like a compound part),
// so the wheel does not drift while the car moves. Radius and travel grow with the wheel
// object's world scale (its y).
WheelDesc descOf(const CarWheel& w, const SceneObject& carrier, Quat& turn) {
    Vec3 hub{};
    turn = Quat{};
    for (const SceneObject* o = &w.object(); o && o != &carrier; o = o->parent()) {
        const Transform& t = o->transform();
        hub = t.localRotation() * scale(hub, t.localScale()) + t.localPosition();
        turn = t.localRotation() * turn;
    }
    hub = scale(hub, carrier.transform().worldScale());
    float size = std::fabs(w.object().transform().worldScale().y);
    if (!std::isfinite(size) || size <= 0 || size > 1e3f) size = 1;
    WheelDesc d;
    d.down = turn * Vec3{0, -1, 0};
    d.axle = turn * Vec3{1, 0, 0};
    d.forward = turn * Vec3{0, 0, 1};
    d.radius = w.radius * size;
    d.travel = (std::isfinite(w.suspensionTravel) ? std::clamp(w.suspensionTravel, 0.0f, 100.0f) : 0.3f) * size;
    // The hub's place in the car is where it rests within its travel.
    float rest = std::isfinite(w.restPoint) ? std::clamp(w.restPoint, 0.0f, 1.0f) : 0.5f;
    d.restLength = d.travel * rest;
    d.attach = hub - d.down * d.restLength;
    d.stiffness = w.springRate;
    d.damping = w.damping;
    d.mass = w.mass;
    d.along = curveOf(w.gripAlong);
    d.across = curveOf(w.gripAcross);
    return d;
}

}  // namespace

void PhysicsScene::wheelLive(CarWheel& w, bool live) {
    uint64_t key = ownerKey(w);
    auto at = wheelSlots_.find(key);
    if (live) {
        if (at != wheelSlots_.end()) return;
        WheelEntry e;
        e.key = key;
        e.ref = w.refAs<CarWheel>();
        e.object = w.object().ref();
        wheelSlots_.emplace(key, wheels_.size());
        wheels_.push_back(e);
    } else {
        dropWheel(key);
    }
}

void PhysicsScene::dropWheel(uint64_t key) {
    auto at = wheelSlots_.find(key);
    if (at == wheelSlots_.end()) return;
    size_t slot = at->second;
    world_->removeWheel(wheels_[slot].id);
    // The wheels keep their order (it is the order they join the world's wheels in).
    wheels_.erase(wheels_.begin() + std::ptrdiff_t(slot));
    wheelSlots_.erase(at);
    for (size_t i = slot; i < wheels_.size(); ++i) wheelSlots_[wheels_[i].key] = i;
}

PhysicsScene::RigidEntry* PhysicsScene::wheelCarrier(WheelEntry& e, SceneObject& o) {
    if (e.carriersSeen == carriersEpoch_) {
        if (e.carrier == 0) return nullptr;
        auto it = rigids_.find(e.carrier);
        if (it != rigids_.end() && it->second.ref.get()) return &it->second;
    }
    RigidEntry* r = carrierOf(o);
    e.carrier = r ? r->key : 0;
    e.carriersSeen = carriersEpoch_;
    const SceneObject* top = r ? r->object.get() : nullptr;
    for (const SceneObject* p = &o; p && p != top; p = p->parent()) {
        uint32_t slot = p->slot();
        if (slot >= wheelChains_.size()) wheelChains_.resize(slot + 1);
        wheelChains_[slot] = {p->ref().generation(), p->parent(), true};
    }
    return r;
}

void PhysicsScene::noteReparent(const SceneObject& o) {
    uint32_t slot = o.slot();
    if (slot >= wheelChains_.size()) return;
    const ChainLink& link = wheelChains_[slot];
    if (link.noted && link.generation == o.ref().generation() && link.parent != o.parent()) ++carriersEpoch_;
}

void PhysicsScene::prepareWheels() {
    for (WheelEntry& e : wheels_) {
        CarWheel* w = e.ref.get();
        SceneObject* o = e.object.get();
        RigidEntry* r = w && o ? wheelCarrier(e, *o) : nullptr;
        SceneObject* top = r ? r->object.get() : nullptr;
        BodyId body = top ? r->body : 0;
        bool same = true;  // the world checks a wheel's description again only when it changed
        if (body) {
            WheelDesc d = descOf(*w, *top, e.turn);
            same = d == e.desc;
            e.desc = d;
        }
        if (body != e.body) {
            // Put on another car, or its car's body was rebuilt or left.
            world_->removeWheel(e.id);
            e.id = body ? world_->addWheel(body, e.desc) : 0;
            e.body = e.id ? body : 0;
        } else if (e.id && !same) {
            world_->setWheel(e.id, e.desc);
        }
        if (e.id) world_->setWheelInput(e.id, {w->steering, w->driveTorque, w->brakingTorque});
    }
}

const PhysicsScene::WheelEntry* PhysicsScene::wheelEntry(const CarWheel& w) const {
    auto at = wheelSlots_.find(ownerKey(w));
    return at == wheelSlots_.end() ? nullptr : &wheels_[at->second];
}

bool PhysicsScene::wheelState(const CarWheel& w, WheelState& out) const {
    const WheelEntry* e = wheelEntry(w);
    return world_ && e && e->id && world_->wheelState(e->id, out);
}

void PhysicsScene::hubPose(const CarWheel& w, Vec3& position, Quat& rotation) const {
    const Transform& own = w.transform();
    position = own.position();
    rotation = own.rotation();
    WheelState st;
    const WheelEntry* e = wheelEntry(w);
    if (!e || !wheelState(w, st)) return;
    const SceneObject* car = nullptr;
    if (e->carriersSeen == carriersEpoch_)
        if (auto it = rigids_.find(e->carrier); it != rigids_.end() && it->second.body == e->body)
            car = it->second.object.get();
    for (const SceneObject* o = &w.object(); o && !car; o = o->parent())
        for (const auto& comp : o->components())
            if (auto it = rigids_.find(ownerKey(*comp)); it != rigids_.end() && it->second.body == e->body) car = o;
    if (!car) return;
    // Down the suspension from its top, in the car's pose as it is drawn now.
    const Transform& t = car->transform();
    position = t.position() + t.rotation() * (e->desc.attach + e->desc.down * st.length);
    // Steered about the car's up, then rolled about the axle.
    constexpr float kDegrees = 57.2957795f;
    float steer = std::isfinite(w.steering) ? std::clamp(w.steering, -180.0f, 180.0f) : 0.0f;
    rotation = t.rotation() * e->turn * Quat::axisAngle({0, 1, 0}, steer) *
               Quat::axisAngle({1, 0, 0}, st.angle * kDegrees);
}

}  // namespace swim::engine
