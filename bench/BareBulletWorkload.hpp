#pragma once
// The fixed mover workload written straight on Bullet, without the game's runtime: the same 300
// boxes, the same movers on the same waypoints, the same 6-unit ray down from each mover every
// frame and one world step per frame (and, for the kinematic series, a kinematic box carried by
// each mover). bench_workload runs it next to the game's own run so the two can be compared on
// the same machine at the same moment.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <chrono>
#include <memory>
#include <vector>

namespace bare_bullet {

struct Mover {
    btVector3 position;
    std::vector<btVector3> waypoints;
    int next = 0;
};

struct Settings {
    bool gjkRayTest = false;    // Bullet's GJK ray test in place of its default (sub-simplex) one
    bool sleepingScenery = false;  // scenery asleep and only moving bounds refreshed each step
    float moverHalfSize = 0;       // each mover carries a kinematic box this big (half size); 0: none
};

struct Result {
    double usPerFrame = 0;
    long rayHits = 0;
};

// Boxes: centres and a common half size; movers: their waypoints (the first is the start).
inline Result run(const std::vector<btVector3>& boxes, float halfSize, std::vector<Mover> movers, int frames,
                  float speed, float rayLength, float dt, Settings settings) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    if (settings.sleepingScenery) world.setForceUpdateAllAabbs(false);

    btBoxShape shape(btVector3(halfSize, halfSize, halfSize));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const btVector3& centre : boxes) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        if (settings.sleepingScenery) object->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(object.get());
        objects.push_back(std::move(object));
    }

    // Kinematic boxes that go where their movers go: moved through their motion states (read by
    // the step) and their bounds refreshed at once, so the rays of the same frame see them there.
    btBoxShape moverShape(btVector3(settings.moverHalfSize, settings.moverHalfSize, settings.moverHalfSize));
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> carried;
    if (settings.moverHalfSize > 0) {
        for (const Mover& m : movers) {
            btTransform at(btQuaternion::getIdentity(), m.position);
            motions.push_back(std::make_unique<btDefaultMotionState>(at));
            carried.push_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(0, motions.back().get(), &moverShape)));
            btRigidBody& body = *carried.back();
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(&body);
        }
    }

    long hits = 0;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        world.stepSimulation(dt, 0);
        for (size_t i = 0; i < movers.size(); ++i) {
            Mover& m = movers[i];
            size_t n = m.waypoints.size();
            if (n > 0) {
                btVector3 goal = m.waypoints[size_t(m.next)];
                btVector3 to = goal - m.position;
                float d = to.length();
                float step = speed * dt;
                if (d <= step) {
                    m.position = goal;
                    m.next = (m.next + 1) % int(n);
                } else {
                    m.position += to * (step / d);
                }
            }
            if (!carried.empty()) {
                btTransform at(btQuaternion::getIdentity(), m.position);
                motions[i]->setWorldTransform(at);
                carried[i]->setWorldTransform(at);
                world.updateSingleAabb(carried[i].get());
            }
            btVector3 from = m.position, end = m.position - btVector3(0, rayLength, 0);
            btCollisionWorld::ClosestRayResultCallback ray(from, end);
            if (settings.gjkRayTest) ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            world.rayTest(from, end, ray);
            if (ray.hasHit()) ++hits;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& body : carried) world.removeRigidBody(body.get());
    for (auto& object : objects) world.removeCollisionObject(object.get());
    return {seconds * 1e6 / frames, hits};
}

}  // namespace bare_bullet
