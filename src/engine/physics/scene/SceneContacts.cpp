// Touches between solid colliders, turned from the world's owner numbers into the touched
// collider and object, and handed to the engine's listeners after each step.
#include <algorithm>

#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

void PhysicsScene::addContactListener(ContactListener& listener) {
    if (std::find(contactListeners_.begin(), contactListeners_.end(), &listener) == contactListeners_.end())
        contactListeners_.push_back(&listener);
}

void PhysicsScene::removeContactListener(ContactListener& listener) {
    contactListeners_.erase(std::remove(contactListeners_.begin(), contactListeners_.end(), &listener),
                            contactListeners_.end());
}

bool PhysicsScene::contactSide(uint64_t owner, ContactSide& out) const {
    Side side;
    if (!resolve(owner, side)) return false;
    out.object = side.bodyObject->ref();
    out.collider = side.collider ? side.collider->refAs<Collider>() : Ref<Collider>{};
    return true;
}

void PhysicsScene::deliverContacts() {
    contacts_.clear();
    // A trigger hook may have unloaded the scene.
    if (!world_) return;
    for (const ContactEvent& e : world_->contactEvents()) {
        SceneContact c;
        // A side whose component is already gone cannot be named; its touch is left out.
        if (!contactSide(e.a, c.a) || !contactSide(e.b, c.b)) continue;
        c.point = e.point;
        c.normal = e.normal;
        c.began = e.began;
        contacts_.push_back(c);
    }
    if (contacts_.empty() && heldContacts_.empty()) return;
    // Listeners may add or remove listeners or bodies: work from copies.
    if (!contacts_.empty()) {
        std::vector<ContactListener*> listeners = contactListeners_;
        std::vector<SceneContact> contacts = contacts_;
        for (ContactListener* l : listeners)
            if (std::find(contactListeners_.begin(), contactListeners_.end(), l) != contactListeners_.end())
                l->contactsAfterStep(contacts);
    }
    // Then the scripts' hooks. A listener may have unloaded the physics world.
    if (world_) deliverContactHooks();
}

}  // namespace swim::engine
