#pragma once
// Colliders, bodies and ray casts.
#include <cmath>
#include <limits>

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Math.hpp"

namespace swim {

// Base of the collider shapes; a collider belongs to the physics world while it is live.
class Collider : public Component {
public:
    Vec3 center{};
    bool isTrigger = false;
    int layer = 0;  // layer 2 is left out of the default ray casts

    void onEnabled() override;
    void onDisabled() override;
    ~Collider() override;
    // The physics layer's number for this collider, 0 while it is not in the world.
    uint32_t bodyId = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    static void describe(ClassBuilder<BoxCollider>& c);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void describe(ClassBuilder<SphereCollider>& c);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = x, 1 = y, 2 = z
    static void describe(ClassBuilder<CapsuleCollider>& c);
};

// Makes the colliders of its object a kinematic body: moved by the game, not by forces.
// Without one, colliders are static scenery.
class PhysicsBody : public Component {
public:
    bool kinematic = true;
    static void describe(ClassBuilder<PhysicsBody>& c);
};

struct RaycastHit {
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
};

constexpr unsigned kDefaultRayLayers = 0xFFFFFFFFu & ~(1u << 2);

namespace physics {
// Nearest collider along the ray, up to maxDistance (unlimited by default).
bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
             unsigned layerMask = kDefaultRayLayers);
}  // namespace physics

}  // namespace swim
