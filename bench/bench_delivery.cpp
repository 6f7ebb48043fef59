// The pizza levels, headless.
//
//   BM_DeliveryFrame    one frame of the delivery (scene 16) in the middle of the drive: the
//                       player's car on its wheels with the pizza boy riding in it, the parking
//                       ray, the mission arrow, two oncoming cars, two trucks and four
//                       pedestrians on their paths, the HUD and the level timer. The level is played by its shipped
//                       winning script to 14 s (untimed), then frames are measured until 20 s, when it is loaded and
//                       brought back again. Target: at most 80 us.
//   BM_WholeLevel/N     scene N (15, 16, 17) from its first frame to its success dialog, played by
//                       its shipped winning script through the headless runner's input player;
//                       the counter speed_up is game time over wall time. Target: at least 300.
#include <benchmark/benchmark.h>

#include "BenchGame.hpp"
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "engine/core/Runtime.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

namespace {

using namespace swim::bench;


// ---- a frame mid-drive ----

constexpr int kDelivery = 16;
constexpr long kToMidDrive = 14 * 60;  // boarded, handed the car, 6 s up street 7
constexpr long kMeasured = 6 * 60;     // still short of house 5

// A fresh runtime on the delivery, played by its winning script to the middle of the drive.
struct MidDrive {
    long logLines = 0;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<app::InputPlayer> player;
    std::string error;

    bool reach(const Folder& folder, const app::InputScriptResult& script) {
        player.reset();
        rt = start(folder, kDelivery, "", &logLines, error);
        if (!rt) return false;
        player = std::make_unique<app::InputPlayer>(script.commands, *rt, "level_14_win.input");
        for (long i = 0; i < kToMidDrive; ++i) {
            if (!player->beforeFrame(kDt)) {
                error = player->error();
                return false;
            }
            rt->frame(kDt);
        }
        if (!live(*rt, "Player/CarCamera") || live(*rt, "UI/Success") || live(*rt, "UI/Failed")) {
            error = "the delivery is not under way at 14 s";
            return false;
        }
        return true;
    }
};

void BM_DeliveryFrame(benchmark::State& state) {
    app::InputScriptResult script = app::loadInputScript(shippedScript(kDelivery, "win"));
    if (!script.ok()) return state.SkipWithError(script.error.c_str());
    Folder folder(state);
    if (folder.path.empty()) return;
    MidDrive game;
    if (!game.reach(folder, script)) return state.SkipWithError(game.error.c_str());
    long n = 0;
    for (auto _ : state) {
        if (++n % kMeasured == 0) {
            state.PauseTiming();
            bool ok = game.reach(folder, script);
            state.ResumeTiming();
            if (!ok) return state.SkipWithError(game.error.c_str());
        }
        game.player->beforeFrame(kDt);
        game.rt->frame(kDt);
    }
    if (live(*game.rt, "UI/Success") || live(*game.rt, "UI/Failed"))
        state.SkipWithError("the drive ended while measured");
    state.counters["components"] = double(game.rt->scene()->components().size());
}
BENCHMARK(BM_DeliveryFrame)->Unit(benchmark::kMicrosecond);

// ---- a whole level ----

void BM_WholeLevel(benchmark::State& state) {
    const int scene = int(state.range(0));
    wholeLevel(state, scene, shippedScript(scene, "win"));
}
BENCHMARK(BM_WholeLevel)->DenseRange(15, 17)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
