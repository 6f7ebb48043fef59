// One frame of a driving world: a car (a body box, a cabin, four wheels) circling on flat ground
// among 30 static props (tests/scenes/driving_world.json), as the headless game plays it (input,
// the wheels, one physics step, the frame's hooks, the wheels' poses read back for their models),
// next to the same world written straight on Bullet (the same bodies, Bullet's raycast vehicle
// with four wheels, one step per frame, the wheels' transforms read back). Target: ours at most
// 1.3 times raw Bullet's.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSetup.hpp"
#include "engine/core/Runtime.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Wheels.hpp"

using namespace swim;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr float kDrive = 45.0f;   // newton metres on each rear wheel: about 10 m/s on the circle
constexpr float kSteer = -10.0f;  // to the left, round the middle of the ring of props
constexpr int kWarmUp = 600;      // settle, then get up to speed on the circle

std::string sourcePath(const char* name) { return std::string(SWIM_SOURCE_DIR) + "/tests/scenes/" + name; }

// ---- ours ----

struct Game {
    std::string folder;
    std::unique_ptr<engine::Runtime> rt;
    SceneObject* car = nullptr;
    CarWheel* wheels[4] = {};

    explicit Game(benchmark::State& state) {
        folder = (std::filesystem::temp_directory_path() / "swim_bench_driving_XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) {
            state.SkipWithError("cannot make a temp folder");
            return;
        }
        app::RunnerOptions options;
        options.headless = true;
        options.scene = 0;
        options.manifest = sourcePath("driving_build.json");
        options.store = folder + "/settings.txt";
        std::string error;
        rt = app::startGame(options, [](const std::string&) {}, error);
        if (!rt) {
            state.SkipWithError(("start failed: " + error).c_str());
            return;
        }
        car = rt->scene()->find("Car");
        const char* names[4] = {"Car/WheelFL", "Car/WheelFR", "Car/WheelRL", "Car/WheelRR"};
        for (int i = 0; i < 4; ++i)
            if (SceneObject* o = rt->scene()->find(names[i])) wheels[i] = o->get<CarWheel>();
        if (!car || !wheels[0] || !wheels[1] || !wheels[2] || !wheels[3]) {
            state.SkipWithError("no car with four wheels in the driving world");
            rt.reset();
            return;
        }
        for (int i = 0; i < kWarmUp; ++i) frame();
    }
    ~Game() {
        rt.reset();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    bool ok() const { return rt != nullptr; }

    // The car's script's share of a frame: torques and steering in, wheel poses and spin out.
    float frame() {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->driveTorque = i >= 2 ? kDrive : 0;
            wheels[i]->steering = i < 2 ? kSteer : 0;
        }
        rt->frame(kDt);
        float spin = 0;
        for (CarWheel* w : wheels) {
            Vec3 p;
            Quat q;
            w->hubPose(p, q);
            spin += w->turnsPerMinute() + p.y;
        }
        return spin;
    }
};

void BM_DrivingFrame(benchmark::State& state) {
    Game game(state);
    if (!game.ok()) return;
    for (auto _ : state) benchmark::DoNotOptimize(game.frame());
    Vec3 p = game.car->transform().position();
    state.counters["radius"] = std::sqrt(p.x * p.x + p.z * p.z);
    state.counters["upright"] = game.car->transform().up().y;
    state.counters["speed"] = game.car->get<RigidBody>()->velocity().length();
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond);

// ---- raw Bullet ----

btVector3 vec(const nlohmann::json& j) { return btVector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()); }

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::unique_ptr<btCompoundShape> hull;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool ok = false;

    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as ours: scenery's bounds are not refreshed each step
        std::ifstream in(sourcePath("driving_world.json"));
        nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        if (scene.is_discarded()) return;
        for (const auto& o : scene["objects"]) {
            if (o["name"] == "Car") {
                addCar(o);
                continue;
            }
            if (!o.contains("components")) continue;
            for (const auto& c : o["components"]) {
                if (c["type"] != "BoxCollider") continue;
                shapes.push_back(std::make_unique<btBoxShape>(vec(c["size"]) * 0.5f));
                // Static rigid bodies: Bullet's vehicle rays only stand on rigid bodies.
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
                info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), vec(o["position"]));
                auto object = std::make_unique<btRigidBody>(info);
                object->forceActivationState(ISLAND_SLEEPING);
                world.addRigidBody(object.get());
                statics.push_back(std::move(object));
            }
        }
        ok = vehicle != nullptr;
    }
    ~RawWorld() {
        if (vehicle) world.removeAction(vehicle.get());
        if (chassis) world.removeRigidBody(chassis.get());
        for (auto& o : statics) world.removeRigidBody(o.get());
    }

    void addCar(const nlohmann::json& car) {
        // The same hull and cabin, about the same centre of mass (0.2 below the hull's centre).
        btVector3 com(0, -0.2f, 0);
        hull = std::make_unique<btCompoundShape>();
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.1f)));
        hull->addChildShape(btTransform(btQuaternion::getIdentity(), -com), shapes.back().get());
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.8f, 0.3f, 1.1f)));
        hull->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, -0.3f) - com),
                            shapes.back().get());
        float mass = 1000;
        btVector3 inertia;
        hull->calculateLocalInertia(mass, inertia);
        btTransform start(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), vec(car["position"]));
        start.setOrigin(start * com);
        motion = std::make_unique<btDefaultMotionState>(start);
        chassis = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, motion.get(), hull.get(), inertia));
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());

        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 35.0f;  // per unit of the body's mass: 35000 N per unit
        tuning.m_suspensionDamping = 4.5f;
        tuning.m_suspensionCompression = 4.5f;
        tuning.m_maxSuspensionTravelCm = 30;
        tuning.m_frictionSlip = 1.0f;
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        for (const auto& child : car["children"]) {
            if (child["tag"] != "wheel") continue;
            btVector3 hub = vec(child["position"]);
            // Top of the travel 0.15 above the hub; Bullet's wheel rests at its rest length.
            btVector3 top = hub + btVector3(0, 0.15f, 0) - com;
            btWheelInfo& w = vehicle->addWheel(top, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.15f, 0.35f, tuning,
                                               hub.z() > 0);
            w.m_rollInfluence = 0.4f;
        }
    }

    float frame() {
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            bool front = vehicle->getWheelInfo(i).m_bIsFrontWheel;
            vehicle->applyEngineForce(front ? 0 : kDrive / 0.35f, i);
            vehicle->setSteeringValue(front ? kSteer * SIMD_RADS_PER_DEG : 0, i);
        }
        world.stepSimulation(float(kDt), 0);
        float spin = 0;
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            vehicle->updateWheelTransform(i, true);
            const btWheelInfo& w = vehicle->getWheelInfo(i);
            spin += w.m_deltaRotation + w.m_worldTransform.getOrigin().y();
        }
        return spin;
    }
};

void BM_DrivingFrameRawBullet(benchmark::State& state) {
    RawWorld raw;
    if (!raw.ok) {
        state.SkipWithError("cannot read the driving world");
        return;
    }
    for (int i = 0; i < kWarmUp; ++i) raw.frame();
    for (auto _ : state) benchmark::DoNotOptimize(raw.frame());
    btVector3 p = raw.chassis->getCenterOfMassPosition();
    state.counters["radius"] = std::sqrt(p.x() * p.x() + p.z() * p.z());
    state.counters["upright"] = float((raw.chassis->getWorldTransform().getBasis() * btVector3(0, 1, 0)).y());
    state.counters["speed"] = float(raw.chassis->getLinearVelocity().length());
    state.counters["height"] = float(p.y());
}
BENCHMARK(BM_DrivingFrameRawBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
