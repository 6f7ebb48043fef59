// The swimming races, headless.
//
//   BM_RaceFrame        one frame of level 9 (scene 11) in the middle of its first length: four
//                       swimmers, the player's joystick and character control, three opponents
//                       following their paths with their finish rays, the race camera, the
//                       standings board. Every kFramesPerRace frames the level is loaded again and
//                       brought back to the same moment, untimed.
//   BM_Movers/N         N path-following movers (PathFollower) with their finish rays, in a scene
//                       of 100 of them and 300 static boxes; N = 0 is the same scene with every
//                       mover switched off, the cost of the frame around them.
//   BM_WholeLevel/N     level N from its first frame to its success dialog, played by its shipped
//                       input script through the headless runner's input player; the counter
//                       speed_up is game time over wall time.
//   The fixed mover workload other engines are measured on is bench/bench_workload.cpp.
#include <benchmark/benchmark.h>

#include "BenchGame.hpp"
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "engine/core/Runtime.hpp"
#include "level/SwimRaceIntro.hpp"
#include "missions/PathFollower.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "platform/packages/Joystick.hpp"

using namespace swim;

namespace {

using namespace swim::bench;

// ---- a frame mid-race ----

constexpr int kRaceScene = 11;        // level 9: the longest pool
constexpr long kFramesPerRace = 480;  // 8 s of swimming, well inside the first 50-unit length

// Loads level 9 and plays it to two seconds after the dive: start button, countdown, dive, full
// push on the joystick, race camera on. False when the race did not get there.
bool toMidRace(engine::Runtime& rt) {
    if (!rt.loadSceneNow(kRaceScene)) return false;
    SceneObject* cam = rt.scene()->find("Main Camera");
    auto* intro = cam ? cam->get<SwimRaceIntro>() : nullptr;
    if (!intro) return false;
    intro->startSequence("levelStart");  // what a press of the start button starts
    for (int i = 0; i < 600 && !live(rt, "Controls/Joystick"); ++i) rt.frame(kDt);
    if (!live(rt, "Controls/Joystick")) return false;
    for (int i = 0; i < 12; ++i) rt.frame(kDt);  // the end of the dive
    auto* stick = rt.scene()->find("Controls/Joystick")->get<joystick::VirtualJoystick>();
    stick->force({0, 1});
    for (int i = 0; i < 120; ++i) rt.frame(kDt);
    return live(rt, "RaceCamera") && !live(rt, "UI/Success") && !live(rt, "UI/Failed");
}

void BM_RaceFrame(benchmark::State& state) {
    Folder folder(state);
    if (folder.path.empty()) return;
    long logLines = 0;
    std::string error;
    auto rt = start(folder, kRaceScene, "", &logLines, error);
    if (!rt) return state.SkipWithError(("start failed: " + error).c_str());
    if (!toMidRace(*rt)) return state.SkipWithError("the race did not start");
    long n = 0, frames = 0;
    for (auto _ : state) {
        if (++n % kFramesPerRace == 0) {
            state.PauseTiming();
            bool ok = toMidRace(*rt);
            state.ResumeTiming();
            if (!ok) return state.SkipWithError("the race did not start again");
        }
        rt->frame(kDt);
        ++frames;
    }
    if (live(*rt, "UI/Success") || live(*rt, "UI/Failed")) state.SkipWithError("the race ended while measured");
    state.counters["components"] = double(rt->scene()->components().size());
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

// ---- path-following movers ----

// 100 movers on looped square paths, side by side in rows, with 300 static boxes below them so that
// the rays query a world that is not empty; the finish rays (forward, 1 unit) meet nothing.
std::string moversScene(int enabled) {
    std::string s = "{\"objects\": [\n";
    for (int i = 0; i < 300; ++i) {
        char b[160];
        std::snprintf(
            b, sizeof b,
            "{\"name\": \"Box%d\", \"position\": [%d, -4, %d], \"components\": [{\"type\": \"BoxCollider\"}]},\n", i,
            (i % 20) * 3, (i / 20) * 3);
        s += b;
    }
    for (int i = 0; i < 100; ++i) {
        float x = float(i % 10) * 6.0f, z = float(i / 10) * 6.0f;
        char b[900];
        std::snprintf(b, sizeof b,
                      "{\"name\": \"Mover%d\", \"position\": [%g, 0, %g], \"components\": [{\"type\": \"Animator\"}, "
                      "{\"type\": \"PathFollower\", \"enabled\": %s, \"speed\": 3, \"pathsGiven\": \"Path%d\", "
                      "\"frontoffSets\": [0, 0.5, 0]}]},\n"
                      "{\"name\": \"Path%d\", \"children\": [{\"name\": \"A\", \"position\": [%g, 0, %g]}, "
                      "{\"name\": \"B\", \"position\": [%g, 0, %g]}, {\"name\": \"C\", \"position\": [%g, 0, %g]}, "
                      "{\"name\": \"D\", \"position\": [%g, 0, %g]}]}%s\n",
                      i, x, z, i < enabled ? "true" : "false", i, i, x + 4, z, x + 4, z + 4, x, z + 4, x, z,
                      i == 99 ? "" : ",");
        s += b;
    }
    return s + "]}\n";
}

void BM_Movers(benchmark::State& state) {
    Folder folder(state);
    if (folder.path.empty()) return;
    const int enabled = int(state.range(0));
    std::ofstream(folder.file("movers.json")) << moversScene(enabled);
    std::ofstream(folder.file("build.json")) << R"({"scenes": [{"index": 0, "file": "movers.json"}]})";
    long logLines = 0;
    std::string error;
    auto rt = start(folder, 0, folder.file("build.json"), &logLines, error);
    if (!rt) return state.SkipWithError(("start failed: " + error).c_str());
    for (int i = 0; i < 10; ++i) rt->frame(kDt);
    long before = logLines;
    auto t0 = std::chrono::steady_clock::now();
    long frames = 0;
    for (auto _ : state) {
        rt->frame(kDt);
        ++frames;
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    if (logLines != before) state.SkipWithError("a finish ray met something");
    state.counters["movers"] = enabled;
    if (enabled > 0) state.counters["us_per_mover"] = us / double(frames) / enabled;
}
BENCHMARK(BM_Movers)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

// ---- a whole level ----

void BM_WholeLevel(benchmark::State& state) {
    const int level = int(state.range(0));
    char name[64];
    std::snprintf(name, sizeof name, "/assets/levels/level_%02d_win.input", level);
    wholeLevel(state, level + 2, kSource + name);
}
BENCHMARK(BM_WholeLevel)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);



}  // namespace

BENCHMARK_MAIN();
