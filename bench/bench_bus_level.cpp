// The bus level (build index 18) headless, mid-drive: the shipped winning script is played up to
// 27 s (the cut-scene is over, the bus drives up the street with the gas held, the pedestrians
// and the two trucks move), and each iteration is one whole game frame. Target: at most 60 µs.
//
// BM_DrivingWholeLevel/N plays the driving level N (18 the bus, 19 the race) from its first frame to
// its success dialog by its shipped winning script; speed_up is game time over wall time. Target:
// at least 300.
//
// Next to it, the same world straight on Bullet, built from the level as it stands at that moment:
// every live collider of the town as a static object (triggers without contact response), the
// pedestrians' and trucks' colliders as kinematic objects moved a little every frame as theirs
// are, and the bus as Bullet's raycast vehicle with the bus's own hull, mass and four wheels,
// the gas held; one step per frame and the wheels' transforms read back. Target: our frame at
// most 1.3 times raw Bullet's.
#include <benchmark/benchmark.h>

#include "BenchGame.hpp"
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "missions/PathFollower.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Wheels.hpp"

using namespace swim;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kMidDrive = 27 * 60;

std::string source(const std::string& rel) { return std::string(SWIM_SOURCE_DIR) + "/" + rel; }

// One run of the level up to mid-drive, with the script still playing.
struct Level {
    swim::bench::Folder folder;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<app::InputPlayer> player;
    std::string error;

    explicit Level(benchmark::State& state) : folder(state) {
        if (folder.path.empty()) {
            error = "cannot make a temp folder";
            return;
        }
        rt = swim::bench::start(folder, 18, source("assets/build.json"), nullptr, error);
        if (!rt) return;
        app::InputScriptResult script = app::loadInputScript(source("assets/levels/bus_level_win.input"));
        if (!script.error.empty()) {
            error = script.error;
            rt.reset();
            return;
        }
        player = std::make_unique<app::InputPlayer>(script.commands, *rt, "bus_level_win.input");
        player->onDump = [](const std::string&) {};
        while (rt->frameCount() < kMidDrive) frame();
        SceneObject* bus = rt->scene()->find("Bus");
        RigidBody* body = bus ? bus->get<RigidBody>() : nullptr;
        if (!body || body->velocity().length() < 2.0f) {
            error = "the bus is not driving at 27 s";
            rt.reset();
        }
    }
    ~Level() {
        player.reset();
        rt.reset();
    }
    void frame() {
        player->beforeFrame(kDt);
        rt->frame(kDt);
    }
    bool driving() {
        SceneObject* goal = rt->scene()->find("UI/Success");
        return !(goal && goal->activeInTree());
    }
};

void BM_BusLevelFrame(benchmark::State& state) {
    auto level = std::make_unique<Level>(state);
    if (!level->rt) {
        state.SkipWithError(level->error.c_str());
        return;
    }
    long frames = 0, restarts = 0;
    for (auto _ : state) {
        level->frame();
        ++frames;
        if (!level->driving() || level->rt->frameCount() > kMidDrive + 60 * 12) {
            // The bus reached the depot: play the level again up to mid-drive, untimed.
            state.PauseTiming();
            level = std::make_unique<Level>(state);
            ++restarts;
            state.ResumeTiming();
            if (!level->rt) {
                state.SkipWithError(level->error.c_str());
                return;
            }
        }
    }
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["speed"] = level->rt->scene()->find("Bus")->get<RigidBody>()->velocity().length();
}
BENCHMARK(BM_BusLevelFrame)->Unit(benchmark::kMicrosecond);

// ---- the same world on Bullet alone ----

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }

bool under(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

struct RawTown {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // statics and triggers
    std::vector<std::unique_ptr<btRigidBody>> movers;
    std::unique_ptr<btCompoundShape> hull;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    float engineForce = 0;
    long step = 0;
    btTransform start;
    btVector3 startVelocity;
    int statics = 0, triggers = 0;

    explicit RawTown(const engine::Scene& scene, const SceneObject& bus) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as ours: scenery's bounds are not refreshed each step
        btTransform busPose(bt(bus.transform().rotation()), bt(bus.transform().position()));
        btTransform toBus = busPose.inverse();
        hull = std::make_unique<btCompoundShape>();
        std::vector<const SceneObject*> wheelObjects;
        scene.forEachObject([&](SceneObject& o) {
            if (!o.activeInTree()) return;
            if (under(&o, &bus) && o.get<CarWheel>()) wheelObjects.push_back(&o);
            bool mover = false;
            for (const SceneObject* p = &o; p && !mover; p = p->parent())
                mover = p->get<PathFollower>() != nullptr && p->get<PathFollower>()->enabled();
            for (const auto& c : o.components()) {
                auto* box = dynamic_cast<BoxCollider*>(c.get());
                if (!box || !box->enabled()) continue;
                Vec3 s = o.transform().worldScale();
                Vec3 half{std::abs(box->size.x * s.x) / 2, std::abs(box->size.y * s.y) / 2,
                          std::abs(box->size.z * s.z) / 2};
                shapes.push_back(std::make_unique<btBoxShape>(bt(half)));
                btTransform pose(bt(o.transform().rotation()), bt(o.transform().position()));
                pose.setOrigin(pose * bt(Vec3{box->center.x * s.x, box->center.y * s.y, box->center.z * s.z}));
                if (under(&o, &bus)) {
                    hull->addChildShape(toBus * pose, shapes.back().get());
                } else if (mover) {
                    // Moved by the game every frame: a kinematic object, as the movers are to us.
                    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
                    info.m_startWorldTransform = pose;
                    auto body = std::make_unique<btRigidBody>(info);
                    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                    body->setActivationState(DISABLE_DEACTIVATION);
                    world.addRigidBody(body.get());
                    movers.push_back(std::move(body));
                } else if (box->isTrigger) {
                    auto trigger = std::make_unique<btCollisionObject>();
                    trigger->setCollisionShape(shapes.back().get());
                    trigger->setWorldTransform(pose);
                    trigger->setCollisionFlags(trigger->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                    world.addCollisionObject(trigger.get());
                    objects.push_back(std::move(trigger));
                    ++triggers;
                } else {
                    // Static rigid bodies: Bullet's vehicle rays only stand on rigid bodies.
                    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
                    info.m_startWorldTransform = pose;
                    auto body = std::make_unique<btRigidBody>(info);
                    body->forceActivationState(ISLAND_SLEEPING);
                    world.addRigidBody(body.get());
                    objects.push_back(std::move(body));
                    ++statics;
                }
            }
        });
        const RigidBody& rb = *bus.get<RigidBody>();
        btVector3 inertia;
        hull->calculateLocalInertia(rb.mass, inertia);
        motion = std::make_unique<btDefaultMotionState>(busPose);
        chassis = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(rb.mass, motion.get(), hull.get(), inertia));
        chassis->setActivationState(DISABLE_DEACTIVATION);
        chassis->setLinearVelocity(bt(rb.velocity()));
        start = busPose;
        startVelocity = bt(rb.velocity());
        world.addRigidBody(chassis.get());

        btRaycastVehicle::btVehicleTuning tuning;
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        for (const SceneObject* w : wheelObjects) {
            const CarWheel& wheel = *w->get<CarWheel>();
            tuning.m_suspensionStiffness = wheel.springRate / rb.mass;
            tuning.m_suspensionDamping = wheel.damping / rb.mass;
            tuning.m_suspensionCompression = wheel.damping / rb.mass;
            tuning.m_maxSuspensionTravelCm = wheel.suspensionTravel * 100;
            tuning.m_frictionSlip = wheel.gripAlong.peakGrip;
            btVector3 hub = toBus * bt(w->transform().position());
            btWheelInfo& info = vehicle->addWheel(hub, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                  wheel.suspensionTravel * wheel.restPoint, wheel.radius, tuning,
                                                  hub.z() > 0);
            info.m_rollInfluence = 0.4f;
            engineForce = 2000;
        }
    }
    ~RawTown() {
        if (vehicle) world.removeAction(vehicle.get());
        if (chassis) world.removeRigidBody(chassis.get());
        for (auto& m : movers) world.removeRigidBody(m.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    bool ok() const { return vehicle && vehicle->getNumWheels() == 4; }

    float frame() {
        if (step % (60 * 12) == 0) {
            // As ours plays the level again: back to where the drive was measured from.
            chassis->setWorldTransform(start);
            chassis->setLinearVelocity(startVelocity);
            chassis->setAngularVelocity(btVector3(0, 0, 0));
        }
        for (int i = 0; i < vehicle->getNumWheels(); ++i)
            vehicle->applyEngineForce(vehicle->getWheelInfo(i).m_bIsFrontWheel ? 0 : engineForce, i);
        // The pedestrians and the trucks walk and drive on: a small step each frame.
        float along = (step++ / 120) % 2 == 0 ? 0.02f : -0.02f;
        for (auto& m : movers) {
            btTransform t = m->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(along, 0, 0));
            m->getMotionState() ? m->getMotionState()->setWorldTransform(t) : m->setWorldTransform(t);
        }
        world.stepSimulation(float(kDt), 0);
        float spin = 0;
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            vehicle->updateWheelTransform(i, true);
            spin += vehicle->getWheelInfo(i).m_worldTransform.getOrigin().y();
        }
        return spin;
    }
};

void BM_BusLevelFrameRawBullet(benchmark::State& state) {
    Level level(state);
    if (!level.rt) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    RawTown raw(*level.rt->scene(), *level.rt->scene()->find("Bus"));
    level.rt.reset();
    if (!raw.ok()) {
        state.SkipWithError("the bus has not four wheels");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(raw.frame());
    state.counters["statics"] = raw.statics;
    state.counters["triggers"] = raw.triggers;
    state.counters["movers"] = static_cast<double>(raw.movers.size());
    state.counters["speed"] = float(raw.chassis->getLinearVelocity().length());
}
BENCHMARK(BM_BusLevelFrameRawBullet)->Unit(benchmark::kMicrosecond);

void BM_DrivingWholeLevel(benchmark::State& state) {
    const int scene = int(state.range(0));
    swim::bench::wholeLevel(state, scene, swim::bench::shippedScript(scene, "win"));
}
BENCHMARK(BM_DrivingWholeLevel)->Arg(18)->Arg(19)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
