// Costs of the stored settings on the per-frame path: a script writing a value it already
// stored, the per-frame hook with nothing to save, and, for scale, one real save.
#include "engine/core/SettingsStore.hpp"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

using swim::engine::SettingsStore;

// A store on a fresh file holding 64 saved keys, in a temp folder removed afterwards.
struct Fixture {
    std::string folder;
    SettingsStore* store = nullptr;

    explicit Fixture(benchmark::State& state) {
        folder = (std::filesystem::temp_directory_path() / "swim_bench_XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) {
            state.SkipWithError("cannot make a temp folder");
            return;
        }
        store = new SettingsStore(folder + "/settings.txt", [](const std::string&) {});
        for (int i = 0; i < 64; ++i) store->setInt("key_" + std::to_string(i), i);
        if (!store->flush()) state.SkipWithError("first save failed");
    }
    ~Fixture() {
        delete store;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_SetUnchanged(benchmark::State& state) {
    Fixture f(state);
    if (f.store == nullptr) return;
    const long saves = f.store->saveCount();
    int value = 17;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        f.store->setInt("key_17", value);
    }
    if (f.store->saveCount() != saves || f.store->dirty()) {
        state.SkipWithError("writing an unchanged value caused a save");
    }
}
BENCHMARK(BM_SetUnchanged);

void BM_TickClean(benchmark::State& state) {
    Fixture f(state);
    if (f.store == nullptr) return;
    const long saves = f.store->saveCount();
    double now = 0.0;
    for (auto _ : state) {
        now += 1.0 / 60.0;
        benchmark::DoNotOptimize(now);
        f.store->tick(now, 1.0);
    }
    if (f.store->saveCount() != saves) state.SkipWithError("a clean tick saved");
}
BENCHMARK(BM_TickClean);

void BM_GetInt(benchmark::State& state) {
    Fixture f(state);
    if (f.store == nullptr) return;
    for (auto _ : state) benchmark::DoNotOptimize(f.store->getInt("key_42", 0));
}
BENCHMARK(BM_GetInt);

// One whole save (write, fsync, rename, folder fsync): what a changed setting costs once per
// write-behind interval.
void BM_SaveChanged(benchmark::State& state) {
    Fixture f(state);
    if (f.store == nullptr) return;
    int value = 0;
    for (auto _ : state) {
        f.store->setInt("key_0", ++value);
        if (!f.store->flush()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
