#pragma once
// The physics layer of a loaded scene: keeps one body per live collider in a PhysicsWorld, moves
// bodies after their objects, delivers trigger events to components and answers ray casts.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace swim {
class Collider;
}

namespace swim::engine {

class PhysicsScene : public PhysicsService {
public:
    PhysicsScene();
    ~PhysicsScene() override;

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void step(float dt) override;
    void syncTransforms() override;
    void colliderChanged(Component& collider, bool live) override;
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned mask) override;
    void objectMoved(SceneObject& o) override;

    PhysicsWorld* world() { return world_.get(); }

private:
    struct Entry {
        Ref<Collider> collider;
        BodyId body = 0;
        bool dirty = false;
    };
    static uint64_t ownerKey(const Component& c) { return (uint64_t(c.generation()) << 32) | c.slot(); }
    Collider* colliderOf(uint64_t owner) const;
    void deliver(const TriggerEvent& e);

    std::unique_ptr<PhysicsWorld> world_;
    std::unordered_map<uint64_t, Entry> entries_;   // by owner key
    std::vector<uint64_t> dirty_;
};

}  // namespace swim::engine
