#pragma once
// The physics world the runtime keeps per scene, on Bullet. The scene layer owns the mapping from
// bodies to scene objects; here a body is known by its id and an opaque `owner` number.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Math.hpp"

namespace swim::engine {

enum class ShapeKind { Box, Sphere, Capsule };

// Collider shape in the local space of its scene object, before the object's scale.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{};             // offset from the object's origin
    Vec3 size{1, 1, 1};        // box: full extents
    float radius = 0.5f;       // sphere and capsule
    float height = 2.0f;       // capsule: total height including both caps
    int direction = 1;         // capsule axis: 0 = x, 1 = y, 2 = z
};

// Static bodies never move by themselves (moving one with setPose updates its bounds); kinematic
// bodies are moved by the game through setPose. Dynamic bodies move under gravity and forces and
// are made with addRigidBody; character capsules are made with addCharacter and moved with
// moveCharacter. addBody makes only static and kinematic bodies.
enum class BodyKind { Static, Kinematic, Dynamic, Character };

struct BodyDesc {
    ShapeDesc shape;
    BodyKind kind = BodyKind::Static;
    bool isTrigger = false;
    uint32_t layer = 0;        // 0..31; ray casts take a mask of layers
    uint64_t owner = 0;        // the scene layer's number for this collider
};

// World pose of the collider's object; scale is the object's world scale.
struct Pose {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

struct WorldHit {
    uint64_t owner = 0;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
};

// A trigger collider began (enter) or stopped (exit) overlapping another collider.
struct TriggerEvent {
    uint64_t trigger = 0;
    uint64_t other = 0;
    bool enter = true;
};

using BodyId = uint32_t;
using WheelId = uint32_t;
struct WheelDesc;
struct WheelInput;
struct WheelState;

// Two solid colliders began or stopped touching in the last step; at least one of them belongs
// to a dynamic body (scenery, kinematic bodies and character capsules do not touch each other in
// the step). `a` and `b` are the colliders' owner numbers, a's body having the lower id. Point and
// normal are those of the deepest contact when the touch began (on b's surface, pointing from b
// towards a); an end carries the last ones seen.
struct ContactEvent {
    uint64_t a = 0;
    uint64_t b = 0;
    BodyId bodyA = 0;
    BodyId bodyB = 0;
    Vec3 point{};
    Vec3 normal{};
    bool began = true;
};
constexpr uint32_t kDefaultLayers = 0xFFFFFFFFu & ~(1u << 2);  // every layer but 2, "ignore ray casts"

// One collider of a rigid body; ray hits, trigger and contact events name it by its own owner.
// A collider on the body's own object sits at its centre, scaled with the body. A collider on a
// child object (a compound body) is `placed`: `offset` is its centre in the body object's frame,
// turned with the object but already scaled (it holds the object's scale), `rotation` its turn
// against the body object, and `scale` its own object's world scale, which sizes its shape.
struct BodyPart {
    ShapeDesc shape;
    uint32_t layer = 0;
    uint64_t owner = 0;
    bool placed = false;
    Vec3 offset{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

// How a rigid body moves. Drag is the rate at which speed dies away (1/s), so speed falls to
// e^-drag of itself in a second; the centre of mass is an offset from the object's origin, in the
// object's space (scaled and turned with it).
struct Dynamics {
    float mass = 1.0f;
    bool kinematic = false;  // moved only by setPose, like a kinematic collider
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    Vec3 centerOfMass{};
    friend bool operator==(const Dynamics&, const Dynamics&) = default;
};

struct RigidBodyDesc {
    std::vector<BodyPart> parts;  // the shapes of one body; an empty list gets a tiny sphere
    Dynamics dynamics;
    bool isTrigger = false;       // every part is a trigger: it passes through things, reporting overlaps
    uint64_t owner = 0;           // the scene layer's number for the body as a whole
};

// An upright capsule: total height including both caps. It is placed by its centre.
struct CharacterDesc {
    float radius = 0.5f;
    float height = 2.0f;
    uint32_t layer = 0;
    uint64_t owner = 0;
};

struct MoveSettings {
    float slopeLimit = 45.0f;  // degrees; a surface at most this steep is ground
    float stepOffset = 0.3f;   // ledges up to this high are climbed when walking into them
    float skinWidth = 0.02f;   // gap kept between the capsule and what it touches
};

// Something the capsule ran into: the point of contact and the surface normal (towards the capsule).
struct MoveHit {
    uint64_t owner = 0;
    Vec3 point{};
    Vec3 normal{};
};

struct MoveResult {
    Vec3 centre{};          // where the capsule's centre ended up
    bool grounded = false;  // it was stopped by ground from below
    bool touched = false;   // it ran into something
};

// A dynamic body that moved in the last step: the pose of its object now.
struct MovedBody {
    BodyId id = 0;
    uint64_t owner = 0;
    Pose pose;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId addBody(const BodyDesc& desc, const Pose& pose);
    void removeBody(BodyId id);
    void setPose(BodyId id, const Pose& pose);
    // Enabled flag of a collider: a disabled body takes part in nothing (rays, triggers).
    void setEnabled(BodyId id, bool enabled);
    size_t bodyCount() const;

    // Rigid bodies: the parts form one body. setParts replaces the parts (a collider joined or
    // left) keeping place and speed; setDynamics switches between dynamic and kinematic (kinematic
    // stops it where it is) and changes mass, gravity and drag. setPose teleports a rigid body,
    // keeping its velocity. Velocity and forces act on dynamic bodies only; a force is spread over
    // the next step.
    BodyId addRigidBody(const RigidBodyDesc& desc, const Pose& pose);
    void setParts(BodyId id, const std::vector<BodyPart>& parts, bool isTrigger);
    void setDynamics(BodyId id, const Dynamics& dynamics);
    Vec3 velocity(BodyId id) const;
    void setVelocity(BodyId id, Vec3 velocity);
    void addForce(BodyId id, Vec3 force);
    // A dynamic body's velocity as the last step began (before its touches stopped it); zero for
    // other bodies.
    Vec3 velocityBeforeStep(BodyId id) const;
    // Pose of a body's object (for characters: the capsule centre), if there is such a body.
    std::optional<Pose> pose(BodyId id) const;
    std::optional<BodyKind> kind(BodyId id) const;
    // Dynamic bodies that were awake in the last step, in id order.
    const std::vector<MovedBody>& movedBodies() const;

    // Character capsules. setPose places one by pose.position (its centre); rotation and scale
    // do not apply. setCharacterSize rebuilds the capsule when the size changed.
    BodyId addCharacter(const CharacterDesc& desc, Vec3 centre);
    void setCharacterSize(BodyId id, float radius, float height);
    // Sweeps the capsule by delta against solid bodies, sliding along what it hits, and leaves it
    // there. Each collider hit is listed once in `hits` (cleared first) when given; bodies in
    // `ignore` (the other colliders of the character's own object) are passed through.
    MoveResult moveCharacter(BodyId id, Vec3 delta, const MoveSettings& settings,
                             std::vector<MoveHit>* hits = nullptr, const std::vector<BodyId>* ignore = nullptr);

    // Wheels of dynamic bodies (VehicleParts.hpp, WheelForces.cpp): each step before Bullet
    // integrates, a wheel casts its suspension ray and pushes the body with its spring, damper and
    // tyre grip. A wheel whose body left the world (or is not dynamic) does nothing and reports
    // no ground. addWheel returns 0 for a body that does not exist (or is no rigid body); no
    // wheel id is handed out twice.
    WheelId addWheel(BodyId body, const WheelDesc& desc);
    void removeWheel(WheelId id);
    void setWheel(WheelId id, const WheelDesc& desc);
    void setWheelInput(WheelId id, const WheelInput& input);
    bool wheelState(WheelId id, WheelState& out) const;
    size_t wheelCount() const;

    // Advances the simulation by dt seconds (one fixed step) and gathers trigger events.
    void step(float dt);
    // Trigger begin/end overlaps found by the last step, in a deterministic order.
    const std::vector<TriggerEvent>& triggerEvents() const;
    // Touches between solid colliders that began or ended in the last step: ends first, then
    // beginnings, each in (body, body, collider, collider) order.
    const std::vector<ContactEvent>& contactEvents() const;

    // Nearest hit along the ray from origin in direction (normalised inside), up to maxDistance
    // (infinity allowed), against bodies whose layer is in layerMask. Triggers are hit too,
    // unless hitTriggers is false.
    std::optional<WorldHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                  uint32_t layerMask = kDefaultLayers, bool hitTriggers = true) const;
    // Rays test every moving body one by one, however many there are (for tests that hold the
    // searches through the grid and the tree of moving bodies to that walk's answers).
    void setPlainRayWalk(bool plain);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace swim::engine
