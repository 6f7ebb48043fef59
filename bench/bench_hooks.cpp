// The frame loop's per-frame hook walk: many small components that each do almost nothing in
// update(). The scene is written to a temp folder and loaded through the runtime like any
// other scene (build index 0 of a manifest made in memory), without physics or drawing, so a
// frame is the hook walk plus the loop's fixed cost (BM_EmptySceneFrame).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Runtime.hpp"
#include "platform/Describe.hpp"

namespace {

// The smallest possible per-frame script.
class BenchTicker : public swim::Component {
public:
    int ticks = 0;
    static void describe(swim::ClassBuilder<BenchTicker>& c) { c.field("ticks", &BenchTicker::ticks); }
    void update() override { ++ticks; }
};

}  // namespace

SWIM_COMPONENT(BenchTicker);

namespace {

using swim::engine::Runtime;

constexpr double kDt = 1.0 / 60.0;

struct HookScene {
    std::string folder;
    std::unique_ptr<Runtime> rt;
    long hooks = 0;

    HookScene(benchmark::State& state, int objects, int perObject) {
        folder = (std::filesystem::temp_directory_path() / "swim_bench_hooks_XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) {
            state.SkipWithError("cannot make a temp folder");
            return;
        }
        // Ten groups of objects under plain parents, each object carrying perObject tickers.
        const int groups = objects >= 10 ? 10 : 1;
        const int perGroup = objects / groups;
        long expected = 0;
        std::string file = folder + "/hooks.json";
        {
            std::ofstream out(file);
            out << "{\"objects\": [";
            expected = long(groups) * perGroup * perObject;
            for (int g = 0; g < groups; ++g) {
                out << (g ? "," : "") << "{\"name\": \"group" << g << "\", \"children\": [";
                for (int i = 0; i < perGroup; ++i) {
                    out << (i ? "," : "") << "{\"name\": \"o" << i << "\", \"position\": [" << i << ", 0, " << g
                        << "], \"components\": [";
                    for (int k = 0; k < perObject; ++k) out << (k ? "," : "") << "{\"type\": \"BenchTicker\"}";
                    out << "]}";
                }
                out << "]}";
            }
            out << "]}";
        }
        swim::engine::Manifest manifest;
        manifest.path = folder + "/build.json";
        manifest.scenes[0] = file;
        Runtime::Config config;  // settings in memory
        rt = std::make_unique<Runtime>(std::move(manifest), config, [](const std::string&) {});
        if (!rt->loadSceneNow(0)) {
            state.SkipWithError("the generated scene was refused");
            rt.reset();
            return;
        }
        rt->frame(kDt);  // start hooks
        hooks = long(rt->scene()->updaters().size());
        if (hooks != expected) {
            state.SkipWithError("unexpected number of per-frame hooks");
            rt.reset();
        }
    }
    ~HookScene() {
        rt.reset();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    long totalTicks() const {
        long sum = 0;
        for (auto* c : rt->scene()->updaters()) sum += static_cast<BenchTicker*>(c)->ticks;
        return sum;
    }
};

// Arguments: objects, tickers per object.
void BM_HookFrame(benchmark::State& state) {
    HookScene s(state, int(state.range(0)), int(state.range(1)));
    if (!s.rt) return;
    long before = s.totalTicks();
    for (auto _ : state) s.rt->frame(kDt);
    long ran = s.totalTicks() - before;
    if (ran != s.hooks * long(state.iterations())) state.SkipWithError("not every hook ran every frame");
    state.counters["hooks"] = double(s.hooks);
    // Seconds per hook call (shown in ns); includes the frame's fixed cost spread over the hooks.
    state.counters["per_hook"] =
        benchmark::Counter(double(s.hooks), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(int64_t(state.iterations()) * s.hooks);
}
BENCHMARK(BM_HookFrame)->Args({1000, 10})->Args({10000, 1})->Args({100, 100});

// The loop with one object and no hooks: the fixed cost of a frame.
void BM_EmptySceneFrame(benchmark::State& state) {
    HookScene s(state, 1, 0);
    if (!s.rt) return;
    for (auto _ : state) s.rt->frame(kDt);
}
BENCHMARK(BM_EmptySceneFrame);

}  // namespace

BENCHMARK_MAIN();
