// Trigger overlaps: after each step the pairs in which a trigger touches another collider, and
// the begin and end events from the difference to the step before.
#include <iterator>

#include "engine/physics/world/PhysicsWorld.hpp"
#include "engine/physics/world/WorldInternals.hpp"

namespace swim::engine {

using namespace detail;

namespace {

// Fresh narrow-phase test of one pair: do the two shapes actually touch right now? When `parts`
// is given it also lists which children touch (compound child indices, -1 for plain shapes), as
// (child of a, child of b).
struct TouchTest : btCollisionWorld::ContactResultCallback {
    TouchTest(const btCollisionObject* a, std::vector<std::pair<int, int>>* parts) : a(a), parts(parts) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        if (point.getDistance() > kContactSlop) return 0;
        touching = true;
        if (parts) {
            bool aFirst = w0->getCollisionObject() == a;
            parts->push_back(aFirst ? std::pair{index0, index1} : std::pair{index1, index0});
        }
        return 0;
    }
    const btCollisionObject* a;
    std::vector<std::pair<int, int>>* parts;
    bool touching = false;
};

}  // namespace

bool PhysicsWorld::Impl::touching(btCollisionObject* a, btCollisionObject* b, std::vector<std::pair<int, int>>* parts) {
    TouchTest test(a, parts);
    world.contactPairTest(a, b, test);
    return test.touching;
}

void PhysicsWorld::Impl::gatherTriggerPairs() {
    currentPairs.clear();
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const Body* ba = bodyOf(a);
        const Body* bb = bodyOf(b);
        if (!ba || !bb || (!ba->trigger && !bb->trigger)) continue;
        // Scenery resting in a static trigger is not news.
        if (ba->kind == BodyKind::Static && bb->kind == BodyKind::Static) continue;
        if (ba->hollow() || bb->hollow()) continue;
        // The broad phase only says the bounds overlap; check the shapes.
        if (!ba->rigid && !bb->rigid) {
            if (!touching(a, b, nullptr)) continue;
            if (ba->trigger) currentPairs.push_back({ba->id, bb->id, ba->owner, bb->owner});
            if (bb->trigger) currentPairs.push_back({bb->id, ba->id, bb->owner, ba->owner});
            continue;
        }
        // A rigid body reports each of its colliders that touches.
        touchedParts.clear();
        if (!touching(a, b, &touchedParts)) continue;
        for (auto [childA, childB] : touchedParts) {
            uint64_t ownerA = ba->ownerAt(childA), ownerB = bb->ownerAt(childB);
            if (ba->trigger) currentPairs.push_back({ba->id, bb->id, ownerA, ownerB});
            if (bb->trigger) currentPairs.push_back({bb->id, ba->id, ownerB, ownerA});
        }
    }
    std::sort(currentPairs.begin(), currentPairs.end());
    currentPairs.erase(std::unique(currentPairs.begin(), currentPairs.end()), currentPairs.end());
}

// Exits first, then enters, each in (trigger id, other id) order.
void PhysicsWorld::Impl::diffTriggerPairs() {
    events.clear();
    changedPairs.clear();
    std::set_difference(previousPairs.begin(), previousPairs.end(), currentPairs.begin(), currentPairs.end(),
                        std::back_inserter(changedPairs));
    for (const TriggerPair& p : changedPairs) events.push_back({p.triggerOwner, p.otherOwner, false});
    changedPairs.clear();
    std::set_difference(currentPairs.begin(), currentPairs.end(), previousPairs.begin(), previousPairs.end(),
                        std::back_inserter(changedPairs));
    for (const TriggerPair& p : changedPairs) events.push_back({p.triggerOwner, p.otherOwner, true});
    std::swap(previousPairs, currentPairs);
}

}  // namespace swim::engine
