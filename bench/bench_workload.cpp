// The fixed mover workload that other engines are measured on too, kept exactly so: 300 static
// boxes of 1 unit on a 3-unit grid in 20 columns (box i at x = (i mod 20) * 3, z = (i div 20) * 3,
// y = 0) and 100 movers, each walking at 5 units per second toward four waypoints drawn from a
// seeded random generator inside the grid at height 1.5, looping over them, and casting one ray
// of 6 units straight down every frame, counting hits; one physics step per frame at dt 1/60;
// 6,000 frames. It prints one line:
//   RESULT frames=6000 movers=100 us_per_frame=X ray_hits=N
// and then the same work done by a bare Bullet world (BareBulletWorkload.hpp) with each of its
// ray tests and world settings, the game's time over the fastest of them, and both at 25 to 800
// movers (SERIES lines, with the cost per mover) so it can be seen that the cost per mover stays
// flat; then 100 to 800 movers that each carry a kinematic box collider (half a unit across,
// moved with the mover, so every ray is cast among moving bodies), beside bare Bullet with a
// kinematic body per mover (KINEMATIC lines). `--result-only` prints the first line alone;
// `--kinematic` the KINEMATIC lines alone (`--kinematic 800`: that count only; `--kinematic 800
// ours`: without bare Bullet, for a profiler).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.hpp"
#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

#include "BareBulletWorkload.hpp"

namespace {

constexpr int kBoxes = 300, kColumns = 20, kMovers = 100, kFrames = 6000, kWaypoints = 4;
constexpr float kSpacing = 3.0f, kSpeed = 5.0f, kHeight = 1.5f, kRay = 6.0f;
// The kinematic series: each mover's own box, which its ray starts inside and so never meets.
constexpr float kCarriedSize = 0.5f;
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

struct Run {
    double usPerFrame = 0;
    long rayHits = 0;
};

// The movers' waypoints, drawn in the same order for any count, so the first 100 are always those
// of the measured workload.
std::vector<std::vector<float>> waypointsFor(int movers) {
    std::mt19937 rng(20261223);
    std::uniform_real_distribution<float> xs(0.0f, (kColumns - 1) * kSpacing);
    std::uniform_real_distribution<float> zs(0.0f, (kBoxes / kColumns - 1) * kSpacing);
    std::vector<std::vector<float>> all;
    for (int m = 0; m < movers; ++m) {
        std::vector<float> points;
        for (int w = 0; w < kWaypoints; ++w) {
            points.push_back(xs(rng));
            points.push_back(kHeight);
            points.push_back(zs(rng));
        }
        all.push_back(points);
    }
    return all;
}

// The workload in the game's runtime: a scene file of boxes and movers, loaded and played.
bool runGame(int movers, Run& out, bool carried = false) {
    namespace fs = std::filesystem;
    using nlohmann::json;
    fs::path dir = fs::temp_directory_path() / ("swimrace-workload-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    json objects = json::array();
    objects.push_back({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}});
    for (int i = 0; i < kBoxes; ++i)
        objects.push_back({{"name", "Box" + std::to_string(i)},
                           {"position", {(i % kColumns) * kSpacing, 0, (i / kColumns) * kSpacing}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}});
    std::vector<std::vector<float>> waypoints = waypointsFor(movers);
    for (int m = 0; m < movers; ++m) {
        const std::vector<float>& points = waypoints[size_t(m)];
        json components = {{{"type", "WorkloadMover"}, {"waypoints", points}}};
        if (carried) {
            components.push_back({{"type", "PhysicsBody"}, {"kinematic", true}});
            components.push_back({{"type", "BoxCollider"}, {"size", {kCarriedSize, kCarriedSize, kCarriedSize}}});
        }
        objects.push_back({{"name", "Mover" + std::to_string(m)},
                           {"position", {points[0], kHeight, points[2]}},
                           {"components", components}});
    }
    std::ofstream(dir / "workload.json") << json{{"objects", objects}}.dump();
    std::ofstream(dir / "build.json") << json{{"scenes", {{{"index", 0}, {"file", "workload.json"}}}}}.dump();

    std::string error;
    auto manifest = swim::engine::Manifest::load((dir / "build.json").string(), error);
    if (!manifest) {
        std::fprintf(stderr, "bench_workload: %s\n", error.c_str());
        fs::remove_all(dir);
        return false;
    }
    swim::engine::Runtime::Config config;
    config.fixedStep = 1.0 / 60.0;
    swim::engine::Runtime rt(std::move(*manifest), config, [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    });
    rt.setPhysics(std::make_unique<swim::engine::PhysicsScene>());
    bool loaded = rt.loadSceneNow(0);
    fs::remove_all(dir);
    if (!loaded) return false;

    g_rayHits = 0;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) rt.frame(1.0 / 60.0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out = {seconds * 1e6 / kFrames, g_rayHits};
    return true;
}

// The same work on a bare Bullet world, with the fastest of its ray tests and world settings.
Run runBare(int movers, bool print, bool carried = false) {
    std::vector<btVector3> boxes;
    for (int i = 0; i < kBoxes; ++i) boxes.emplace_back((i % kColumns) * kSpacing, 0.0f, (i / kColumns) * kSpacing);
    std::vector<bare_bullet::Mover> walkers;
    for (const std::vector<float>& points : waypointsFor(movers)) {
        bare_bullet::Mover m;
        for (size_t w = 0; w + 2 < points.size(); w += 3) m.waypoints.emplace_back(points[w], points[w + 1], points[w + 2]);
        m.position = m.waypoints.front();
        walkers.push_back(m);
    }
    Run best;
    for (bool gjk : {false, true}) {
        for (bool sleeping : {false, true}) {
            bare_bullet::Result r = bare_bullet::run(boxes, 0.5f, walkers, kFrames, kSpeed, kRay, 1.0f / 60.0f,
                                                     {gjk, sleeping, carried ? kCarriedSize / 2 : 0.0f});
            if (print)
                std::printf("BARE_BULLET frames=%d movers=%d ray_test=%s scenery=%s us_per_frame=%.2f ray_hits=%ld\n",
                            kFrames, movers, gjk ? "gjk" : "default", sleeping ? "asleep" : "awake", r.usPerFrame,
                            r.rayHits);
            if (best.usPerFrame == 0 || r.usPerFrame < best.usPerFrame) best = {r.usPerFrame, r.rayHits};
        }
    }
    return best;
}

// The movers that carry a kinematic collider, beside bare Bullet with a kinematic body per mover.
int kinematicSeries(const std::vector<int>& counts, bool oursOnly = false) {
    for (int movers : counts) {
        Run g, b;
        if (!runGame(movers, g, true)) return 2;
        if (oursOnly) {
            std::printf("KINEMATIC movers=%d game_us_per_frame=%.2f game_ray_hits=%ld\n", movers, g.usPerFrame, g.rayHits);
            continue;
        }
        b = runBare(movers, false, true);
        std::printf("KINEMATIC movers=%d game_us_per_frame=%.2f game_ns_per_mover=%.1f game_ray_hits=%ld "
                    "bare_us_per_frame=%.2f bare_ns_per_mover=%.1f bare_ray_hits=%ld ratio=%.2f\n",
                    movers, g.usPerFrame, g.usPerFrame * 1e3 / movers, g.rayHits, b.usPerFrame,
                    b.usPerFrame * 1e3 / movers, b.rayHits, g.usPerFrame / b.usPerFrame);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool resultOnly = argc > 1 && std::strcmp(argv[1], "--result-only") == 0;
    bool kinematicOnly = argc > 1 && std::strcmp(argv[1], "--kinematic") == 0;
    std::vector<int> kinematicCounts = {100, 200, 400, 800};
    if (kinematicOnly && argc > 2) kinematicCounts = {std::max(1, std::atoi(argv[2]))};
    if (kinematicOnly) return kinematicSeries(kinematicCounts, argc > 3 && std::strcmp(argv[3], "ours") == 0);
    Run game;
    if (!runGame(kMovers, game)) return 2;
    std::printf("RESULT frames=%d movers=%d us_per_frame=%.2f ray_hits=%ld\n", kFrames, kMovers, game.usPerFrame,
                game.rayHits);
    if (resultOnly) return 0;
    std::fflush(stdout);

    Run bare = runBare(kMovers, true);
    std::printf("RATIO movers=%d game_over_fastest_bare_bullet=%.2f\n", kMovers, game.usPerFrame / bare.usPerFrame);
    for (int movers : {25, 50, 100, 200, 400, 800}) {
        Run g, b;
        if (!runGame(movers, g)) return 2;
        b = runBare(movers, false);
        std::printf("SERIES movers=%d game_us_per_frame=%.2f game_ns_per_mover=%.1f game_ray_hits=%ld "
                    "bare_us_per_frame=%.2f bare_ns_per_mover=%.1f bare_ray_hits=%ld ratio=%.2f\n",
                    movers, g.usPerFrame, g.usPerFrame * 1e3 / movers, g.rayHits, b.usPerFrame,
                    b.usPerFrame * 1e3 / movers, b.rayHits, g.usPerFrame / b.usPerFrame);
        std::fflush(stdout);
    }
    return kinematicSeries(kinematicCounts);
}
