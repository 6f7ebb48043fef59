// One frame of a drive headless: the player's car (pads, latches, steering wheel, wheel models,
// engine pitch) or the bus (the package car) on the test ground of tests/scenes/car_playground,
// gas held and the wheel turned, so that it circles at speed on its four wheels for as long as
// the benchmark runs.
#include <benchmark/benchmark.h>

#include "BenchGame.hpp"
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSetup.hpp"
#include "engine/core/Runtime.hpp"
#include "platform/Input.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

namespace {

constexpr double kDt = 1.0 / 60.0;

struct Drive {
    swim::bench::Folder folder;
    std::unique_ptr<engine::Runtime> rt;

    Drive(benchmark::State& state, int scene, const char* body) : folder(state) {
        if (folder.path.empty()) return;
        std::string error;
        rt = swim::bench::start(folder, scene, std::string(SWIM_SOURCE_DIR) + "/tests/scenes/car_playground_build.json",
                                nullptr, error);
        if (!rt) {
            state.SkipWithError(("start failed: " + error).c_str());
            return;
        }
        auto& raw = rt->input().raw;
        raw.keysHeld[static_cast<size_t>(input::Key::W)] = true;
        raw.keysHeld[static_cast<size_t>(input::Key::D)] = true;
        for (int i = 0; i < 300; ++i) rt->frame(kDt);  // up to speed, circling
        SceneObject* o = rt->scene()->find(body);
        RigidBody* rb = o ? o->get<RigidBody>() : nullptr;
        if (!rb || rb->velocity().length() < 3.0f) state.SkipWithError("the vehicle is not driving");
    }
    ~Drive() { rt.reset(); }
};

// The circle drifts across the ground and in time runs into the slope, so the
// drive starts again (untimed) every 20 s of game time: every frame measured is one at speed.
void runDrive(benchmark::State& state, int scene, const char* body) {
    auto d = std::make_unique<Drive>(state, scene, body);
    if (!d->rt) return;
    long frames = 0;
    double slowest = 1e9;
    for (auto _ : state) {
        d->rt->frame(kDt);
        if (++frames % 600 == 0) {
            state.PauseTiming();
            SceneObject* o = d->rt->scene()->find(body);
            slowest = std::min(slowest, double(o ? o->get<RigidBody>()->velocity().length() : 0));
            d = std::make_unique<Drive>(state, scene, body);
            state.ResumeTiming();
            if (!d->rt) return;
        }
    }
    SceneObject* o = d->rt->scene()->find(body);
    slowest = std::min(slowest, double(o ? o->get<RigidBody>()->velocity().length() : 0));
    state.counters["slowest_speed"] = slowest;  // the slowest of the drives' last frames
}

void BM_CarFrame(benchmark::State& state) { runDrive(state, 3, "CarRig/Car"); }
void BM_BusFrame(benchmark::State& state) { runDrive(state, 4, "Bus"); }

}  // namespace

BENCHMARK(BM_CarFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
