// Contacts: after each step the pairs of solid colliders that touch, and the begin and end events
// from the difference to the step before. Bodies made of several colliders name the collider that
// touched, so a car can tell its wheel's touch from its hull's.
#include <iterator>

#include "engine/physics/world/PhysicsWorld.hpp"
#include "engine/physics/world/WorldInternals.hpp"

namespace swim::engine {

using namespace detail;

void PhysicsWorld::Impl::gatherContacts() {
    currentContacts.clear();
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const Body* b0 = bodyOf(m->getBody0());
        const Body* b1 = bodyOf(m->getBody1());
        if (!b0 || !b1 || b0->trigger || b1->trigger || b0->hollow() || b1->hollow()) continue;
        bool swap = b1->id < b0->id;
        const Body* a = swap ? b1 : b0;
        const Body* b = swap ? b0 : b1;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& point = m->getContactPoint(k);
            if (point.getDistance() > kContactSlop) continue;
            ContactPair c;
            c.bodyA = a->id;
            c.bodyB = b->id;
            c.a = a->ownerAt(swap ? point.m_index1 : point.m_index0);
            c.b = b->ownerAt(swap ? point.m_index0 : point.m_index1);
            // Bullet's normal points from its second body towards its first.
            c.point = fromBullet(swap ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
            c.normal = fromBullet(swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            c.depth = float(-point.getDistance());
            currentContacts.push_back(c);
        }
    }
    // One entry per pair of colliders, its deepest point.
    std::sort(currentContacts.begin(), currentContacts.end(), [](const ContactPair& x, const ContactPair& y) {
        if (!x.sameAs(y)) return x.before(y);
        return x.depth > y.depth;
    });
    currentContacts.erase(std::unique(currentContacts.begin(), currentContacts.end(),
                                      [](const ContactPair& x, const ContactPair& y) { return x.sameAs(y); }),
                          currentContacts.end());
}

void PhysicsWorld::Impl::diffContacts() {
    contactEvents.clear();
    auto before = [](const ContactPair& x, const ContactPair& y) { return x.before(y); };
    auto event = [](const ContactPair& p, bool began) {
        return ContactEvent{p.a, p.b, p.bodyA, p.bodyB, p.point, p.normal, began};
    };
    std::vector<ContactPair> changed;
    std::set_difference(previousContacts.begin(), previousContacts.end(), currentContacts.begin(),
                        currentContacts.end(), std::back_inserter(changed), before);
    for (const ContactPair& p : changed) contactEvents.push_back(event(p, false));
    changed.clear();
    std::set_difference(currentContacts.begin(), currentContacts.end(), previousContacts.begin(),
                        previousContacts.end(), std::back_inserter(changed), before);
    for (const ContactPair& p : changed) contactEvents.push_back(event(p, true));
    std::swap(previousContacts, currentContacts);
}

const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const { return impl_->contactEvents; }

}  // namespace swim::engine
