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
// bodies are moved by the game through setPose. Dynamic bodies, wheels and character controllers
// come later and get their own kinds and calls.
enum class BodyKind { Static, Kinematic };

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

struct RayHit {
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
constexpr uint32_t kDefaultLayers = 0xFFFFFFFFu & ~(1u << 2);  // every layer but 2, "ignore ray casts"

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

    // Advances the simulation by dt seconds (one fixed step) and gathers trigger events.
    void step(float dt);
    // Trigger begin/end overlaps found by the last step, in a deterministic order.
    const std::vector<TriggerEvent>& triggerEvents() const;

    // Nearest hit along the ray from origin in direction (normalised inside), up to maxDistance
    // (infinity allowed), against bodies whose layer is in layerMask. Triggers are hit too,
    // unless hitTriggers is false.
    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                  uint32_t layerMask = kDefaultLayers, bool hitTriggers = true) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace swim::engine
