// Loading the level spine (tests/scenes/spine_level.json): reading and checking the file, building
// every object and component including the prefab instances (3D buttons, the dialogs), and
// resolving the references between them. Runs inside a runtime so component types resolve.
//
//   BM_LoadSpineFile            the file into a scene object; the scene is destroyed untimed
//   BM_LoadSpineFileAndDestroy  the same with its destruction timed too
//   BM_SwitchToSpine            the runtime's whole scene switch (scene 3 to scene 3): the old
//                               scene and its physics go, the new one gets its bodies and its
//                               created and enabled hooks
#include <benchmark/benchmark.h>

#include "BenchGame.hpp"
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneLoader.hpp"

using namespace swim;

namespace {

const std::string kSpine = std::string(SWIM_SOURCE_DIR) + "/tests/scenes/spine_level.json";

using swim::bench::Folder;

std::unique_ptr<engine::Runtime> bareRuntime() {
    engine::Manifest manifest;
    manifest.scenes[3] = kSpine;
    return std::make_unique<engine::Runtime>(std::move(manifest), engine::Runtime::Config{},
                                             [](const std::string&) {});
}

std::unique_ptr<engine::Scene> loadOnce(engine::Runtime& rt, benchmark::State& state) {
    std::vector<std::string> errors;
    std::unique_ptr<engine::Scene> scene;
    {
        engine::Runtime::BuildGuard guard(rt);
        scene = engine::loadSceneFile(kSpine, 3, errors);
    }
    if (!scene) state.SkipWithError(("the spine scene was refused: " + (errors.empty() ? "" : errors[0])).c_str());
    return scene;
}

void countObjects(benchmark::State& state, const engine::Scene& scene) {
    long objects = 0, components = 0;
    scene.forEachObject([&](SceneObject& o) {
        ++objects;
        components += long(o.components().size());
    });
    state.counters["objects"] = double(objects);
    state.counters["components"] = double(components);
}

void BM_LoadSpineFile(benchmark::State& state) {
    auto rt = bareRuntime();
    if (auto first = loadOnce(*rt, state))
        countObjects(state, *first);
    else
        return;
    for (auto _ : state) {
        auto scene = loadOnce(*rt, state);
        if (!scene) return;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSpineFile)->Unit(benchmark::kMicrosecond);

void BM_LoadSpineFileAndDestroy(benchmark::State& state) {
    auto rt = bareRuntime();
    for (auto _ : state) {
        auto scene = loadOnce(*rt, state);
        if (!scene) return;
        scene.reset();
    }
}
BENCHMARK(BM_LoadSpineFileAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_SwitchToSpine(benchmark::State& state) {
    Folder folder(state);
    if (folder.path.empty()) return;
    app::RunnerOptions options;
    options.headless = true;
    options.scene = 3;
    options.manifest = std::string(SWIM_SOURCE_DIR) + "/tests/scenes/spine_build.json";
    options.store = folder.path + "/settings.txt";
    std::string error;
    auto rt = app::startGame(options, [](const std::string&) {}, error);
    if (!rt) {
        state.SkipWithError(("start failed: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        if (!rt->loadSceneNow(3)) {
            state.SkipWithError("reload refused");
            return;
        }
    }
}
BENCHMARK(BM_SwitchToSpine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
