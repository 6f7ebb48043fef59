// Cost of the physics world's hot calls: ground probes (short rays down) over a level's worth of
// scenery (alone, and with moving bodies about), and a fixed step with many kinematic bodies
// moving.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/world/PhysicsWorld.hpp"

using namespace swim;
using namespace swim::engine;

namespace {

constexpr int kStatics = 300;
constexpr int kColumns = 20;
constexpr float kSpacing = 3.0f;

Vec3 gridPosition(int i) { return {float(i % kColumns) * kSpacing, 0.0f, float(i / kColumns) * kSpacing}; }

// 300 one-unit boxes on a 3-unit grid; every triggerEvery-th one a trigger (0 = none).
void addScenery(PhysicsWorld& world, int triggerEvery) {
    for (int i = 0; i < kStatics; ++i) {
        BodyDesc d;
        d.shape.kind = ShapeKind::Box;
        d.shape.size = {1, 1, 1};
        d.isTrigger = triggerEvery > 0 && i % triggerEvery == 0;
        d.owner = uint64_t(i + 1);
        world.addBody(d, {gridPosition(i), {}, {1, 1, 1}});
    }
}

// A 6-unit ray straight down from above each box of the grid in turn, at `offset` from the box's
// corner; counts how many of them hit.
void rayDownOverTheGrid(benchmark::State& state, PhysicsWorld& world, Vec3 offset) {
    int i = 0;
    int hits = 0;
    for (auto _ : state) {
        auto hit = world.raycast(gridPosition(i) + offset, {0, -1, 0}, 6.0f);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % kStatics;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_rate"] = benchmark::Counter(double(hits) / double(state.iterations()));
}

// A 6-unit ray straight down from 3 units above the top of each box in turn.
void BM_RayDownHit(benchmark::State& state) {
    PhysicsWorld world;
    addScenery(world, 0);
    rayDownOverTheGrid(state, world, {0.2f, 3.0f, -0.1f});
}
BENCHMARK(BM_RayDownHit);

// The same ray between the boxes: broad phase only, nothing hit.
void BM_RayDownMiss(benchmark::State& state) {
    PhysicsWorld world;
    addScenery(world, 0);
    rayDownOverTheGrid(state, world, {1.5f, 3.0f, 1.5f});
}
BENCHMARK(BM_RayDownMiss);

// The hit ray among 100 kinematic spheres floating above the grid: moving bodies are tested one by
// one (scenery through its tree), so this shows what a crowd of movers adds to every ray.
void BM_RayDownAmongMovers(benchmark::State& state) {
    PhysicsWorld world;
    addScenery(world, 0);
    for (int i = 0; i < int(state.range(0)); ++i) {
        BodyDesc d;
        d.shape.kind = ShapeKind::Sphere;
        d.shape.radius = 0.4f;
        d.kind = BodyKind::Kinematic;
        d.owner = uint64_t(1000 + i);
        world.addBody(d, {gridPosition(i * 3) + Vec3{1.5f, 5.0f, 1.5f}, {}, {1, 1, 1}});
    }
    world.step(1.0f / 60.0f);
    rayDownOverTheGrid(state, world, {0.2f, 3.0f, -0.1f});
}
BENCHMARK(BM_RayDownAmongMovers)->Arg(10)->Arg(100);

// One step with 300 statics and 100 kinematic spheres sweeping across the grid every frame.
// Argument: every n-th static is a trigger (0 = no triggers).
void BM_StepMovingKinematics(benchmark::State& state) {
    const int triggerEvery = int(state.range(0));
    PhysicsWorld world;
    addScenery(world, triggerEvery);
    std::vector<BodyId> movers;
    for (int i = 0; i < 100; ++i) {
        BodyDesc d;
        d.shape.kind = ShapeKind::Sphere;
        d.shape.radius = 0.6f;
        d.kind = BodyKind::Kinematic;
        d.owner = uint64_t(1000 + i);
        movers.push_back(world.addBody(d, {gridPosition(i * 3), {}, {1, 1, 1}}));
    }
    int frame = 0;
    size_t events = 0;
    for (auto _ : state) {
        // Each sphere circles around its own spot, passing over neighbouring boxes.
        for (size_t i = 0; i < movers.size(); ++i) {
            float t = float(frame) * 0.05f + float(i);
            Vec3 centre = gridPosition(int(i) * 3);
            world.setPose(movers[i], {centre + Vec3{2.0f * std::cos(t), 0.0f, 2.0f * std::sin(t)}, {}, {1, 1, 1}});
        }
        world.step(1.0f / 60.0f);
        events += world.triggerEvents().size();
        ++frame;
    }
    state.counters["events_per_step"] = benchmark::Counter(double(events) / double(state.iterations()));
}
BENCHMARK(BM_StepMovingKinematics)->Arg(0)->Arg(5)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
