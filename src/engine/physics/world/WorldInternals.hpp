#pragma once
// What the physics world keeps behind its interface, shared by the files that each do one part of
// its work: PhysicsWorld.cpp (bodies joining, leaving, moving; the step), RigidBodies.cpp,
// CharacterMoves.cpp, TriggerPairs.cpp, ContactPairs.cpp and RayQueries.cpp. Nothing outside
// the physics layer includes this.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/world/BodyPose.hpp"
#include "engine/physics/world/BulletMath.hpp"
#include "engine/physics/world/ColliderShape.hpp"
#include "engine/physics/world/MovingGrid.hpp"
#include "engine/physics/world/PhysicsWorld.hpp"
#include "engine/physics/world/RayShapes.hpp"
#include "engine/physics/world/StaticIndex.hpp"
#include "engine/physics/world/VehicleParts.hpp"

namespace swim::engine::detail {

// Bullet cannot take an infinite ray; nothing in a level is further away than this.
constexpr float kMaxRayLength = 1e6f;
// Two colliders whose surfaces are at most this far apart count as overlapping a trigger.
constexpr float kContactSlop = 1e-3f;
// Steps shorter than this (or broken values) still refresh overlaps but do not move anything.
constexpr float kMinStep = 1e-6f;
constexpr float kGravity = -9.81f;
// Limits for broken rigid body settings.
constexpr float kMinMass = 1e-4f, kMaxMass = 1e6f, kMaxDrag = 1e4f;
constexpr float kMaxSpeed = 1e5f;
// Character moves: slides per move, the longest move taken in one call, how deep an overlap must
// be before the capsule is pushed out of it, and how many push-out passes a move makes.
constexpr int kMaxSlides = 4;
constexpr float kMaxMove = 1e5f;
constexpr float kPenetrationSlop = 1e-3f;
constexpr int kRecoverPasses = 3;
constexpr float kMinMove = 1e-6f;

inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
inline Vec3 clampVec(Vec3 v, float limit) {
    float len = v.length();
    return len > limit ? v * (limit / len) : v;
}
inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Unknown layers fall back to 0.
inline uint32_t layerBitOf(uint32_t layer) { return layer < 32 ? 1u << layer : 1u; }

struct Part {
    ShapeDesc shape;  // sanitised
    uint32_t layerBit = 1;
    uint64_t owner = 0;
    bool placed = false;  // on a child object: offset, rotation and scale below (see BodyPart)
    Vec3 offset{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

struct Body {
    BodyId id = 0;
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    uint32_t layerBit = 1;  // rigid bodies: every part's layer
    uint64_t owner = 0;
    ShapeDesc shapeDesc;     // colliders and characters
    Pose pose;               // characters: the centre, no rotation, unit scale
    Vec3 builtScale;         // |scale| the current Bullet shape was built for
    bool enabled = true;
    bool grounded = false;   // characters: the last move ended on ground

    // Rigid bodies: one compound child per part, in order.
    bool rigid = false;
    std::vector<Part> parts;
    Dynamics dynamics;       // sanitised
    Vec3 velocityBefore{};   // dynamic bodies: linear velocity as the last step began
    std::vector<std::unique_ptr<btCollisionShape>> children;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;  // everything but static bodies
    std::unique_ptr<btRigidBody> object;

    // Where ray casts find it: a leaf of the scenery tree, or the list tested one by one.
    int treeLeaf = -1;
    int looseSlot = -1;
    btDbvtNode* looseNode = nullptr;  // its box in the tree of moving bodies, while there is one
    MovingGrid::Place gridPlace;      // its cells in the grid of moving bodies, while there is one
    mutable uint32_t raySeen = 0;     // the last ray that took it from the grid
    int wheelLoad = -1;               // a car's entry in the wheels' loads of the step (WheelForces.cpp)
    // A kinematic collider that nothing in the world could meet (no dynamic body, character or
    // trigger is there): Bullet's broad phase keeps its entry but it is not refreshed, and steps
    // that would only move such colliders are skipped. Rays find it by its own bounds below.
    bool parked = false;
    btVector3 parkedMin{0, 0, 0}, parkedMax{0, 0, 0};
    bool movedOnce = false;       // scenery moved since it joined
    uint64_t movedAtStep = 0;     // the step count when it last moved

    // A rigid body whose colliders all left: it keeps its place and speed but meets nothing.
    bool hollow() const { return rigid && parts.empty(); }
    uint64_t ownerAt(int child) const {
        if (!rigid || parts.empty()) return owner;
        if (child < 0 || size_t(child) >= parts.size()) return parts.front().owner;
        return parts[size_t(child)].owner;
    }
};

inline const Body* bodyOf(const btCollisionObject* object) {
    return object ? static_cast<const Body*>(object->getUserPointer()) : nullptr;
}

// A trigger pair seen in one step: ids keep pairs apart, owners are kept so an exit can still be
// reported after the body itself is gone (and tell the colliders of one rigid body apart).
struct TriggerPair {
    BodyId trigger = 0;
    BodyId other = 0;
    uint64_t triggerOwner = 0;
    uint64_t otherOwner = 0;
    friend bool operator<(const TriggerPair& a, const TriggerPair& b) {
        if (a.trigger != b.trigger) return a.trigger < b.trigger;
        if (a.other != b.other) return a.other < b.other;
        if (a.triggerOwner != b.triggerOwner) return a.triggerOwner < b.triggerOwner;
        return a.otherOwner < b.otherOwner;
    }
    friend bool operator==(const TriggerPair&, const TriggerPair&) = default;
};

// Two solid colliders touching after a step, a's body having the lower id.
struct ContactPair {
    BodyId bodyA = 0;
    BodyId bodyB = 0;
    uint64_t a = 0;
    uint64_t b = 0;
    Vec3 point{};
    Vec3 normal{};
    float depth = 0;  // of the deepest point, to keep one point per pair
    bool sameAs(const ContactPair& o) const { return bodyA == o.bodyA && bodyB == o.bodyB && a == o.a && b == o.b; }
    bool before(const ContactPair& o) const {
        if (bodyA != o.bodyA) return bodyA < o.bodyA;
        if (bodyB != o.bodyB) return bodyB < o.bodyB;
        if (a != o.a) return a < o.a;
        return b < o.b;
    }
};

// Where a character's sweep stopped.
struct Sweep {
    bool hit = false;
    float distance = 0;  // along the motion, to the point of contact
    Vec3 normal{};
    Vec3 point{};
    const Body* other = nullptr;
    int part = -1;
};

// The nearest collider met by a ray: the body and, for a rigid body, which of its parts.
struct RayMeet {
    const Body* body = nullptr;
    int part = -1;
    float distance = 0;
    btVector3 normal{0, 0, 0};
};

// A scenery collider as the tree keeps it for rays.
struct StaticLeaf {
    Body* body = nullptr;  // null once it moved, left or was disabled
    btTransform where;
    RayShape shape;
    uint32_t layerBit = 1;
    bool trigger = false;
};

// What ray casts search: the scenery tree, and everything else (moving bodies, and scenery that
// joined or moved since the tree was built) in a list. Once the list is long, its bodies' bounds
// are also kept in a grid that follows every move, so a short ray tests only the bodies in the
// cells along its path; after the first ray that crosses too many cells they are kept in a tree
// too (`moving`), which such long rays walk.
struct RayIndex {
    StaticIndex tree;
    std::vector<StaticLeaf> leaves;
    std::vector<Body*> loose;
    size_t deadLeaves = 0;
    bool built = false;
    std::vector<StaticIndex::Item> items;  // reused by rebuilds
    btDbvt moving;
    bool movingTree = false;
    MovingGrid grid;
    bool gridOn = false;
    size_t gridBuiltFor = 0;                 // how many bodies the grid's cell size was chosen for
    uint32_t rayStamp = 0;                   // counts the rays through the grid
    bool plainWalk = false;                  // tests: every moving body one by one
    std::vector<Body*> met;                  // scratch of a cast: the moving bodies near the ray
    std::vector<const btDbvtNode*> stack;    // scratch of a cast
};

// A wheel of a dynamic body, and what it found in the step being prepared.
struct Wheel {
    WheelId id = 0;
    BodyId body = 0;
    WheelDesc desc;     // sanitised
    WheelInput input;   // sanitised
    WheelState state;
    // Scratch of the step: the ground's body, the ground's speed at the contact, the directions.
    const Body* ground = nullptr;
    float spring = 0;  // the suspension's push along `up`
    btVector3 up, heading, side, contact, groundSpeed;
};

ShapeDesc characterShape(float radius, float height);
Dynamics sanitizeDynamics(const Dynamics& in);

}  // namespace swim::engine::detail

namespace swim::engine {

struct PhysicsWorld::Impl {
    using Body = detail::Body;
    using Part = detail::Part;
    using Sweep = detail::Sweep;
    using TriggerPair = detail::TriggerPair;

    // Bullet's pools of contact records are cleared out when the world is made (4,096 of each by
    // default, some 4 MB, most of a small level's start); a level keeps far fewer in use at once,
    // and past the pools Bullet takes memory from the heap.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // bodies[id - 1] is body id; removed bodies leave an empty slot so no id is handed out twice.
    std::vector<std::unique_ptr<Body>> bodies;
    size_t liveCount = 0;
    std::vector<BodyId> dynamicIds;  // rigid bodies, in id order
    std::vector<MovedBody> moved;

    std::vector<TriggerPair> previousPairs;
    std::vector<TriggerPair> currentPairs;
    std::vector<TriggerPair> changedPairs;
    std::vector<std::pair<int, int>> touchedParts;
    std::vector<TriggerEvent> events;

    std::vector<detail::ContactPair> previousContacts;
    std::vector<detail::ContactPair> currentContacts;
    std::vector<ContactEvent> contactEvents;

    // Ray casts; they may rebuild the scenery tree, which changes no answer.
    mutable detail::RayIndex rays;
    uint64_t stepCount = 0;
    size_t movableInWorld = 0;  // enabled bodies that are not scenery
    size_t dynamicInWorld = 0;  // enabled dynamic bodies
    // Enabled bodies that can meet a kinematic collider in Bullet's world (dynamic bodies,
    // characters, triggers); while there are none, kinematic colliders are parked.
    size_t reachersInWorld = 0;
    // Something joined, left, moved or changed shape since the last step; and the last step had
    // such changes, so the next one still runs (it brings the speeds Bullet gives kinematic bodies
    // from their moves back to rest, which a body turned dynamic would keep).
    bool changedSinceStep = true;
    bool settling = true;

    Impl();
    ~Impl();

    Body* find(BodyId id) const {
        if (id == 0 || id > bodies.size()) return nullptr;
        return bodies[id - 1].get();
    }
    BodyId nextId() const { return BodyId(bodies.size() + 1); }
    bool idsLeft() const { return bodies.size() < std::numeric_limits<BodyId>::max(); }

    // ---- bodies in the world (PhysicsWorld.cpp) ----
    void addToWorld(Body& body);
    void removeFromWorld(Body& body);
    void forgetPairs(Body& body);  // cached pair data was made for the old shape
    void parkKinematicColliders();    // the last body that could meet them left
    void unparkKinematicColliders();  // the first one joins
    void parkedBoundsMoved(Body& body);
    void rebuildShape(Body& body, Vec3 scale);

    // ---- rigid bodies (RigidBodies.cpp) ----
    void rebuildCompound(Body& body);
    void applyMass(Body& body);
    void applyGravity(Body& body);
    void setRigidParts(Body& body, const std::vector<BodyPart>& parts);
    btTransform rigidTransform(const Body& body) const {
        return bodyTransform(body.pose, body.dynamics.centerOfMass);
    }
    Pose objectPose(const Body& body) const;
    void wakeDynamicBodies();
    void collectMovedBodies();

    // ---- ray casts (RayQueries.cpp) ----
    void raysJoin(Body& body);
    void raysLeave(Body& body);
    void raysSceneryMoved(Body& body);  // a static body moved or changed shape
    void raysAfterStep();               // rebuilds the tree when enough scenery changed
    void raysBoundsMoved(Body& body);   // Bullet's bounds of the body were refreshed
    void raysBodiesStepped();           // the step refreshed the bounds of everything that moves
    void updateBounds(Body& body) {     // after a move between steps
        if (body.parked) {
            parkedBoundsMoved(body);
        } else {
            world.updateSingleAabb(body.object.get());
        }
        raysBoundsMoved(body);
    }
    void rebuildRayTree() const;
    // `skip`: a body the ray passes through (a wheel's own car).
    bool castRay(const btVector3& from, const btVector3& dir, float length, uint32_t mask, bool hitTriggers,
                 detail::RayMeet& out, const Body* skip = nullptr) const;

    // ---- wheels (WheelForces.cpp) ----
    std::vector<std::unique_ptr<detail::Wheel>> wheels;  // wheels[id - 1]; removed ones leave a hole
    size_t wheelsLive = 0;
    struct BodyWheels {
        BodyId body = 0;
        float load = 0;  // total of its grounded wheels
        int count = 0;   // its wheels
    };
    std::vector<BodyWheels> wheelLoads;  // scratch of a step, one per car
    detail::Wheel* findWheel(WheelId id) const {
        if (id == 0 || id > wheels.size()) return nullptr;
        return wheels[id - 1].get();
    }
    // Before a step, in four passes: count each car's wheels, then every wheel's suspension
    // (ray, spring, damper: the car's load), then every tyre's pulls, then each car's air drag.
    void driveWheels(float dt);
    void liftWheelsOf(BodyId body);  // its body left or was switched off: on no ground
    Body* drivenBody(const detail::Wheel& w);  // a live dynamic body with colliders, or null
    BodyWheels& wheelLoadOf(Body& b);          // its entry in wheelLoads, made at its first wheel
    void countWheelsPerBody();
    void suspendWheel(detail::Wheel& w, float dt);
    void pullTyre(detail::Wheel& w, float dt);
    void dragBodiesOnWheels();

    // ---- triggers (TriggerPairs.cpp) ----
    bool touching(btCollisionObject* a, btCollisionObject* b, std::vector<std::pair<int, int>>* parts);
    void gatherTriggerPairs();
    void diffTriggerPairs();

    // ---- contacts (ContactPairs.cpp) ----
    void gatherContacts();
    void diffContacts();

    // ---- characters (CharacterMoves.cpp) ----
    static btTransform placeAt(Vec3 centre) { return btTransform(btQuaternion::getIdentity(), toBullet(centre)); }
    void placeCharacter(Body& body, Vec3 centre);
    Vec3 recover(Body& body, Vec3 centre, float skin, const std::vector<BodyId>* ignore);
    Sweep sweep(const Body& body, Vec3 from, Vec3 motion, float skin, const std::vector<BodyId>* ignore) const;
    static Vec3 advance(Vec3 from, Vec3 motion, float skin, const Sweep& s);
    static void record(std::vector<MoveHit>* hits, const Sweep& s);
    bool stepUp(const Body& body, Vec3& centre, Vec3 across, float stepHeight, float skin,
                std::vector<MoveHit>* hits, const std::vector<BodyId>* ignore) const;
};

}  // namespace swim::engine
