// One frame of a drive headless: the player's car (pads, latches, steering wheel, wheel models,
// engine pitch) or the bus (the package car) on the test ground of tests/scenes/car_playground,
// gas held and the wheel turned, so that it circles at speed on its four wheels for as long as
// the benchmark runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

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
    std::string folder;
    std::unique_ptr<engine::Runtime> rt;

    Drive(benchmark::State& state, int scene, const char* body) {
        folder = (std::filesystem::temp_directory_path() / "swim_bench_car_XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) {
            state.SkipWithError("cannot make a temp folder");
            return;
        }
        app::RunnerOptions options;
        options.headless = true;
        options.scene = scene;
        options.manifest = std::string(SWIM_SOURCE_DIR) + "/tests/scenes/car_playground_build.json";
        options.store = folder + "/settings.txt";
        options.ads = app::AdsMode::None;
        std::string error;
        rt = app::startGame(options, [](const std::string&) {}, error);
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
    ~Drive() {
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void runDrive(benchmark::State& state, int scene, const char* body) {
    Drive d(state, scene, body);
    if (!d.rt) return;
    for (auto _ : state) d.rt->frame(kDt);
    SceneObject* o = d.rt->scene()->find(body);
    state.counters["speed"] = o ? o->get<RigidBody>()->velocity().length() : 0;
}

void BM_CarFrame(benchmark::State& state) { runDrive(state, 3, "CarRig/Car"); }
void BM_BusFrame(benchmark::State& state) { runDrive(state, 4, "Bus"); }

}  // namespace

BENCHMARK(BM_CarFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
