// The input player on long scripts: 100,000 frames of the main menu with 100,000 commands that
// are all still ahead (pending) or fall due one per frame (spread). The player looks only at the
// next command due, so both cost about what the frames cost without a script.
//
//   BM_Frames/pending:0     no script, for comparison
//   BM_Frames/pending:1     100,000 commands due after the last frame
//   BM_Frames/pending:2     one command due each frame
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"

using namespace swim;

namespace {

constexpr long kFrames = 100000;

void BM_Frames(benchmark::State& state) {
    std::string text;
    for (long i = 0; state.range(0) > 0 && i < kFrames; ++i)
        text += "frame " + std::to_string(state.range(0) == 1 ? kFrames + 1 : i + 1) + " axis horizontal 0.5\n";
    auto script = app::parseInputScript(text, "bench.input");
    const std::string store = (std::filesystem::temp_directory_path() / ("swim_bench_player_" + std::to_string(::getpid()))).string();
    for (auto _ : state) {
        app::RunnerOptions options;
        options.headless = true;
        options.store = store + "/settings.txt";
        std::string error;
        auto rt = app::startGame(options, [](const std::string&) {}, error);
        if (!rt) {
            state.SkipWithError(error.c_str());
            return;
        }
        app::InputPlayer player(script.commands, *rt, "bench.input");
        for (long n = 0; n < kFrames; ++n) {
            player.beforeFrame(1.0 / 60);
            rt->frame(1.0 / 60);
        }
    }
    std::filesystem::remove_all(store);
    state.counters["frames"] = double(kFrames);
    state.counters["commands"] = double(script.commands.size());
}
BENCHMARK(BM_Frames)->ArgName("pending")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
