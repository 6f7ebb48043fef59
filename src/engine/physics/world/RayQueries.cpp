// Ray casts: the nearest collider along a ray. Scenery is searched through a tree built once
// (and rebuilt only when enough of it changed); moving bodies, and scenery that joined or moved
// since, are tested one by one while they are few, and once they are many through a grid of
// their bounds that follows their moves (short rays) or a tree of them (long rays). Every shape
// is met by an exact test (RayShapes.hpp).
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "engine/physics/world/PhysicsWorld.hpp"
#include "engine/physics/world/WorldInternals.hpp"

namespace swim::engine {

using namespace detail;

namespace {

// Bodies that moved within this many steps stay out of a rebuilt tree: they may well move again.
constexpr uint64_t kSettleSteps = 30;
// Bounds of moving bodies are widened like those of Bullet's own tree, so a body that moved a
// little within its step is not skipped.
constexpr float kLooseSlack = 0.05f;
// Scenery bounds are widened by this much against rounding.
constexpr float kLeafSlack = 1e-3f;
// Up to this many moving bodies a ray tests each one; beyond, the grid of their bounds is kept
// (and the tree, once a long ray came), until they fall below half as many again.
constexpr size_t kMovingTreeFrom = 16;
// A box in that tree is this much wider than its body's bounds, so a body that moves a little
// stays inside it and the tree is left alone. The grid lists a body in the cells of a box as much
// wider, against any small move of its bounds that reached neither.
constexpr float kMovingMargin = 0.1f;
// A ray that crosses more layers of the grid's cells than this walks the tree instead.
constexpr int kMaxGridLayers = 32;
// A grid's cells are this many times the typical body's size: a short ray looks in a few cells,
// a body is listed in a few.
constexpr float kCellsPerBody = 2.0f;

bool settled(const Body& body, uint64_t step) { return !body.movedOnce || body.movedAtStep + kSettleSteps <= step; }

// What a ray must meet before the body's shape is tested: its bounds in Bullet's broad phase,
// widened by the slack. A body outside the broad phase is always tested.
// A parked kinematic collider has bounds of its own (its broad-phase entry is not kept up).
bool boundsOf(const Body& body, btVector3& lo, btVector3& hi) {
    if (body.parked) {
        lo = body.parkedMin;
        hi = body.parkedMax;
        return true;
    }
    const btBroadphaseProxy* proxy = body.object->getBroadphaseHandle();
    if (!proxy) return false;
    lo = proxy->m_aabbMin;
    hi = proxy->m_aabbMax;
    return true;
}

btDbvtVolume looseBounds(const Body& body) {
    btVector3 lo, hi;
    if (!boundsOf(body, lo, hi)) return btDbvtVolume::FromCR(btVector3(0, 0, 0), BT_LARGE_FLOAT);
    btVector3 slack(kLooseSlack, kLooseSlack, kLooseSlack);
    return btDbvtVolume::FromMM(lo - slack, hi + slack);
}

void placeInGrid(RayIndex& rays, Body& body) {
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    bool bounded = boundsOf(body, lo, hi);
    float wider = kLooseSlack + kMovingMargin;
    btVector3 pad(wider, wider, wider);
    rays.grid.place(&body, body.gridPlace, lo - pad, hi + pad, bounded);
}

void placeInTree(RayIndex& rays, Body& body) {
    btDbvtVolume box = looseBounds(body);
    if (body.looseNode) {
        rays.moving.update(body.looseNode, box, kMovingMargin);  // moved only when it left its box
        return;
    }
    box.Expand(btVector3(kMovingMargin, kMovingMargin, kMovingMargin));
    body.looseNode = rays.moving.insert(box, &body);
}

// Where the body's bounds are kept for rays among many moving bodies: the grid, and the tree
// while there is one.
void placeMoving(RayIndex& rays, Body& body) {
    if (rays.gridOn) placeInGrid(rays, body);
    if (rays.movingTree) placeInTree(rays, body);
}

void dropMovingTree(RayIndex& rays) {
    for (Body* b : rays.loose) {
        b->looseNode = nullptr;
        b->gridPlace = {};
    }
    rays.moving.clear();
    rays.movingTree = false;
    rays.grid.reset(1);
    rays.gridOn = false;
}

// The grid's cells sized after the bodies now on the list: the median of their bounds' longest
// sides.
void startGrid(RayIndex& rays) {
    std::vector<float> sides;
    sides.reserve(rays.loose.size());
    for (const Body* b : rays.loose) {
        btVector3 lo, hi;
        if (!boundsOf(*b, lo, hi)) continue;
        btVector3 side = hi - lo;
        float longest = std::max({side.x(), side.y(), side.z()});
        if (std::isfinite(longest)) sides.push_back(longest + 2 * (kLooseSlack + kMovingMargin));
    }
    float cell = 1.0f;
    if (!sides.empty()) {
        std::nth_element(sides.begin(), sides.begin() + long(sides.size() / 2), sides.end());
        cell = std::clamp(sides[sides.size() / 2] * kCellsPerBody, 0.25f, 100.0f);
    }
    for (Body* b : rays.loose) b->gridPlace = {};
    rays.grid.reset(cell);
    rays.gridOn = true;
    rays.gridBuiltFor = rays.loose.size();
    for (Body* b : rays.loose) placeInGrid(rays, *b);
}

void addLoose(RayIndex& rays, Body& body) {
    if (body.looseSlot >= 0) return;
    body.looseSlot = int(rays.loose.size());
    rays.loose.push_back(&body);
    placeMoving(rays, body);
}

void removeLoose(RayIndex& rays, Body& body) {
    if (body.looseSlot < 0) return;
    Body* last = rays.loose.back();
    rays.loose[size_t(body.looseSlot)] = last;
    last->looseSlot = body.looseSlot;
    rays.loose.pop_back();
    body.looseSlot = -1;
    if (body.looseNode) {
        rays.moving.remove(body.looseNode);
        body.looseNode = nullptr;
    }
    rays.grid.remove(&body, body.gridPlace);
    if (rays.gridOn && rays.loose.size() < kMovingTreeFrom / 2) dropMovingTree(rays);
}

void killLeaf(RayIndex& rays, Body& body) {
    if (body.treeLeaf < 0) return;
    rays.leaves[size_t(body.treeLeaf)].body = nullptr;
    body.treeLeaf = -1;
    ++rays.deadLeaves;
}

// Whether the ray meets the box before `best`. The near and far planes of each axis follow from
// the sign of the direction (the same pair a comparison would pick), and an axis that already
// leaves the span empty ends the test.
bool boundsMet(const btVector3& lo, const btVector3& hi, const btVector3& o, const btVector3& inv, float best) {
    float t0 = 0, t1 = best;
    for (int i = 0; i < 3; ++i) {
        bool back = inv[i] < 0;
        float a = ((back ? hi : lo)[i] - o[i]) * inv[i];
        float b = ((back ? lo : hi)[i] - o[i]) * inv[i];
        t0 = a > t0 ? a : t0;
        t1 = b < t1 ? b : t1;
        if (t0 > t1) return false;
    }
    return true;
}

// The moving bodies whose boxes in the tree the ray meets before `best`, in the order of the list
// of moving bodies. Every box holds its body's bounds and the test rounds the same way, so this
// takes in every body that the plain walk would test; in the list's order, ties between equally
// near hits go the same way too.
void nearRay(RayIndex& rays, const btVector3& o, const btVector3& inv, float best) {
    rays.met.clear();
    rays.stack.clear();
    if (rays.moving.m_root) rays.stack.push_back(rays.moving.m_root);
    while (!rays.stack.empty()) {
        const btDbvtNode* n = rays.stack.back();
        rays.stack.pop_back();
        if (!boundsMet(n->volume.Mins(), n->volume.Maxs(), o, inv, best)) continue;
        if (n->isleaf()) {
            rays.met.push_back(static_cast<Body*>(n->data));
        } else {
            rays.stack.push_back(n->childs[1]);
            rays.stack.push_back(n->childs[0]);
        }
    }
    std::sort(rays.met.begin(), rays.met.end(), [](const Body* a, const Body* b) { return a->looseSlot < b->looseSlot; });
}

}  // namespace

void PhysicsWorld::Impl::raysJoin(Body& body) { addLoose(rays, body); }

void PhysicsWorld::Impl::raysLeave(Body& body) {
    killLeaf(rays, body);
    removeLoose(rays, body);
}

void PhysicsWorld::Impl::raysSceneryMoved(Body& body) {
    body.movedOnce = true;
    body.movedAtStep = stepCount;
    if (body.treeLeaf < 0) return;
    killLeaf(rays, body);
    addLoose(rays, body);
}

void PhysicsWorld::Impl::raysBoundsMoved(Body& body) {
    if (body.looseSlot >= 0) placeMoving(rays, body);
}

void PhysicsWorld::Impl::raysBodiesStepped() {
    if (!rays.gridOn) return;
    // Cells sized for far fewer or far more bodies than there are now, or many cells left empty by
    // bodies that went far: the grid starts again.
    size_t n = rays.loose.size();
    if (n > 2 * rays.gridBuiltFor || 2 * n < rays.gridBuiltFor || rays.grid.cellCount() > 16 * n + 4096)
        startGrid(rays);
    for (Body* b : rays.loose)
        if (b->kind != BodyKind::Static) placeMoving(rays, *b);
    // Boxes put back one at a time wear the tree down; a few passes a step keep it shallow.
    if (rays.movingTree) rays.moving.optimizeIncremental(1 + int(rays.loose.size() / 32));
}

void PhysicsWorld::Impl::raysAfterStep() {
    size_t leaves = rays.leaves.size() - rays.deadLeaves;
    size_t waiting = 0;
    for (const Body* b : rays.loose)
        if (b->kind == BodyKind::Static && settled(*b, stepCount)) ++waiting;
    if (waiting > 4 + leaves / 8 || rays.deadLeaves > 16 + leaves / 2) rebuildRayTree();
}

void PhysicsWorld::Impl::rebuildRayTree() const {
    RayIndex& r = rays;
    r.built = true;
    r.leaves.clear();
    r.items.clear();
    r.deadLeaves = 0;
    dropMovingTree(r);
    for (Body* b : r.loose) b->looseSlot = -1;
    r.loose.clear();
    for (const auto& owned : bodies) {
        Body* b = owned.get();
        if (!b || !b->enabled) continue;
        b->treeLeaf = -1;
        bool scenery = b->kind == BodyKind::Static && !b->rigid;
        RayShape shape = scenery ? RayShape::of(*b->shape) : RayShape{};
        if (!scenery || shape.kind == RayShape::None || !settled(*b, stepCount)) {
            addLoose(r, *b);
            continue;
        }
        StaticLeaf leaf;
        leaf.body = b;
        leaf.where = b->object->getWorldTransform();
        leaf.shape = shape;
        leaf.layerBit = b->layerBit;
        leaf.trigger = b->trigger;
        btVector3 lo, hi;
        b->shape->getAabb(leaf.where, lo, hi);
        btVector3 slack(kLeafSlack, kLeafSlack, kLeafSlack);
        b->treeLeaf = int(r.leaves.size());
        r.items.push_back({lo - slack, hi + slack, uint32_t(r.leaves.size())});
        r.leaves.push_back(leaf);
    }
    r.tree.build(r.items);
}

bool PhysicsWorld::Impl::castRay(const btVector3& from, const btVector3& dir, float length, uint32_t mask,
                                 bool hitTriggers, RayMeet& out, const Body* skip) const {
    if (!rays.built) rebuildRayTree();
    btVector3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = dir[i] != 0 ? 1.0f / dir[i] : std::copysign(1e30f, dir[i]);

    float best = length;
    bool met = false;
    ShapeHit hit;
    // A hit counts strictly before the ray's end (or the nearest hit so far), as in Bullet's casts.
    rays.tree.cast(from, inv, best, [&](uint32_t index, float limit) {
        const StaticLeaf& leaf = rays.leaves[index];
        if (!leaf.body || leaf.body == skip || (leaf.layerBit & mask) == 0 || (leaf.trigger && !hitTriggers))
            return limit;
        if (!rayShape(leaf.shape, leaf.where, from, dir, limit, hit) || !(hit.distance < limit)) return limit;
        met = true;
        out = {leaf.body, -1, float(hit.distance), hit.normal};
        return float(hit.distance);
    });
    best = met ? out.distance : length;

    const std::vector<Body*>* near = &rays.loose;
    if (rays.loose.size() > kMovingTreeFrom && !rays.plainWalk) {
        if (!rays.gridOn) startGrid(rays);
        if (++rays.rayStamp == 0) {
            for (Body* b : rays.loose) b->raySeen = 0;
            rays.rayStamp = 1;
        }
        uint32_t stamp = rays.rayStamp;
        rays.met.clear();
        bool shortRay = rays.grid.near(from, dir, best, kMaxGridLayers, [&](Body* b) {
            if (b->raySeen == stamp) return;
            b->raySeen = stamp;
            rays.met.push_back(b);
        });
        if (shortRay) {
            // In the list's order, so ties between equally near hits go as in the plain walk.
            std::sort(rays.met.begin(), rays.met.end(),
                      [](const Body* a, const Body* b) { return a->looseSlot < b->looseSlot; });
        } else {
            if (!rays.movingTree) {
                rays.movingTree = true;
                for (Body* b : rays.loose) placeInTree(rays, *b);
            }
            nearRay(rays, from, inv, best);
        }
        near = &rays.met;
    }
    btVector3 slack(kLooseSlack, kLooseSlack, kLooseSlack);
    for (const Body* b : *near) {
        if (b == skip || (b->layerBit & mask) == 0 || (b->trigger && !hitTriggers) || b->hollow()) continue;
        btVector3 lo, hi;
        if (boundsOf(*b, lo, hi) && !boundsMet(lo - slack, hi + slack, from, inv, best)) continue;
        const btTransform& where = b->object->getWorldTransform();
        if (!b->rigid) {
            if (rayShape(RayShape::of(*b->shape), where, from, dir, best, hit) && hit.distance < best) {
                met = true;
                best = float(hit.distance);
                out = {b, -1, best, hit.normal};
            }
            continue;
        }
        // A rigid body: each part on its own layer.
        auto* compound = static_cast<const btCompoundShape*>(b->shape.get());
        int count = std::min(compound->getNumChildShapes(), int(b->parts.size()));
        for (int i = 0; i < count; ++i) {
            if ((b->parts[size_t(i)].layerBit & mask) == 0) continue;
            btTransform child = where * compound->getChildTransform(i);
            if (rayShape(RayShape::of(*compound->getChildShape(i)), child, from, dir, best, hit) &&
                hit.distance < best) {
                met = true;
                best = float(hit.distance);
                out = {b, i, best, hit.normal};
            }
        }
    }
    return met;
}

void PhysicsWorld::setPlainRayWalk(bool plain) { impl_->rays.plainWalk = plain; }

std::optional<WorldHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            bool hitTriggers) const {
    if (!finite(origin) || !finite(direction) || !(maxDistance > 0) || layerMask == 0) return std::nullopt;
    // Nothing lives beyond the clamped world, so a ray starting that far out cannot reach anything.
    constexpr float kReach = kMaxWorldCoordinate + 2 * kMaxColliderExtent + kMaxRayLength;
    if (std::fabs(origin.x) > kReach || std::fabs(origin.y) > kReach || std::fabs(origin.z) > kReach)
        return std::nullopt;

    // Normalise in two steps so huge components do not overflow the length; a direction that
    // is already of unit length is taken as it is.
    Vec3 dir = direction;
    float len2 = dot(dir, dir);
    if (!(std::fabs(len2 - 1.0f) < 1e-6f)) {
        float largest = std::max({std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)});
        if (!(largest > 0)) return std::nullopt;
        dir = (direction / largest).normalized();
        if (dir.length() < 0.5f) return std::nullopt;
    }

    float length = std::min(maxDistance, kMaxRayLength);
    RayMeet meet;
    if (!impl_->castRay(toBullet(origin), toBullet(dir), length, layerMask, hitTriggers, meet)) return std::nullopt;
    WorldHit out;
    out.owner = meet.body->ownerAt(meet.part);
    out.distance = meet.distance;
    out.point = origin + dir * out.distance;
    out.normal = fromBullet(meet.normal).normalized();
    return out;
}

}  // namespace swim::engine
