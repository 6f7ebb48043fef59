// Frames of a driving world with 1 to 400 cars: the test car (a body box, a cabin, four wheels)
// of tests/scenes/driving_world.json circling on flat ground among 30 static props, and copies of
// it on a grid beside the props, each on a circle of its own with the same torques and steering.
// Ours plays it as the headless game does (input, the wheels, one physics step, the frame's hooks,
// the wheels' poses read back for their models); next to it the same world written straight on
// Bullet (the same bodies, Bullet's raycast vehicle with four wheels per car, one step per frame,
// the wheels' transforms read back). Both print the cost per car (per_car). Targets: ours at
// most half of bare Bullet's at every count, and at 400 cars at most 1.3 times ours per car at 10.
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
// The copies of the car stand on a grid this far apart (their circles are about 30 across),
// starting this far out along x and z, clear of the ring of props.
constexpr float kGridSpacing = 40.0f, kGridStart = 80.0f;

std::string sourcePath(const char* name) { return std::string(SWIM_SOURCE_DIR) + "/tests/scenes/" + name; }

// The driving world with `cars` cars: the shipped one, copies named Car1, Car2, ... on the grid,
// and the ground grown to carry them all.
nlohmann::json drivingWorld(int cars) {
    std::ifstream in(sourcePath("driving_world.json"));
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (scene.is_discarded()) return scene;
    nlohmann::json car;
    for (const auto& o : scene["objects"])
        if (o["name"] == "Car") car = o;
    if (car.is_null()) return nlohmann::json::value_t::discarded;
    int columns = int(std::ceil(std::sqrt(double(std::max(cars - 1, 1)))));
    float far = kGridStart + kGridSpacing * float(columns);
    for (auto& o : scene["objects"])
        if (o["name"] == "Ground") {
            // From -100 (the shipped ground's edge) to past the last row and column.
            float size = far + 100.0f;
            float middle = (far - 100.0f) / 2;
            o["position"] = {middle, -0.5f, middle};
            o["components"][0]["size"] = {size, 1.0f, size};
        }
    for (int i = 1; i < cars; ++i) {
        nlohmann::json copy = car;
        copy["name"] = "Car" + std::to_string(i);
        int cell = i - 1;
        copy["position"] = {kGridStart + kGridSpacing * float(cell % columns), car["position"][1],
                            kGridStart + kGridSpacing * float(cell / columns)};
        scene["objects"].push_back(copy);
    }
    return scene;
}

std::string carName(int i) { return i == 0 ? "Car" : "Car" + std::to_string(i); }

// ---- ours ----

struct Game {
    std::string folder;
    std::unique_ptr<engine::Runtime> rt;
    std::vector<SceneObject*> cars;
    std::vector<CarWheel*> wheels;  // four per car: front left, front right, rear left, rear right

    Game(benchmark::State& state, int count) {
        folder = (std::filesystem::temp_directory_path() / "swim_bench_driving_XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) {
            state.SkipWithError("cannot make a temp folder");
            return;
        }
        nlohmann::json world = drivingWorld(count);
        if (world.is_discarded()) {
            state.SkipWithError("cannot read the driving world");
            return;
        }
        std::ofstream(folder + "/world.json") << world.dump();
        std::ofstream(folder + "/build.json") << R"({"scenes": [{"index": 0, "file": "world.json"}]})";
        app::RunnerOptions options;
        options.headless = true;
        options.scene = 0;
        options.manifest = folder + "/build.json";
        options.store = folder + "/settings.txt";
        std::string error;
        rt = app::startGame(options, [](const std::string&) {}, error);
        if (!rt) {
            state.SkipWithError(("start failed: " + error).c_str());
            return;
        }
        const char* names[4] = {"/WheelFL", "/WheelFR", "/WheelRL", "/WheelRR"};
        for (int c = 0; c < count; ++c) {
            SceneObject* car = rt->scene()->find(carName(c));
            for (const char* n : names) {
                SceneObject* o = rt->scene()->find(carName(c) + n);
                wheels.push_back(o ? o->get<CarWheel>() : nullptr);
                if (!wheels.back()) car = nullptr;
            }
            if (!car) {
                state.SkipWithError("a car without four wheels in the driving world");
                rt.reset();
                return;
            }
            cars.push_back(car);
        }
        for (int i = 0; i < kWarmUp; ++i) frame();
    }
    ~Game() {
        rt.reset();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    bool ok() const { return rt != nullptr; }

    // The cars' scripts' share of a frame: torques and steering in, wheel poses and spin out.
    float frame() {
        for (size_t i = 0; i < wheels.size(); ++i) {
            bool rear = i % 4 >= 2;
            wheels[i]->driveTorque = rear ? kDrive : 0;
            wheels[i]->steering = rear ? 0 : kSteer;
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

// How far the cars are from their circles' middles, how upright and how fast, on average.
struct Drive {
    double radius = 0, upright = 0, speed = 0;
    void add(Vec3 offset, float up, float v) {
        radius += std::sqrt(offset.x * offset.x + offset.z * offset.z);
        upright += up;
        speed += v;
    }
    void report(benchmark::State& state, int count) const {
        state.counters["radius"] = radius / count;
        state.counters["upright"] = upright / count;
        state.counters["speed"] = speed / count;
    }
};

// Where car i's circle is centred: the shipped car's round the origin, each copy's as far from
// its own start.
Vec3 circleMiddle(int i, const nlohmann::json& world) {
    for (const auto& o : world["objects"])
        if (o["name"] == carName(i))
            return Vec3{o["position"][0].get<float>(), 0, o["position"][2].get<float>() + 15.0f};
    return {};
}

// The frame's cost per car (printed as a time: "3.2us").
void perCar(benchmark::State& state, int count) {
    state.counters["cars"] = count;
    state.counters["per_car"] = benchmark::Counter(double(state.iterations()) * count,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrivingFrame(benchmark::State& state) {
    int count = int(state.range(0));
    Game game(state, count);
    if (!game.ok()) return;
    for (auto _ : state) benchmark::DoNotOptimize(game.frame());
    nlohmann::json world = drivingWorld(count);
    Drive drive;
    for (int i = 0; i < count; ++i) {
        SceneObject* car = game.cars[size_t(i)];
        drive.add(car->transform().position() - circleMiddle(i, world), car->transform().up().y,
                  car->get<RigidBody>()->velocity().length());
    }
    drive.report(state, count);
    perCar(state, count);
}

// ---- bare Bullet ----

btVector3 vec(const nlohmann::json& j) { return btVector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()); }

struct RawCar {
    std::unique_ptr<btCompoundShape> hull;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<RawCar> cars;
    bool ok = false;

    explicit RawWorld(const nlohmann::json& scene) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as ours: scenery's bounds are not refreshed each step
        if (scene.is_discarded()) return;
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        // The cars' shapes are shared, as the copies of one car are alike.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.1f)));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.8f, 0.3f, 1.1f)));
        btCollisionShape* body = shapes[0].get();
        btCollisionShape* cabin = shapes[1].get();
        cars.reserve(scene["objects"].size());
        for (const auto& o : scene["objects"]) {
            if (o["name"].get<std::string>().rfind("Car", 0) == 0) {
                addCar(o, body, cabin);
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
        ok = !cars.empty();
    }
    ~RawWorld() {
        for (RawCar& c : cars) {
            world.removeAction(c.vehicle.get());
            world.removeRigidBody(c.chassis.get());
        }
        for (auto& o : statics) world.removeRigidBody(o.get());
    }

    void addCar(const nlohmann::json& car, btCollisionShape* body, btCollisionShape* cabin) {
        // The same hull and cabin, about the same centre of mass (0.2 below the hull's centre).
        btVector3 com(0, -0.2f, 0);
        RawCar c;
        c.hull = std::make_unique<btCompoundShape>();
        c.hull->addChildShape(btTransform(btQuaternion::getIdentity(), -com), body);
        c.hull->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, -0.3f) - com), cabin);
        float mass = 1000;
        btVector3 inertia;
        c.hull->calculateLocalInertia(mass, inertia);
        btTransform start(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), vec(car["position"]));
        start.setOrigin(start * com);
        c.motion = std::make_unique<btDefaultMotionState>(start);
        c.chassis = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, c.motion.get(), c.hull.get(), inertia));
        c.chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(c.chassis.get());

        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 35.0f;  // per unit of the body's mass: 35000 N per unit
        tuning.m_suspensionDamping = 4.5f;
        tuning.m_suspensionCompression = 4.5f;
        tuning.m_maxSuspensionTravelCm = 30;
        tuning.m_frictionSlip = 1.0f;
        c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.chassis.get(), raycaster.get());
        c.vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(c.vehicle.get());
        for (const auto& child : car["children"]) {
            if (child["tag"] != "wheel") continue;
            btVector3 hub = vec(child["position"]);
            // Top of the travel 0.15 above the hub; Bullet's wheel rests at its rest length.
            btVector3 top = hub + btVector3(0, 0.15f, 0) - com;
            btWheelInfo& w = c.vehicle->addWheel(top, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.15f, 0.35f,
                                                 tuning, hub.z() > 0);
            w.m_rollInfluence = 0.4f;
        }
        cars.push_back(std::move(c));
    }

    float frame() {
        for (RawCar& c : cars)
            for (int i = 0; i < c.vehicle->getNumWheels(); ++i) {
                bool front = c.vehicle->getWheelInfo(i).m_bIsFrontWheel;
                c.vehicle->applyEngineForce(front ? 0 : kDrive / 0.35f, i);
                c.vehicle->setSteeringValue(front ? kSteer * SIMD_RADS_PER_DEG : 0, i);
            }
        world.stepSimulation(float(kDt), 0);
        float spin = 0;
        for (RawCar& c : cars)
            for (int i = 0; i < c.vehicle->getNumWheels(); ++i) {
                c.vehicle->updateWheelTransform(i, true);
                const btWheelInfo& w = c.vehicle->getWheelInfo(i);
                spin += w.m_deltaRotation + w.m_worldTransform.getOrigin().y();
            }
        return spin;
    }
};

void BM_DrivingFrameRawBullet(benchmark::State& state) {
    int count = int(state.range(0));
    nlohmann::json scene = drivingWorld(count);
    RawWorld raw(scene);
    if (!raw.ok) {
        state.SkipWithError("cannot read the driving world");
        return;
    }
    for (int i = 0; i < kWarmUp; ++i) raw.frame();
    for (auto _ : state) benchmark::DoNotOptimize(raw.frame());
    Drive drive;
    for (int i = 0; i < count; ++i) {
        const btRigidBody& chassis = *raw.cars[size_t(i)].chassis;
        btVector3 p = chassis.getCenterOfMassPosition();
        drive.add(Vec3{float(p.x()), 0, float(p.z())} - circleMiddle(i, scene),
                  float((chassis.getWorldTransform().getBasis() * btVector3(0, 1, 0)).y()),
                  float(chassis.getLinearVelocity().length()));
    }
    drive.report(state, count);
    perCar(state, count);
}

// Ours and bare Bullet at each count in turn, so the two at one count run close together.
void cars(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); }

}  // namespace

BENCHMARK(BM_DrivingFrame)->Apply(cars)->Arg(1);
BENCHMARK(BM_DrivingFrameRawBullet)->Apply(cars)->Arg(1);
BENCHMARK(BM_DrivingFrame)->Apply(cars)->Arg(10);
BENCHMARK(BM_DrivingFrameRawBullet)->Apply(cars)->Arg(10);
BENCHMARK(BM_DrivingFrame)->Apply(cars)->Arg(50);
BENCHMARK(BM_DrivingFrameRawBullet)->Apply(cars)->Arg(50);
BENCHMARK(BM_DrivingFrame)->Apply(cars)->Arg(200);
BENCHMARK(BM_DrivingFrameRawBullet)->Apply(cars)->Arg(200);
BENCHMARK(BM_DrivingFrame)->Apply(cars)->Arg(400);
BENCHMARK(BM_DrivingFrameRawBullet)->Apply(cars)->Arg(400);

BENCHMARK_MAIN();
