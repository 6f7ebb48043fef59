// The fixed mover workload that other engines are measured on too, kept exactly so: 300 static
// boxes of 1 unit on a 3-unit grid in 20 columns (box i at x = (i mod 20) * 3, z = (i div 20) * 3,
// y = 0) and 100 movers, each walking at 5 units per second toward four waypoints drawn from a
// seeded random generator inside the grid at height 1.5, looping over them, and casting one ray
// of 6 units straight down every frame, counting hits; one physics step per frame at dt 1/60;
// 6,000 frames. It prints one line:
//   RESULT frames=6000 movers=100 us_per_frame=X ray_hits=N
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.hpp"
#include "engine/physics/PhysicsScene.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

namespace {

constexpr int kBoxes = 300, kColumns = 20, kMovers = 100, kFrames = 6000, kWaypoints = 4;
constexpr float kSpacing = 3.0f, kSpeed = 5.0f, kHeight = 1.5f, kRay = 6.0f;
long g_rayHits = 0;

// Walks its four waypoints in a loop and looks straight down each frame.
class WorkloadMover : public swim::Component {
public:
    std::vector<float> waypoints;  // x, y, z of each
    int next = 0;
    static void describe(swim::ClassBuilder<WorkloadMover>& c) {
        c.field("waypoints", &WorkloadMover::waypoints);
        c.field("next", &WorkloadMover::next);
    }
    void update() override {
        swim::Transform& t = transform();
        swim::Vec3 here = t.position();
        size_t n = waypoints.size() / 3;
        if (n > 0) {
            swim::Vec3 goal{waypoints[3 * next], waypoints[3 * next + 1], waypoints[3 * next + 2]};
            swim::Vec3 to = goal - here;
            float d = to.length();
            float step = kSpeed * swim::game_time::delta();
            if (d <= step) {
                here = goal;
                next = (next + 1) % static_cast<int>(n);
            } else {
                here += to * (step / d);
            }
            t.setPosition(here);
        }
        swim::RayHit hit;
        if (swim::physics::raycast({here, {0, -1, 0}}, hit, kRay)) ++g_rayHits;
    }
};
SWIM_COMPONENT(WorkloadMover);

}  // namespace

int main() {
    namespace fs = std::filesystem;
    using nlohmann::json;
    fs::path dir = fs::temp_directory_path() / ("swimrace-workload-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    std::mt19937 rng(20261223);
    std::uniform_real_distribution<float> xs(0.0f, (kColumns - 1) * kSpacing);
    std::uniform_real_distribution<float> zs(0.0f, (kBoxes / kColumns - 1) * kSpacing);
    json objects = json::array();
    objects.push_back({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}});
    for (int i = 0; i < kBoxes; ++i)
        objects.push_back({{"name", "Box" + std::to_string(i)},
                           {"position", {(i % kColumns) * kSpacing, 0, (i / kColumns) * kSpacing}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}});
    for (int m = 0; m < kMovers; ++m) {
        std::vector<float> points;
        for (int w = 0; w < kWaypoints; ++w) {
            points.push_back(xs(rng));
            points.push_back(kHeight);
            points.push_back(zs(rng));
        }
        objects.push_back({{"name", "Mover" + std::to_string(m)},
                           {"position", {points[0], kHeight, points[2]}},
                           {"components", {{{"type", "WorkloadMover"}, {"waypoints", points}}}}});
    }
    std::ofstream(dir / "workload.json") << json{{"objects", objects}}.dump();
    std::ofstream(dir / "build.json") << json{{"scenes", {{{"index", 0}, {"file", "workload.json"}}}}}.dump();

    std::string error;
    auto manifest = swim::engine::Manifest::load((dir / "build.json").string(), error);
    if (!manifest) {
        std::fprintf(stderr, "bench_workload: %s\n", error.c_str());
        return 2;
    }
    swim::engine::Runtime::Config config;
    config.fixedStep = 1.0 / 60.0;
    swim::engine::Runtime rt(std::move(*manifest), config, [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    });
    rt.setPhysics(std::make_unique<swim::engine::PhysicsScene>());
    if (!rt.loadSceneNow(0)) return 2;

    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) rt.frame(1.0 / 60.0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("RESULT frames=%d movers=%d us_per_frame=%.2f ray_hits=%ld\n", kFrames, kMovers,
                seconds * 1e6 / kFrames, g_rayHits);
    fs::remove_all(dir);
    return 0;
}
