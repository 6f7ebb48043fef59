#pragma once
// What the game benchmarks share: a temp folder for each run's settings file, the game started
// headless on a scene of a build manifest, whether an object takes part in the scene, and a whole
// level played from its first frame to its success dialog by a shipped script.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "engine/core/Manifest.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "platform/SceneObject.hpp"

namespace swim::bench {

constexpr double kDt = 1.0 / 60.0;
inline const std::string kSource = SWIM_SOURCE_DIR;

// A folder of its own under the system's temp folder, removed with everything in it at the end.
struct Folder {
    std::string path;
    explicit Folder(benchmark::State& state) {
        path = (std::filesystem::temp_directory_path() / "swim_bench_XXXXXX").string();
        if (::mkdtemp(path.data()) == nullptr) {
            state.SkipWithError("cannot make a temp folder");
            path.clear();
        }
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// The game headless on `scene` of `manifest` (empty: the shipped one), without ads, its settings
// in the folder; each log line counts one in `logLines` when it is given.
inline std::unique_ptr<engine::Runtime> start(const Folder& folder, int scene, const std::string& manifest,
                                              long* logLines, std::string& error) {
    app::RunnerOptions options;
    options.headless = true;
    options.scene = scene;
    options.store = folder.file("settings.txt");
    options.ads = app::AdsMode::None;
    options.manifest = manifest;
    return app::startGame(
        options, [logLines](const std::string&) { if (logLines) ++*logLines; }, error);
}

// The shipped input script `what` of `scene` (named after the scene file it plays); empty when the
// shipped build lacks the scene.
inline std::string shippedScript(int scene, const std::string& what) {
    std::string error;
    auto shipped = engine::Manifest::load(kSource + "/assets/build.json", error);
    return shipped ? shipped->inputScript(scene, what) : "";
}

inline bool live(engine::Runtime& rt, const char* path) {
    SceneObject* o = rt.scene()->find(path);
    return o && o->activeInTree();
}

// Plays `scene` by the input script at `scriptPath` from its first frame to its success dialog
// (at most two minutes of game time) once an iteration, timing only the frames; the counters say
// how long the level took in game time and how many times faster than real time it ran.
inline void wholeLevel(benchmark::State& state, int scene, const std::string& scriptPath) {
    app::InputScriptResult script = app::loadInputScript(scriptPath);
    if (!script.ok()) return state.SkipWithError(script.error.c_str());
    Folder folder(state);
    if (folder.path.empty()) return;
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        long logLines = 0;
        std::string error;
        auto rt = start(folder, scene, "", &logLines, error);
        if (!rt) return state.SkipWithError(("start failed: " + error).c_str());
        app::InputPlayer player(script.commands, *rt, scriptPath);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        long frames = 0;
        while (!live(*rt, "UI/Success") && frames < 60 * 120) {
            if (!player.beforeFrame(kDt)) return state.SkipWithError(player.error().c_str());
            rt->frame(kDt);
            ++frames;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += double(frames) * kDt;
        state.PauseTiming();
        bool won = live(*rt, "UI/Success");
        rt.reset();
        state.ResumeTiming();
        if (!won) return state.SkipWithError("the level was not won");
    }
    state.counters["game_s"] = gameSeconds / double(state.iterations());
    state.counters["speed_up"] = gameSeconds / wallSeconds;
}

}  // namespace swim::bench
