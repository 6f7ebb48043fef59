// One frame of the level spine (scene 3 of tests/scenes/spine_build.json, the plain level with the
// clock, pause, mode and camera buttons) as the headless runner plays it: input, physics step,
// the level timer and dialogs, the after-frame and GUI passes, the settings write-behind.
//
// The level's countdown (50 s) runs out after 3000 frames, the time-up dialog opens and the time
// scale drops to 0, after which frames no longer step physics. To keep measuring the playing
// state, every kResetEvery frames the timer is put back to its full limit with the clock
// stopped; BM_FrameTimeUp measures the frozen state after the dialog on its own.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSetup.hpp"
#include "engine/core/Runtime.hpp"
#include "level/LevelTables.hpp"
#include "level/TimeController.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr long kResetEvery = 1000;  // well inside the 3000 frames of the countdown

// The spine scene running headless, with its settings file in a temp folder removed afterwards.
struct Game {
    std::string folder;
    std::unique_ptr<engine::Runtime> rt;
    TimeController* timer = nullptr;
    long logLines = 0;

    explicit Game(benchmark::State& state) {
        folder = (std::filesystem::temp_directory_path() / "swim_bench_frame_XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) {
            state.SkipWithError("cannot make a temp folder");
            return;
        }
        app::RunnerOptions options;
        options.headless = true;
        options.scene = 3;
        options.manifest = std::string(SWIM_SOURCE_DIR) + "/tests/scenes/spine_build.json";
        options.store = folder + "/settings.txt";
        options.ads = app::AdsMode::Fill;
        std::string error;
        rt = app::startGame(options, [this](const std::string&) { ++logLines; }, error);
        if (!rt) {
            state.SkipWithError(("start failed: " + error).c_str());
            return;
        }
        SceneObject* cam = rt->scene()->find("Main Camera");
        timer = cam ? cam->get<TimeController>() : nullptr;
        if (!timer) {
            state.SkipWithError("no TimeController on Main Camera");
            rt.reset();
            return;
        }
        // Let start hooks, the first interstitial request and the first physics steps settle.
        for (int i = 0; i < 120; ++i) rt->frame(kDt);
    }
    ~Game() {
        rt.reset();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    bool ok() const { return rt != nullptr; }

    // Puts the countdown back to its full limit; called with the clock stopped.
    void rewindTimer() { timer->timeToCompleteLevel = float(level_tables::timeLimit(3)); }
    // Makes the pointer go down in the coming frame: released, taken in, held again.
    void pressNextFrame() {
        auto& in = rt->input();
        in.raw.buttonsHeld[0] = false;
        in.snapshot();
        in.raw.buttonsHeld[0] = true;
    }
};

void report(benchmark::State& state, const Game& g, long startFrame) {
    state.counters["time_scale"] = g.rt->timeScale();
    state.counters["frames"] = double(g.rt->frameCount() - startFrame);
    state.counters["log_lines"] = double(g.logLines);
}

// The playing state, nothing pressed.
void BM_Frame(benchmark::State& state) {
    Game g(state);
    if (!g.ok()) return;
    long start = g.rt->frameCount();
    long n = 0;
    for (auto _ : state) {
        if (++n % kResetEvery == 0) {
            state.PauseTiming();
            g.rewindTimer();
            state.ResumeTiming();
        }
        g.rt->frame(kDt);
    }
    if (g.rt->timeScale() != 1.0f) state.SkipWithError("the level left the playing state");
    report(state, g, start);
}
BENCHMARK(BM_Frame);

// The pointer goes down every frame at `screen`: the level timer casts its ray through the
// camera, and so does the runtime's press dispatch. The release needed between presses is one
// extra input snapshot per frame inside the timing; BM_PressSnapshotOnly is that cost alone.
void framePressed(benchmark::State& state, Game& g, Vec2 screen) {
    g.rt->input().raw.pointer = screen;
    long start = g.rt->frameCount();
    long n = 0;
    for (auto _ : state) {
        if (++n % kResetEvery == 0) {
            state.PauseTiming();
            g.rewindTimer();
            state.ResumeTiming();
        }
        g.pressNextFrame();
        g.rt->frame(kDt);
    }
    if (g.rt->timeScale() != 1.0f) state.SkipWithError("the level left the playing state");
    report(state, g, start);
}

// Pressing the middle of the screen, where there is nothing to hit.
void BM_FramePointerMiss(benchmark::State& state) {
    Game g(state);
    if (!g.ok()) return;
    framePressed(state, g, {float(g.rt->config().screenWidth) / 2, float(g.rt->config().screenHeight) / 2});
}
BENCHMARK(BM_FramePointerMiss);

// Pressing the camera button (a 3D button with a box collider): the ray hits, the press hooks of
// the button run and the level timer handles the press (it only clears the camera-change flag).
void BM_FramePointerHit(benchmark::State& state) {
    Game g(state);
    if (!g.ok()) return;
    SceneObject* button = g.rt->scene()->find("controllers/camera");
    Camera* cam = Camera::main();
    if (!button || !cam) {
        state.SkipWithError("no camera button or main camera");
        return;
    }
    Vec3 p = cam->screenPointOf(button->transform().position());
    framePressed(state, g, {p.x, p.y});
}
BENCHMARK(BM_FramePointerHit);

// The extra release-and-snapshot that the pressed variants do per frame, on its own.
void BM_PressSnapshotOnly(benchmark::State& state) {
    Game g(state);
    if (!g.ok()) return;
    for (auto _ : state) {
        g.pressNextFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PressSnapshotOnly);

// After the countdown ran out: the time-up dialog is open and the time scale is 0.
void BM_FrameTimeUp(benchmark::State& state) {
    Game g(state);
    if (!g.ok()) return;
    g.timer->timeToCompleteLevel = 0.001f;
    for (int i = 0; i < 5; ++i) g.rt->frame(kDt);
    if (!TimeController::isTimeOver || g.rt->timeScale() != 0.0f) {
        state.SkipWithError("the time-up dialog did not open");
        return;
    }
    long start = g.rt->frameCount();
    for (auto _ : state) g.rt->frame(kDt);
    report(state, g, start);
}
BENCHMARK(BM_FrameTimeUp);

}  // namespace

BENCHMARK_MAIN();
