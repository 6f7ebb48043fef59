// The scripts' contact hook: after each step, a rigid body that began to touch another collider
// (or a character) tells the components of its object, once for that collider however many of
// its own colliders touch it (a car's hull and cabin hitting one wall make one touch). Both sides
// that are rigid bodies hear it (two cars); scenery and triggers do not. Every component of a live
// object hears it, enabled or not. A body that comes off for a moment and presses on again (a car
// at a wall between gas and brake, a body rebuilt when its centre of mass moves) makes no new
// touch: a touch ends once its colliders have been apart for a few steps.
#include <algorithm>

#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

namespace {
// Steps two things must stay apart before their next touch is a new one: 0.1 s at 60 steps.
constexpr int kApartSteps = 6;
}  // namespace

bool PhysicsScene::partOfRigid(const ContactSide& side) const {
    Collider* c = side.collider.get();
    if (!c) return false;
    auto it = colliders_.find(ownerKey(*c));
    return it != colliders_.end() && it->second.rigid != 0;
}

void PhysicsScene::deliverContactHooks() {
    // Touches whose body or touched thing left the world end without an event; a touch whose
    // colliders all let go ends once they stayed apart for kApartSteps steps.
    std::erase_if(heldContacts_, [&](HeldContact& t) {
        SceneObject* self = t.self.get();
        if (!self) return true;
        bool otherHere = colliders_.count(t.other) || controllers_.count(t.other);
        std::erase_if(t.own, [&](uint64_t k) {
            auto it = colliders_.find(k);
            return it == colliders_.end() || it->second.rigid == 0;
        });
        if (!t.own.empty()) {
            t.apart = 0;
        } else if (++t.apart > kApartSteps) {
            return true;
        }
        return !otherHere;
    });

    struct Call {
        ObjectRef self;
        ObjectRef colliderObject;
        ObjectRef object;
        Ref<Collider> collider;
        Vec3 point, normal;
        float speed = 0;
    };
    std::vector<Call> calls;
    auto keyOf = [&](const ContactSide& s) {
        if (Collider* c = s.collider.get()) return ownerKey(*c);
        // A character: its controller's key.
        if (SceneObject* o = s.object.get())
            for (const auto& comp : o->components())
                if (controllers_.count(ownerKey(*comp))) return ownerKey(*comp);
        return uint64_t(0);
    };
    std::vector<SceneContact> contacts = contacts_;
    for (const SceneContact& c : contacts) {
        for (int side = 0; side < 2; ++side) {
            const ContactSide& me = side == 0 ? c.a : c.b;
            const ContactSide& it = side == 0 ? c.b : c.a;
            if (!partOfRigid(me)) continue;
            uint64_t own = ownerKey(*me.collider.get());
            uint64_t other = keyOf(it);
            if (!other) continue;
            auto t = std::find_if(heldContacts_.begin(), heldContacts_.end(),
                                  [&](const HeldContact& x) { return x.other == other && x.self == me.object; });
            if (!c.began) {
                if (t != heldContacts_.end()) std::erase(t->own, own);
                continue;
            }
            if (t != heldContacts_.end()) {
                // Still touching, or back within the grace: the same touch.
                if (std::find(t->own.begin(), t->own.end(), own) == t->own.end()) t->own.push_back(own);
                t->apart = 0;
                continue;
            }
            heldContacts_.push_back({me.object, other, {own}, 0});
            Call call;
            call.self = me.object;
            call.object = it.object;
            call.collider = it.collider;
            if (Collider* oc = it.collider.get()) call.colliderObject = oc->object().ref();
            call.point = c.point;
            // The record's normal points from b towards a; the hook's from the touched one to this body.
            call.normal = side == 0 ? c.normal : -c.normal;
            BodyId mine = bodyOf(*me.collider.get());
            BodyId theirs = 0;
            if (Collider* oc = it.collider.get()) theirs = bodyOf(*oc);
            // How fast they met: the speeds as the step began, before the touch stopped them.
            call.speed = (world_->velocityBeforeStep(mine) - world_->velocityBeforeStep(theirs)).length();
            calls.push_back(call);
        }
    }

    auto& rt = Runtime::current();
    for (const Call& call : calls) {
        SceneObject* self = call.self.get();
        if (!self) continue;
        for (size_t i = 0; i < self->components().size(); ++i) {
            // A hook may destroy or switch off what the touch names: it is read afresh each time.
            Contact contact;
            contact.collider = call.collider.get();
            contact.colliderObject = call.colliderObject.get();
            contact.object = call.object.get();
            if (!contact.object || !call.self.alive()) break;
            contact.point = call.point;
            contact.normal = call.normal;
            contact.relativeSpeed = call.speed;
            Component* comp = self->components()[i].get();
            // Switched-off components hear it too: a car's collision rules hold whether or not
            // they are enabled. The object must be live.
            if (comp->destroyed() || !self->activeInTree()) continue;
            rt.guarded(*comp, "contact began", [&] { comp->contactBegan(contact); });
        }
    }
}

}  // namespace swim::engine
