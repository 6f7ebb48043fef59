// Frames of the main menu, the level selection, level 1 with its briefing and HUD and the car race
// on its grid in a real window (run it under Xvfb, where Mesa draws in software): frames per
// second, CPU time per frame, draw calls per frame, time from start to the first drawn frame and
// peak memory. Each screen runs in a process of its own so that its peak memory and start-up are
// its own, once with the full look (four samples a pixel) and once with the light look as the
// game picks it where the screen is drawn in software (no multisampling there).
//
// Two CPU figures: the process's, which under Xvfb includes Mesa's threads drawing every pixel
// (on a phone or a PC that is the GPU's work), and the game's own thread's: the frame's update,
// what the drawing layer gathers and sends, and the driver's work on that thread.
// Beside each: the figures of the flat-coloured look before the sun, shadows, sky, fog and made
// surfaces (kBefore), and the sun's shadow pass on its own: its draw calls, its time with the GPU
// waited for before and after it, and the CPU per frame with shadows off.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench_window [FRAMES]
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

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The same screens drawn flat, before the new look: this bench as it stood then (commit d309953,
// with the game thread's figure added), 300 frames, Xvfb with Mesa's llvmpipe, the median of five
// runs taken in turn with this one's.
struct Before {
    int scene;
    double cpuMs, threadMs, drawCalls;
};
constexpr Before kBefore[] = {{0, 5.41, 0.50, 12}, {2, 5.68, 0.71, 6}, {3, 14.86, 3.04, 106}, {19, 21.82, 2.67, 357}};

const char* screenName(int scene) {
    switch (scene) {
        case 0: return "main_menu";
        case 2: return "level_selection";
        case 3: return "level_1";
        case 19: return "car_race";
        default: return "scene";
    }
}

int runScreen(int scene, int frames, bool light) {
    std::string error;
    swim::engine::sdl::WindowSettings ws;
    ws.vsync = false;
    ws.smoothInSoftware = !light;
    auto window = swim::engine::sdl::Window::open(ws, error);
    if (!window) {
        std::fprintf(stderr, "bench_window: no window: %s (run it under xvfb-run -a)\n", error.c_str());
        return 2;
    }
    double windowAt = since(kStart);
    auto renderer = swim::engine::Renderer::create(
        error, light ? swim::engine::DrawQuality::Light : swim::engine::DrawQuality::Full);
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

    auto run = [&](int count, long& drawCalls, double& cpu, double& thread, double& wall) {
        double cpu0 = cpuSeconds(), thread0 = threadSeconds();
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
        thread = threadSeconds() - thread0;
        wall = since(wall0);
    };
    long drawCalls = 0;
    double cpu = 0, thread = 0, wall = 0;
    run(frames, drawCalls, cpu, thread, wall);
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
    double flatCpu = 0, flatThread = 0, flatWall = 0;
    run(timed, flatCalls, flatCpu, flatThread, flatWall);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    double cpuMs = cpu * 1000.0 / frames, threadMs = thread * 1000.0 / frames;
    std::printf(
        "RESULT screen=%s look=%s samples=%d fps=%.1f cpu_ms_per_frame=%.3f game_thread_ms_per_frame=%.3f "
        "draw_calls_per_frame=%.1f first_frame_ms=%.1f peak_mb=%.1f\n",
        screenName(scene), light ? "light" : "full", window->samples(), frames / wall, cpuMs, threadMs,
        static_cast<double>(drawCalls) / frames, firstFrame * 1000.0, static_cast<double>(ru.ru_maxrss) / 1024.0);
    for (const Before& b : kBefore)
        if (b.scene == scene)
            std::printf("  before the new look: cpu_ms_per_frame=%.3f game_thread_ms_per_frame=%.3f "
                        "draw_calls_per_frame=%.1f (now %.2fx the process's CPU, %.2fx the game thread's)\n",
                        b.cpuMs, b.threadMs, b.drawCalls, cpuMs / b.cpuMs, threadMs / b.threadMs);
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
    int frames = 300;
    // One screen in this process: SCENE FRAMES full|light.
    if (argc >= 4) return runScreen(std::atoi(argv[1]), std::atoi(argv[2]), std::string(argv[3]) == "light");
    if (argc == 2) frames = std::atoi(argv[1]);
    if (frames < 1) {
        std::fprintf(stderr, "usage: bench_window [FRAMES]   (FRAMES: a whole number above 0)\n");
        return 2;
    }
    int status = 0;
    for (int scene : {0, 2, 3, 19}) {
        for (const char* look : {"full", "light"}) {
            pid_t pid = ::fork();
            if (pid == 0) {
                std::string s = std::to_string(scene), f = std::to_string(frames);
                ::execl("/proc/self/exe", argv[0], s.c_str(), f.c_str(), look, static_cast<char*>(nullptr));
                _exit(127);
            }
            int ws = 0;
            ::waitpid(pid, &ws, 0);
            if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) status = 1;
        }
    }
    return status;
}
