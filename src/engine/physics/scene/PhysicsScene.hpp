#pragma once
// The physics layer of a loaded scene: keeps the bodies of live colliders, rigid bodies and
// character controllers in a PhysicsWorld, moves bodies after their objects (and objects after
// their dynamic bodies), delivers trigger events and controller hits to components and answers
// ray casts, and hands touches between solid colliders to the engine's contact listeners.
//
// A collider is a body of its own (static, or kinematic under a PhysicsBody) unless its object or
// a parent of it has a live RigidBody (the nearest one carries it): then the solid colliders it
// carries together form the rigid body (its trigger colliders stay bodies of their own that
// follow their objects), or, when it carries only triggers, the triggers form it.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/physics/scene/SceneContacts.hpp"
#include "engine/physics/world/PhysicsWorld.hpp"
#include "engine/physics/world/VehicleParts.hpp"

namespace swim {
class CarWheel;
class Collider;
class RigidBody;
class CharacterController;
}  // namespace swim

namespace swim::engine {

class PhysicsScene : public PhysicsService {
public:
    PhysicsScene();
    ~PhysicsScene() override;

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void step(float dt) override;
    void syncTransforms() override;
    // Colliders, rigid bodies and character controllers join (live) and leave the world here.
    void colliderChanged(Component& component, bool live) override;
    bool raycast(const Ray& ray, RayHit& hit, float maxDistance, unsigned mask) override;
    void objectMoved(SceneObject& o) override;

    // The calls behind the body components.
    bool moveController(CharacterController& controller, Vec3 delta);
    void rigidSettingsChanged(RigidBody& body);  // applies mass, kinematic, gravity and drag now
    Vec3 rigidVelocity(const RigidBody& body);
    void setRigidVelocity(RigidBody& body, Vec3 v);
    void addRigidForce(RigidBody& body, Vec3 force);
    // Car wheels (SceneWheels.cpp): what the wheel saw in the last step, false while it has no
    // body in the world; and the hub's pose now, after the body's object.
    bool wheelState(const CarWheel& wheel, WheelState& out) const;
    void hubPose(const CarWheel& wheel, Vec3& position, Quat& rotation) const;
    // Interpolated rigid bodies (SceneInterpolation.cpp): their objects are put `share` (0..1) of
    // the way from the pose before the last step to the pose after it; the bodies stay where the
    // step left them. Called after each frame's hooks, before drawing.
    void drawBetweenSteps(float share);
    float lastStep() const { return lastStep_; }
    // A component going away without being disabled first.
    void forget(const Component& component);

    PhysicsWorld* world() { return world_.get(); }
    static PhysicsScene* current();
    // The world's body for a collider, rigid body or character controller; 0 while it has none
    // (not live, or a rigid body without colliders).
    BodyId bodyOf(const Component& component) const;

    // Touches between solid colliders that began or ended in the last step (SceneContacts.cpp).
    const std::vector<SceneContact>& contacts() const { return contacts_; }
    void addContactListener(ContactListener& listener);
    void removeContactListener(ContactListener& listener);

private:
    struct ColliderEntry {
        Ref<Collider> ref;
        ObjectRef object;
        BodyId body = 0;       // its own body; 0 while it is part of a rigid body
        BodyKind kind = BodyKind::Static;
        uint64_t rigid = 0;    // the rigid body it is part of
        uint64_t carrier = 0;  // the rigid body on its object or the nearest parent with one
        BodyPart part;         // as the rigid body last took it
        bool dirty = false;
    };
    struct RigidEntry {
        Ref<RigidBody> ref;
        ObjectRef object;
        uint64_t key = 0;
        BodyId body = 0;       // 0 while the object has no colliders
        Dynamics applied;
        bool dirty = false;
        // Interpolated bodies: the true poses before and after the last step.
        bool between = false;
        Pose before, after;
    };
    struct ControllerEntry {
        Ref<CharacterController> ref;
        ObjectRef object;
        BodyId body = 0;
        float radius = 0, height = 0;
        Vec3 center{};
        bool dirty = false;
    };
    // What a body's owner number stands for in the scene.
    struct Side {
        SceneObject* object = nullptr;      // the collider's (or controller's) own object
        Collider* collider = nullptr;       // null for a character controller
        SceneObject* bodyObject = nullptr;  // the object of the body it belongs to
        bool trigger = false;
    };

    static uint64_t ownerKey(const Component& c) { return (uint64_t(c.generation()) << 32) | c.slot(); }
    // How many colliders, rigid bodies and controllers each scene object has in the world, by
    // the object's slot: objects without any are passed over when they move.
    struct Tally {
        uint32_t generation = 0;
        uint32_t count = 0;
    };
    void countIn(const ObjectRef& object);
    void countOut(const ObjectRef& object);
    bool hasRecords(const SceneObject& o) const;
    void clearRecords();
    bool resolve(uint64_t owner, Side& out) const;
    void deliver(const TriggerEvent& e);
    void deliverContacts();
    bool contactSide(uint64_t owner, ContactSide& out) const;
    void writeBack();
    void refreshControllers();
    void refreshRigidSettings();
    // `bodyWrite`: the move is the physics layer writing a dynamic body's pose to its object (or
    // to a parent of it), which leaves the colliders' places within the body as they were.
    void markMoved(SceneObject& o, bool bodyWrite);
    void markRecordsMoved(SceneObject& o, bool bodyWrite);
    void syncCollider(uint64_t key, ColliderEntry* entry);  // entry: the collider's, found by key
    // A script put the object of `owner`'s body somewhere that is no number (NaN, infinity):
    // the body stays where it was, the object goes back there, and the error names the
    // component. False when the pose is sound.
    bool refuseBrokenPose(SceneObject& o, BodyId body, const Component& owner);
    // Objects to put back on their bodies once the sync that found them is done (moving them
    // while it runs would change the list it walks).
    std::vector<std::pair<ObjectRef, Pose>> putBack_;
    void markDirty(uint64_t key, bool& flag);

    void colliderLive(Collider& c, bool live);
    // ---- car wheels (SceneWheels.cpp) ----
    struct WheelEntry {
        uint64_t key = 0;
        Ref<CarWheel> ref;
        ObjectRef object;
        WheelId id = 0;
        BodyId body = 0;   // the body it was added to
        Quat turn{};       // the wheel object's turn against the body's object
        WheelDesc desc;    // as last given to the world
        uint64_t carrier = 0;       // the key of the rigid body that carried it at the last look
        uint64_t carriersSeen = 0;  // carriersEpoch_ at that look
    };
    // A wheel's carrier (the nearest rigid body up its tree) is looked up again only when it may
    // have changed: a rigid body joined or left, or an object between a wheel and its carrier was
    // put under another parent. Objects on those chains are noted by slot with their parent.
    struct ChainLink {
        uint32_t generation = 0;
        const SceneObject* parent = nullptr;
        bool noted = false;
    };
    uint64_t carriersEpoch_ = 1;
    std::vector<ChainLink> wheelChains_;  // by object slot
    RigidEntry* wheelCarrier(WheelEntry& e, SceneObject& o);
    void noteReparent(const SceneObject& o);
    void wheelLive(CarWheel& w, bool live);
    void dropWheel(uint64_t key);  // the wheel with this owner key leaves, if it is there
    // Before a step: every wheel on the body it belongs to now, with the game's settings.
    void prepareWheels();
    const WheelEntry* wheelEntry(const CarWheel& w) const;
    // ---- scripts' contact hooks (SceneContactHooks.cpp) ----
    // A rigid body's object touching another collider (or character) through some of its own
    // colliders; the hook runs when the first of them begins to touch.
    struct HeldContact {
        ObjectRef self;
        uint64_t other = 0;              // the touched collider's (or controller's) owner key
        std::vector<uint64_t> own;       // the body's colliders that touch it
        int apart = 0;                   // steps since the last of them let go
    };
    void deliverContactHooks();
    void noteBeforeStep();
    void noteAfterStep();
    size_t interpolating_ = 0;  // rigid bodies that asked for it at the last step
    float lastStep_ = 1.0f / 60.0f;
    bool partOfRigid(const ContactSide& side) const;
    void rigidLive(RigidBody& rb, bool live);
    void controllerLive(CharacterController& cc, bool live);
    // ---- compound bodies (SceneCompounds.cpp) ----
    RigidEntry* rigidOn(const SceneObject& o);
    // The rigid body a collider on `o` belongs to: the one on `o` or on its nearest parent with one.
    RigidEntry* carrierOf(const SceneObject& o);
    BodyKind ownKindOf(const Collider& c);
    void giveOwnBody(ColliderEntry& e, Collider& c, BodyKind kind);
    // Puts the colliders of an object, and of its children, where they belong: into the rigid
    // body they join or bodies of their own.
    void refreshObject(SceneObject& o);
    // Shares out the colliders under `top` (down to objects with rigid bodies of their own) to
    // top's rigid body `r`, or bodies of their own when r is null.
    void assignSubtree(SceneObject& top, RigidEntry* r);
    static BodyPart partOf(const Collider& c, uint64_t key, const SceneObject& carrier);

    std::unique_ptr<PhysicsWorld> world_;
    std::unordered_map<uint64_t, ColliderEntry> colliders_;  // by owner key
    std::unordered_map<uint64_t, RigidEntry> rigids_;
    std::unordered_map<uint64_t, ControllerEntry> controllers_;
    std::vector<uint64_t> dirty_;
    std::vector<Tally> tally_;
    SceneObject* writing_ = nullptr;  // the object whose pose the physics layer is setting
    // Reused between calls so steps and moves do not allocate.
    std::vector<TriggerEvent> events_;
    std::vector<MoveHit> hits_;
    std::vector<BodyId> ignore_;
    std::vector<BodyPart> parts_;
    std::vector<SceneContact> contacts_;
    std::vector<ContactListener*> contactListeners_;
    std::vector<WheelEntry> wheels_;
    std::unordered_map<uint64_t, size_t> wheelSlots_;  // a wheel's place in wheels_, by owner key
    std::vector<HeldContact> heldContacts_;
};

}  // namespace swim::engine
