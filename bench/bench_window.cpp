// Frames of the main menu, the level selection, level 1 with its briefing and HUD and the car race
// on its grid in a real window (run it under Xvfb, where Mesa draws in software): frames per
// second, CPU time per frame (the process's, Mesa's drawing threads included), draw calls per
// frame, time from start to the first drawn frame and peak memory. Each screen runs in a process
// of its own so that its peak memory and start-up are its own. Beside each: the figures of the
// flat-coloured look before the sun, shadows, sky, fog and made surfaces (kBefore), and the sun's
// shadow pass on its own: its draw calls, its time with the GPU waited for before and after it,
// and the CPU per frame with shadows off.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench_window [FRAMES]
//
// SWIM_BENCH_SAMPLES=0 asks for a window without multisampling, to see what the smooth edges
// cost where the drawing is done in software.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/GameSetup.hpp"
#include "engine/device/SdlDevice.hpp"
#include "engine/render/Renderer.hpp"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The same screens drawn flat, before the new look (this bench on the same machine, 600 frames,
// Xvfb with Mesa's llvmpipe, while other work ran: figures vary by 10 % or so between runs).
struct Before {
    int scene;
    double cpuMs, drawCalls;
};
constexpr Before kBefore[] = {{0, 4.967, 12}, {2, 5.198, 6}, {3, 14.100, 106}, {19, 22.313, 357}};

const char* screenName(int scene) {
    switch (scene) {
        case 0: return "main_menu";
        case 2: return "level_selection";
        case 3: return "level_1";
        case 19: return "car_race";
        default: return "scene";
    }
}

int runScreen(int scene, int frames) {
    std::string error;
    swim::engine::sdl::WindowSettings ws;
    ws.vsync = false;
    if (const char* samples = std::getenv("SWIM_BENCH_SAMPLES")) ws.samples = std::atoi(samples);
    auto window = swim::engine::sdl::Window::open(ws, error);
    if (!window) {
        std::fprintf(stderr, "bench_window: no window: %s (run it under xvfb-run -a)\n", error.c_str());
        return 2;
    }
    double windowAt = since(kStart);
    auto renderer = swim::engine::Renderer::create(error);
    double rendererAt = since(kStart);
    if (!renderer) {
        std::fprintf(stderr, "bench_window: no renderer: %s\n", error.c_str());
        return 2;
    }
    renderer->resize(800, 480);
    swim::app::RunnerOptions options;
    options.scene = scene;
    options.store = "/tmp/swimrace-bench-window-" + std::to_string(::getpid()) + ".txt";
    auto rt = swim::app::startGame(options, [](const std::string&) {}, error, false);
    if (!rt) {
        std::fprintf(stderr, "bench_window: %s\n", error.c_str());
        return 2;
    }
    double gameAt = since(kStart);
    rt->setDrawer(renderer.get());
    rt->frame(1.0 / 60);
    window->swap();
    double firstFrame = since(kStart);

    auto run = [&](int count, long& drawCalls, double& cpu, double& wall) {
        double cpu0 = cpuSeconds();
        auto wall0 = Clock::now();
        drawCalls = 0;
        for (int i = 0; i < count; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            rt->frame(1.0 / 60);
            drawCalls += renderer->lastDrawCalls();
            window->swap();
        }
        cpu = cpuSeconds() - cpu0;
        wall = since(wall0);
    };
    long drawCalls = 0;
    double cpu = 0, wall = 0;
    run(frames, drawCalls, cpu, wall);
    int shadowCalls = renderer->lastShadowDrawCalls();
    // The shadow pass alone: waited for before and after, so that its time is its own.
    int timed = std::max(frames / 5, 30);
    renderer->setShadowTiming(true);
    double shadowSeconds = 0;
    for (int i = 0; i < timed; ++i) {
        rt->frame(1.0 / 60);
        shadowSeconds += renderer->lastShadowSeconds();
        window->swap();
    }
    renderer->setShadowTiming(false);
    renderer->setShadows(false);
    long flatCalls = 0;
    double flatCpu = 0, flatWall = 0;
    run(timed, flatCalls, flatCpu, flatWall);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    double cpuMs = cpu * 1000.0 / frames;
    std::printf(
        "RESULT screen=%s frames=%d fps=%.1f cpu_ms_per_frame=%.3f draw_calls_per_frame=%.1f first_frame_ms=%.1f "
        "peak_mb=%.1f\n",
        screenName(scene), frames, frames / wall, cpuMs, static_cast<double>(drawCalls) / frames,
        firstFrame * 1000.0, static_cast<double>(ru.ru_maxrss) / 1024.0);
    for (const Before& b : kBefore)
        if (b.scene == scene)
            std::printf("  before the new look: cpu_ms_per_frame=%.3f draw_calls_per_frame=%.1f (now %.2fx the CPU)\n",
                        b.cpuMs, b.drawCalls, cpuMs / b.cpuMs);
    std::printf("  shadow pass: draw_calls=%d shadow_ms=%.3f; without shadows cpu_ms_per_frame=%.3f\n", shadowCalls,
                shadowSeconds * 1000.0 / timed, flatCpu * 1000.0 / timed);
    std::printf("  start-up: window %.1f ms, drawing layer %.1f ms, game and scene %.1f ms, first frame %.1f ms\n",
                windowAt * 1000.0, (rendererAt - windowAt) * 1000.0, (gameAt - rendererAt) * 1000.0,
                (firstFrame - gameAt) * 1000.0);
    std::remove(options.store.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    if (argc >= 3) return runScreen(std::atoi(argv[1]), std::atoi(argv[2]));
    if (argc == 2) frames = std::atoi(argv[1]);
    int status = 0;
    for (int scene : {0, 2, 3, 19}) {
        pid_t pid = ::fork();
        if (pid == 0) {
            std::string s = std::to_string(scene), f = std::to_string(frames);
            ::execl("/proc/self/exe", argv[0], s.c_str(), f.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int ws = 0;
        ::waitpid(pid, &ws, 0);
        if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) status = 1;
    }
    return status;
}
