// One frame of the helicopter level (scene 20) headless, in flight: the helicopter taken at the
// heliport, climbed clear of the ground, then circling with the turn and forward keys held (the
// flying body's two rays, the landing ray, the follow camera on its settings, the level's timer
// and HUD, the rotor kept running), for as long as the benchmark runs. Target: at most 60 us.
#include <benchmark/benchmark.h>

#include "BenchGame.hpp"
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSetup.hpp"
#include "engine/core/Runtime.hpp"
#include "level/TimeController.hpp"
#include "platform/Input.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "platform/packages/Flight.hpp"

using namespace swim;

namespace {

constexpr double kDt = 1.0 / 60.0;

struct Flying {
    swim::bench::Folder folder;
    std::unique_ptr<engine::Runtime> rt;
    TimeController* clock = nullptr;

    explicit Flying(benchmark::State& state) : folder(state) {
        if (folder.path.empty()) return;
        std::string error;
        rt = swim::bench::start(folder, 20, "", nullptr, error);
        if (!rt) {
            state.SkipWithError(("start failed: " + error).c_str());
            return;
        }
        rt->frame(kDt);
        SceneObject* swap = rt->scene()->find("Swap");
        SceneObject* heli = rt->scene()->find("Heli");
        SceneObject* cam = rt->scene()->find("Main Camera");
        Component* toAir = swap ? swap->getByTypeName("CarToHelicopterSwap") : nullptr;
        clock = cam ? cam->get<TimeController>() : nullptr;
        if (!toAir || !heli || !clock) {
            state.SkipWithError("scene 20 has no swap buttons, helicopter or level timer");
            return;
        }
        toAir->call("Policecar");
        auto& keys = rt->input().raw.keysHeld;
        keys[static_cast<size_t>(input::Key::W)] = true;  // climb
        for (int i = 0; i < 180; ++i) rt->frame(kDt);
        keys[static_cast<size_t>(input::Key::W)] = false;
        keys[static_cast<size_t>(input::Key::D)] = true;   // turn right
        keys[static_cast<size_t>(input::Key::Up)] = true;  // and fly forward: a circle
        for (int i = 0; i < 120; ++i) rt->frame(kDt);
        auto* body = heli->get<flight::FlightBody>();
        if (!body || body->altitude < 5 || body->velocity.length() < 3) state.SkipWithError("the helicopter is not flying");
    }
    ~Flying() { rt.reset(); }
};

void BM_FlightFrame(benchmark::State& state) {
    Flying f(state);
    if (!f.rt) return;
    long frames = 0;
    for (auto _ : state) {
        // The level's clock is wound back now and then, so the time-up dialog never stops the level.
        if (++frames % 6000 == 0) f.clock->timeToCompleteLevel = 200;
        f.rt->frame(kDt);
    }
    // Still flying at the end, with time running: the frames measured were frames of flight.
    auto* body = f.rt->scene()->find("Heli")->get<flight::FlightBody>();
    state.counters["altitude"] = body->altitude;
    state.counters["speed"] = body->velocity.length();
    state.counters["time_scale"] = game_time::scale();
    if (body->altitude < 5 || body->velocity.length() < 3 || game_time::scale() != 1.0f)
        state.SkipWithError("the helicopter stopped flying during the run");
}

}  // namespace

BENCHMARK(BM_FlightFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
