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

// A rigid body: the colliders of its object move with it under gravity and forces (dynamic), or
// only where the game puts the object (kinematic). Switching isKinematic on stops it at once.
class RigidBody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    bool interpolate = false;
    Vec3 centerOfMass{};
    float drag = 0.0f;
    float angularDrag = 0.05f;
    static void describe(ClassBuilder<RigidBody>& c);
    void setKinematic(bool on);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    void addForce(Vec3 force);  // world space, applied over the next physics step
    ~RigidBody() override;
    void onEnabled() override;
    void onDisabled() override;
};

// A character controller: an upright capsule that the game moves with move(), sliding along
// walls and floors instead of passing through them. It enters triggers like any moving body and
// reports what it runs into through the controllerHit hook of its object's components.
class CharacterController : public Component {
public:
    float height = 2.0f;   // total height of the capsule; scripts change it
    float radius = 0.5f;
    Vec3 center{};
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    static void describe(ClassBuilder<CharacterController>& c);
    // Moves by `delta` (world units) this call, sliding; returns true when it touched something.
    bool move(Vec3 delta);
    bool isGrounded() const { return grounded_; }
    ~CharacterController() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class ControllerAccess;
    bool grounded_ = false;
};

// The first touch of a rigid body with another collider, as the body's components hear it.
struct Contact {
    // The touched collider and the object that carries it (its name and tag tell which part was
    // touched: a wheel, a bumper, a tree). Null for a character controller.
    Collider* collider = nullptr;
    SceneObject* colliderObject = nullptr;
    // The touched object: the other rigid body's object, or the collider's own object where it
    // belongs to no rigid body.
    SceneObject* object = nullptr;
    Vec3 point{};
    Vec3 normal{};  // from the touched collider towards this body
    float relativeSpeed = 0;
};

struct RayHit {
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
};

constexpr unsigned kDefaultRayLayers = 0xFFFFFFFFu & ~(1u << 2);

namespace physics {
// Nearest collider along the ray, up to maxDistance (unlimited by default).
bool raycast(const Ray& ray, RayHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
             unsigned layerMask = kDefaultRayLayers);
}  // namespace physics

}  // namespace swim
