#include "engine/physics/PhysicsScene.hpp"

#include <cmath>

#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim {

// ---- the collider components ----

namespace {
engine::PhysicsService* service() {
    return engine::Runtime::exists() ? engine::Runtime::current().physics() : nullptr;
}
template <class T>
void describeCollider(ClassBuilder<T>& c) {
    c.field("center", &T::center);
    c.field("isTrigger", &T::isTrigger);
    c.field("layer", &T::layer);
}
}  // namespace

void Collider::onEnabled() {
    if (auto* s = service()) s->colliderChanged(*this, true);
}
void Collider::onDisabled() {
    if (auto* s = service()) s->colliderChanged(*this, false);
}
Collider::~Collider() = default;

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    describeCollider(c);
    c.field("size", &BoxCollider::size);
}
SWIM_COMPONENT(BoxCollider);

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    describeCollider(c);
    c.field("radius", &SphereCollider::radius);
}
SWIM_COMPONENT(SphereCollider);

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    describeCollider(c);
    c.field("radius", &CapsuleCollider::radius);
    c.field("height", &CapsuleCollider::height);
    c.field("direction", &CapsuleCollider::direction);
}
SWIM_COMPONENT(CapsuleCollider);

void PhysicsBody::describe(ClassBuilder<PhysicsBody>& c) { c.field("kinematic", &PhysicsBody::kinematic); }
SWIM_COMPONENT(PhysicsBody);

bool physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask) {
    auto* s = service();
    return s && s->raycast(ray, hit, maxDistance, layerMask);
}

}  // namespace swim

namespace swim::engine {

namespace {
ShapeDesc shapeOf(const Collider& c) {
    ShapeDesc d;
    d.center = c.center;
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        d.kind = ShapeKind::Box;
        d.size = b->size;
    } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        d.kind = ShapeKind::Sphere;
        d.radius = s->radius;
    } else if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
        d.kind = ShapeKind::Capsule;
        d.radius = k->radius;
        d.height = k->height;
        d.direction = k->direction;
    }
    return d;
}

Pose poseOf(const SceneObject& o) {
    const Transform& t = o.transform();
    return {t.position(), t.rotation(), t.lossyScale()};
}
}  // namespace

PhysicsScene::PhysicsScene() = default;
PhysicsScene::~PhysicsScene() = default;

void PhysicsScene::sceneLoaded(Scene&) {
    entries_.clear();
    dirty_.clear();
    world_ = std::make_unique<PhysicsWorld>();
}

void PhysicsScene::sceneUnloading(Scene&) {
    entries_.clear();
    dirty_.clear();
    world_.reset();
}

void PhysicsScene::colliderChanged(Component& comp, bool live) {
    auto* c = dynamic_cast<Collider*>(&comp);
    if (!c || !world_) return;
    uint64_t key = ownerKey(*c);
    auto it = entries_.find(key);
    if (live) {
        if (it != entries_.end()) return;
        BodyDesc desc;
        desc.shape = shapeOf(*c);
        auto* body = c->object().get<PhysicsBody>();
        desc.kind = body && body->kinematic ? BodyKind::Kinematic : BodyKind::Static;
        desc.isTrigger = c->isTrigger;
        desc.layer = static_cast<uint32_t>(c->layer < 0 || c->layer > 31 ? 0 : c->layer);
        desc.owner = key;
        BodyId id = world_->addBody(desc, poseOf(c->object()));
        c->bodyId = id;
        entries_[key] = Entry{c->refAs<Collider>(), id, false};
    } else if (it != entries_.end()) {
        world_->removeBody(it->second.body);
        c->bodyId = 0;
        entries_.erase(it);
    }
}

void PhysicsScene::objectMoved(SceneObject& o) {
    if (!world_ || entries_.empty()) return;
    std::vector<SceneObject*> stack{&o};
    while (!stack.empty()) {
        SceneObject* cur = stack.back();
        stack.pop_back();
        for (auto& comp : cur->components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !c->bodyId) continue;
            auto it = entries_.find(ownerKey(*c));
            if (it != entries_.end() && !it->second.dirty) {
                it->second.dirty = true;
                dirty_.push_back(it->first);
            }
        }
        for (auto* ch : cur->children()) stack.push_back(ch);
    }
}

void PhysicsScene::syncTransforms() {
    if (!world_) return;
    for (uint64_t key : dirty_) {
        auto it = entries_.find(key);
        if (it == entries_.end()) continue;
        it->second.dirty = false;
        if (Collider* c = it->second.collider.get()) world_->setPose(it->second.body, poseOf(c->object()));
    }
    dirty_.clear();
}

Collider* PhysicsScene::colliderOf(uint64_t owner) const {
    auto it = entries_.find(owner);
    return it == entries_.end() ? nullptr : it->second.collider.get();
}

void PhysicsScene::deliver(const TriggerEvent& e) {
    Collider* trigger = colliderOf(e.trigger);
    Collider* other = colliderOf(e.other);
    if (!trigger || !other) return;
    auto& rt = Runtime::current();
    auto tellAll = [&](SceneObject& to, SceneObject& about) {
        ObjectRef aboutRef = about.ref();
        for (size_t i = 0; i < to.components().size(); ++i) {
            Component* c = to.components()[i].get();
            if (!c->liveAndEnabled() || !aboutRef.alive()) continue;
            if (e.enter)
                rt.guarded(*c, "trigger entered", [&] { c->triggerEntered(about); });
            else
                rt.guarded(*c, "trigger exited", [&] { c->triggerExited(about); });
        }
    };
    SceneObject& t = trigger->object();
    SceneObject& o = other->object();
    tellAll(t, o);
    // A trigger touching another trigger gets its own event from the world.
    if (!other->isTrigger) tellAll(o, t);
}

void PhysicsScene::step(float dt) {
    if (!world_) return;
    syncTransforms();
    world_->step(dt);
    // Hooks may add or remove colliders: copy the events first.
    std::vector<TriggerEvent> events = world_->triggerEvents();
    for (const auto& e : events) deliver(e);
}

bool PhysicsScene::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned mask) {
    if (!world_) return false;
    syncTransforms();
    auto r = world_->raycast(ray.origin, ray.direction, maxDistance, mask, true);
    if (!r) return false;
    Collider* c = colliderOf(r->owner);
    if (!c) return false;
    hit.collider = c;
    hit.object = &c->object();
    hit.point = r->point;
    hit.normal = r->normal;
    hit.distance = r->distance;
    return true;
}

}  // namespace swim::engine
