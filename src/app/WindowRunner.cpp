/*
 * Runs the game in real time in an SDL window, and gives headless runs a hidden drawing surface
 * for pictures. The window run opens its files, then the window, the renderer and the runtime;
 * each frame then passes from SDL events through the input mapper and the script player to the
 * runtime, which draws through the renderer before the swap. Teardown goes in the reverse order,
 * because the renderer needs the window's GL context and the sound sources must go before their
 * device. Without SWIM_WINDOW the same functions exist but only report that nothing can be drawn.
 */
#include "app/WindowRunner.hpp"

#include <cstdio>

#ifdef SWIM_WINDOW
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/StateDump.hpp"
#include "engine/device/SdlDevice.hpp"
#include "engine/device/SdlInput.hpp"
#include "engine/render/Renderer.hpp"
#endif

namespace swim::app {

#ifndef SWIM_WINDOW

// Defined even though it is empty: destroying a unique_ptr<Impl> needs the complete type. In this
// build impl_ stays null.
struct HeadlessPicture::Impl {};
HeadlessPicture::HeadlessPicture() = default;
HeadlessPicture::~HeadlessPicture() = default;

int runWindow(const RunnerOptions&) {
    std::fprintf(stderr,
                 "swimrace: this build has no window (it was built without SWIM_WINDOW); run it with --headless\n");
    return 2;
}

std::unique_ptr<HeadlessPicture> HeadlessPicture::open(int, int, std::string& error) {
    error = "this build has no drawing layer (it was built without SWIM_WINDOW)";
    return nullptr;
}
engine::FrameDrawer* HeadlessPicture::drawer() {
    return nullptr;
}
bool HeadlessPicture::write(const std::string&, std::string& error) {
    error = "this build has no drawing layer";
    return false;
}

#else

namespace {

using Clock = std::chrono::steady_clock;

// The window's device behind the platform's links and vibration: SDL opens the link, the motor
// (where there is one) rumbles.
class SdlDeviceLinks : public engine::DeviceLinks {
public:
    const char* name() const override { return "device"; }
    void openUrl(const std::string& url) override { engine::sdl::openUrl(url); }
    void vibrate() override { extras.vibrate(); }
    // Public so that runWindow can reach the accelerometer through the same object that drives the
    // vibration.
    engine::sdl::DeviceExtras extras;
};

// Without a display SDL falls back to drivers that show nothing; window mode does not count them
// unless asked for by name.
constexpr const char* kHiddenDrivers[] = {"offscreen", "dummy", "evdev"};
// Frames are paced to at most about 60 a second even where the swap does not wait.
constexpr double kShortestFrame = 1.0 / 60 - 0.002;
constexpr double kLongestFrame = 0.1;

int failLine(const std::string& msg) {
    std::fprintf(stderr, "swimrace: %s\n", msg.c_str());
    return 2;
}

int noDisplay(const std::string& why) {
    return failLine("no display to open a window on (" + why +
                    "); run it under a desktop session, or with xvfb-run, or use --headless");
}


}  // namespace

int runWindow(const RunnerOptions& options) {
    // An empty SDL_VIDEODRIVER counts as unset. A named driver skips both display checks below, so
    // SDL_VIDEODRIVER=dummy runs window mode with nothing to see.
    const char* namedDriver = std::getenv("SDL_VIDEODRIVER");
    bool driverNamed = namedDriver && *namedDriver;
#if defined(__linux__) && !defined(__ANDROID__)
    // Asking SDL anyway would only get a line from the Wayland library and the offscreen driver.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (!driverNamed && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        return noDisplay("DISPLAY and WAYLAND_DISPLAY are unset");
#endif

    RunFiles files;
    std::string error;
    // Opened before SDL starts, so a failure here can return at once with nothing to tear down.
    if (!openRunFiles(options, files, error)) return failLine(error);
    auto& commands = files.commands;
    auto& sink = files.sink;

    // The window first: without a display nothing else is started. It shows once the first scene
    // is loaded.
    engine::sdl::WindowSettings ws;
    ws.width = options.screenWidth;
    ws.height = options.screenHeight;
    ws.visible = false;
    auto window = engine::sdl::Window::open(ws, error);
    if (!window) {
        SDL_Quit();
        return noDisplay(error);
    }
    // Held as a string of its own because the message below still needs it after the window is
    // gone.
    std::string driver = window->videoDriver();
    if (!driverNamed &&
        std::find(std::begin(kHiddenDrivers), std::end(kHiddenDrivers), driver) != std::end(kHiddenDrivers)) {
        window.reset();
        SDL_Quit();
        std::string tried;
        // Lists the displays that were set but not reached: DISPLAY=:0 alone gives " at
        // DISPLAY=:0", and a second one follows after a comma.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (const char* v = std::getenv(name); v && *v)
                tried += std::string(tried.empty() ? "" : ", ") + name + "=" + v;
        return noDisplay("SDL reached none" + (tried.empty() ? std::string() : " at " + tried) +
                         " and fell back to its " + driver + " driver");
    }
    auto renderer = engine::Renderer::create(error);
    if (!renderer) {
        window.reset();
        SDL_Quit();
        return failLine("cannot draw in the window: " + error);
    }
    int winW = 0, winH = 0, pixW = 0, pixH = 0;
    window->windowSize(winW, winH);
    window->drawableSize(pixW, pixH);
    renderer->resize(pixW, pixH);

    // The game's screen is measured in drawable pixels, which on a high-density display outnumber
    // the window's units. The mapper gets both sizes, as a resize must also give it.
    RunnerOptions opts = options;
    opts.screenWidth = pixW;
    opts.screenHeight = pixH;
    if (opts.store.empty()) opts.store = engine::sdl::prefStorePath();
    auto rt = startGame(opts, sink, error, /*soundDevice=*/true);
    // From here on failures set the status instead of returning, so a failed start goes through
    // the same teardown as a finished run.
    int status = 0;
    if (!rt) {
        status = failLine(error);
    } else {
        rt->setDrawer(renderer.get());
        // The runtime owns the service, so this reference is good only until rt.reset().
        auto& extras = rt->addService(std::make_unique<SdlDeviceLinks>()).extras;
        engine::sdl::InputMapper mapper(options.platform != Platform::Editor);
        mapper.setSizes(winW, winH, pixW, pixH);
        mapper.setAccelerometer(extras.accelerometer());
        InputPlayer player(std::move(commands), *rt, options.input);
        std::string dumpError;
        // A dump asked for by the script that cannot be written is logged and the game goes on;
        // the --dump file at exit makes the run fail instead.
        player.onDump = [&](const std::string& file) {
            if (!writeDump(*rt, file, dumpError)) rt->writeLog("[error] " + dumpError);
        };
        window->show();

        std::vector<uint8_t> picture;
        int pictureW = 0, pictureH = 0;
        Clock::time_point last = Clock::now();
        // With frames unset the loop ends only by a break. With --frames 0 it never runs, and a
        // requested screenshot then reports that no frame was drawn.
        for (long n = 0; !options.frames || n < *options.frames; ++n) {
            Clock::time_point start = Clock::now();
            // Nothing precedes the first frame, so it takes a nominal 1/60 s. Later frames take
            // the measured time within bounds: after a 3 s stall the game advances by 0.1 s, and
            // the lower bound keeps dt above zero.
            double dt = n == 0 ? 1.0 / 60 : std::chrono::duration<double>(start - last).count();
            dt = std::clamp(dt, 1e-4, kLongestFrame);
            last = start;

            auto& raw = rt->input().raw;
            mapper.beginFrame(raw);
            SDL_Event e;
            while (SDL_PollEvent(&e)) mapper.handle(e, raw);
            if (mapper.quitRequested()) break;
            // Looked at once the event queue is empty, so several resize events in one frame cost
            // one update, and before rt->frame(), so that frame already draws at the new size.
            if (mapper.takeResized()) {
                window->windowSize(winW, winH);
                window->drawableSize(pixW, pixH);
                mapper.setSizes(winW, winH, pixW, pixH);
                rt->setScreen(pixW, pixH);
                renderer->resize(pixW, pixH);
            }
            // Scripted input comes after the real events and before the frame that should see it.
            // A script error ends the loop with status 2, but the dump and screenshot below are
            // still written.
            if (!player.beforeFrame(dt)) {
                status = failLine(player.error());
                break;
            }
            if (player.quitRequested() || rt->quitRequested()) break;
            rt->frame(dt);
            // Read before the swap, after which the back buffer's contents are undefined. Every
            // frame is read because a quit can make any of them the last.
            if (!options.screenshot.empty()) picture = renderer->readPixels(pictureW, pictureH);
            window->swap();
            if (rt->quitRequested()) break;
            // Measured from the frame's start, so work and swap time count: the target is about
            // 14.7 ms, and a frame that took 10 ms sleeps about 4.7 ms, while a longer one than
            // the target does not wait.
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kShortestFrame)));
        }
        // Needs the live runtime, so it comes before rt.reset().
        if (!options.dump.empty() && !writeDump(*rt, options.dump, error)) status = failLine(error);
        if (!options.screenshot.empty()) {
            if (picture.empty())
                status = failLine("--screenshot: no frame was drawn");
            else if (!engine::sdl::writePng(options.screenshot, picture, pictureW, pictureH, error))
                status = failLine(error);
        }
        rt.reset();
    }
    // The scene's sound sources are gone with the runtime; now the sound device can close, then
    // the GL objects while their context is current, then the window.
    engine::audio::reset();
    renderer.reset();
    window.reset();
    SDL_Quit();
    files.flush();
    std::fflush(stdout);
    return status;
}

struct HeadlessPicture::Impl {
    std::unique_ptr<engine::sdl::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
};

HeadlessPicture::HeadlessPicture() : impl_(std::make_unique<Impl>()) {}

// Reset by hand because members are destroyed only after this body, which would be after SDL_Quit.
// Both may be null when open() gave up halfway.
HeadlessPicture::~HeadlessPicture() {
    impl_->renderer.reset();
    impl_->window.reset();
    SDL_Quit();
}

std::unique_ptr<HeadlessPicture> HeadlessPicture::open(int width, int height, std::string& error) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The constructor is private, which rules out make_unique. On the early returns below,
    // destroying `p` also shuts SDL down.
    std::unique_ptr<HeadlessPicture> p(new HeadlessPicture());
    engine::sdl::WindowSettings ws;
    ws.width = width;
    ws.height = height;
    ws.visible = false;
    ws.vsync = false;
    p->impl_->window = engine::sdl::Window::open(ws, error);
    if (!p->impl_->window) {
        error = "no offscreen drawing surface: " + error;
        return nullptr;
    }
    p->impl_->renderer = engine::Renderer::create(error);
    if (!p->impl_->renderer) return nullptr;
    // The renderer takes the size the surface really has, which need not be the one asked for.
    int w = 0, h = 0;
    p->impl_->window->drawableSize(w, h);
    p->impl_->renderer->resize(w, h);
    return p;
}

// Borrowed: the pointer is good only while this HeadlessPicture lives.
engine::FrameDrawer* HeadlessPicture::drawer() {
    return impl_->renderer.get();
}

bool HeadlessPicture::write(const std::string& path, std::string& error) {
    return impl_->renderer->writePng(path, error);
}

#endif

}  // namespace swim::app
