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
#include "app/ScreenControls.hpp"
#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/StateDump.hpp"
#include "engine/device/SdlDevice.hpp"
#include "engine/device/SdlInput.hpp"
#include "engine/device/WebPage.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/core/Scene.hpp"
#include "platform/Camera.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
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

std::unique_ptr<HeadlessPicture> HeadlessPicture::open(int, int, bool, std::string& error) {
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
#ifndef __EMSCRIPTEN__
// Frames are paced to at most about 60 a second even where the swap does not wait (the browser
// paces them itself).
constexpr double kShortestFrame = 1.0 / 60 - 0.002;
#endif
constexpr double kLongestFrame = 0.1;

int failLine(const std::string& msg) {
    std::fprintf(stderr, "swimrace: %s\n", msg.c_str());
    return 2;
}

int noDisplay(const std::string& why) {
    return failLine("no display to open a window on (" + why +
                    "); run it under a desktop session, or with xvfb-run, or use --headless");
}

// One game in the window, a frame at a time: the desktop runs step() in a loop of its own, the
// browser once per animation frame (its page owns the loop, so everything the frames use lives
// here, on the heap).
class WindowGame {
public:
    // Opens the window and starts the game; null with `status` set when the run ends before its
    // first frame (the reason is on standard error).
    static std::unique_ptr<WindowGame> start(const RunnerOptions& options, int& status);
    ~WindowGame();
    // One frame (in the browser with a fixed frame duration, as many as fit in a short slice of
    // the animation frame); false once the run has ended.
    bool step();
    // Writes the dump and the picture asked for and closes everything; the exit status.
    int finish();
#ifdef __EMSCRIPTEN__
    // The state dump and the live controls now, and where an object is seen (the browser's
    // tests ask for them).
    bool dumpNow(const std::string& dumpFile, const std::string& controlsFile);
    bool screenPoint(const std::string& path, const std::string& via, const std::string& file);
#endif

private:
    bool frame(double dt, bool draw = true);

    RunnerOptions options_;
    RunFiles files_;
    std::unique_ptr<engine::sdl::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::Runtime> rt_;
    engine::sdl::DeviceExtras* extras_ = nullptr;
    std::unique_ptr<engine::sdl::InputMapper> mapper_;
    std::unique_ptr<InputPlayer> player_;
    PadActions padActions_;
    std::string dumpError_;
    int winW_ = 0, winH_ = 0, pixW_ = 0, pixH_ = 0;
    std::vector<uint8_t> picture_;
    int pictureW_ = 0, pictureH_ = 0;
    Clock::time_point last_;
    long frames_ = 0;
    int status_ = 0;
    bool ended_ = false;
    bool firstShown_ = false;
};

std::unique_ptr<WindowGame> WindowGame::start(const RunnerOptions& options, int& status) {
    const char* namedDriver = std::getenv("SDL_VIDEODRIVER");
    bool driverNamed = namedDriver && *namedDriver;
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // Asking SDL anyway would only get a line from the Wayland library and the offscreen driver.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (!driverNamed && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        status = noDisplay("DISPLAY and WAYLAND_DISPLAY are unset");
        return nullptr;
    }
#endif

    std::unique_ptr<WindowGame> g(new WindowGame());
    g->options_ = options;
    std::string error;
    if (!openRunFiles(options, g->files_, error)) {
        status = failLine(error);
        return nullptr;
    }

    // The window first: without a display nothing else is started. It shows once the first scene
    // is loaded.
    engine::sdl::WindowSettings ws;
    ws.width = options.screenWidth;
    ws.height = options.screenHeight;
    ws.visible = false;
    ws.smoothInSoftware = options.look == LookChoice::Full;
    g->window_ = engine::sdl::Window::open(ws, error);
    if (!g->window_) {
        g.reset();
        status = noDisplay(error);
        return nullptr;
    }
    std::string driver = g->window_->videoDriver();
    if (!driverNamed &&
        std::find(std::begin(kHiddenDrivers), std::end(kHiddenDrivers), driver) != std::end(kHiddenDrivers)) {
        g.reset();
        std::string tried;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (const char* v = std::getenv(name); v && *v)
                tried += std::string(tried.empty() ? "" : ", ") + name + "=" + v;
        status = noDisplay("SDL reached none" + (tried.empty() ? std::string() : " at " + tried) +
                           " and fell back to its " + driver + " driver");
        return nullptr;
    }
    engine::DrawQuality quality = engine::DrawQuality::Full;
    if (options.look == LookChoice::Light ||
        (options.look == LookChoice::Auto && g->window_->softwareRasteriser())) {
        quality = engine::DrawQuality::Light;
    }
    g->renderer_ = engine::Renderer::create(error, quality);
    if (!g->renderer_) {
        g.reset();
        status = failLine("cannot draw in the window: " + error);
        return nullptr;
    }
    g->window_->windowSize(g->winW_, g->winH_);
    g->window_->drawableSize(g->pixW_, g->pixH_);
    g->renderer_->resize(g->pixW_, g->pixH_);

    RunnerOptions opts = options;
    opts.screenWidth = g->pixW_;
    opts.screenHeight = g->pixH_;
    if (opts.store.empty()) opts.store = engine::sdl::prefStorePath();
    g->rt_ = startGame(opts, g->files_.sink, error, /*soundDevice=*/true);
    if (!g->rt_) {
        g.reset();
        status = failLine(error);
        return nullptr;
    }
    engine::Runtime& rt = *g->rt_;
    rt.setDrawer(g->renderer_.get());
    if (options.look == LookChoice::Auto && g->window_->softwareRasteriser())
        logTagged("render", "the screen is drawn in software (" + g->window_->rendererName() +
                                "): the light look, " +
                                (g->window_->samples() > 0 ? "smooth edges" : "no smooth edges"));
#ifdef __EMSCRIPTEN__
    engine::web::attachStore(&rt.store());
#endif
    g->extras_ = &rt.addService(std::make_unique<SdlDeviceLinks>()).extras;
    g->mapper_ = std::make_unique<engine::sdl::InputMapper>(options.platform != Platform::Editor);
    g->mapper_->setSizes(g->winW_, g->winH_, g->pixW_, g->pixH_);
    g->mapper_->setAccelerometer(g->extras_->accelerometer());
    engine::sdl::DeviceExtras* extras = g->extras_;
    g->mapper_->setPadHooks([extras](int index) { return extras->openPad(index); },
                            [extras](SDL_JoystickID id) { extras->closePad(id); });
    g->player_ = std::make_unique<InputPlayer>(std::move(g->files_.commands), rt, options.input);
    WindowGame* self = g.get();
    g->player_->onDump = [self](const std::string& file) {
        if (!writeDump(*self->rt_, file, self->dumpError_)) self->rt_->writeLog("[error] " + self->dumpError_);
    };
    g->window_->show();
    g->last_ = Clock::now();
    status = 0;
    return g;
}

// One frame of `dt` seconds; false when the run ends with it (its status set).
bool WindowGame::frame(double dt, bool draw) {
    engine::Runtime& rt = *rt_;
    auto& raw = rt.input().raw;
    mapper_->beginFrame(raw);
    SDL_Event e;
    while (SDL_PollEvent(&e)) mapper_->handle(e, raw);
    if (mapper_->quitRequested()) return false;
    if (mapper_->takeResized()) {
        window_->windowSize(winW_, winH_);
        window_->drawableSize(pixW_, pixH_);
        mapper_->setSizes(winW_, winH_, pixW_, pixH_);
        rt.setScreen(pixW_, pixH_);
        renderer_->resize(pixW_, pixH_);
    }
    if (!player_->beforeFrame(dt)) {
        status_ = failLine(player_->error());
        return false;
    }
    if (player_->quitRequested() || rt.quitRequested()) return false;
    padActions_.beforeFrame(rt);
    rt.setDrawer(draw ? renderer_.get() : nullptr);
    rt.frame(dt);
    if (draw && !options_.screenshot.empty()) picture_ = renderer_->readPixels(pictureW_, pictureH_);
    ++frames_;
    return !rt.quitRequested() && !(options_.frames && frames_ >= *options_.frames);
}

bool WindowGame::step() {
    if (ended_) return false;
    Clock::time_point start = Clock::now();
    bool goOn = true;
    if (options_.fixedDt) {
#ifdef __EMSCRIPTEN__
        // Replays in the browser: frames of the fixed duration, as many as fit in a few
        // milliseconds of this animation frame, so a long replay does not take its real time.
        // Only the last of them is drawn; the others run as headless frames do (the GUI pass
        // runs, nothing is drawn), which changes nothing the game does.
        constexpr double kSlice = 0.010;
        while (goOn && std::chrono::duration<double>(Clock::now() - start).count() < kSlice)
            goOn = frame(options_.dt, /*draw=*/false);
        if (goOn) goOn = frame(options_.dt, /*draw=*/true);
#else
        goOn = frame(options_.dt);
#endif
    } else {
        double dt = frames_ == 0 ? 1.0 / 60 : std::chrono::duration<double>(start - last_).count();
        goOn = frame(std::clamp(dt, 1e-4, kLongestFrame));
    }
    last_ = start;
    window_->swap();
#ifdef __EMSCRIPTEN__
    if (frames_ > 0 && !firstShown_) {
        firstShown_ = true;
        engine::web::firstFrameDrawn();
    }
#endif
    if (!goOn) ended_ = true;
    return goOn;
}

int WindowGame::finish() {
    std::string error;
    int status = status_;
    if (!options_.dump.empty() && !writeDump(*rt_, options_.dump, error)) status = failLine(error);
    if (!options_.screenshot.empty()) {
        if (picture_.empty())
            status = failLine("--screenshot: no frame was drawn");
        else if (!engine::sdl::writePng(options_.screenshot, picture_, pictureW_, pictureH_, error))
            status = failLine(error);
    }
    return status;
}

#ifdef __EMSCRIPTEN__
bool WindowGame::dumpNow(const std::string& dumpFile, const std::string& controlsFile) {
    std::string error;
    if (!writeDump(*rt_, dumpFile, error)) {
        rt_->writeLog("[error] " + error);
        return false;
    }
    std::ofstream out(controlsFile, std::ios::binary | std::ios::trunc);
    out << liveControlsJson(*rt_) << '\n';
    return static_cast<bool>(out);
}

bool WindowGame::screenPoint(const std::string& path, const std::string& via, const std::string& file) {
    nlohmann::json answer;
    engine::Scene* scene = rt_->scene();
    SceneObject* target = scene ? scene->find(path) : nullptr;
    SceneObject* camObj = scene && !via.empty() ? scene->find(via) : nullptr;
    Camera* cam = via.empty() ? Camera::main() : camObj ? camObj->get<Camera>() : nullptr;
    Vec2 p;
    std::string error;
    if (!target)
        answer["error"] = "no object at \"" + path + "\"";
    else if (!cam)
        answer["error"] = "no camera at \"" + via + "\"";
    else if (!objectScreenPoint(*target, *cam, p, error))
        answer["error"] = error;
    else
        answer = {{"x", p.x}, {"y", p.y}};
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << answer.dump() << '\n';
    return static_cast<bool>(out) && !answer.contains("error");
}

#endif

WindowGame::~WindowGame() {
#ifdef __EMSCRIPTEN__
    engine::web::attachStore(nullptr);
#endif
    player_.reset();
    rt_.reset();
    // The scene's sound sources are gone with the runtime; now the sound device can close, then
    // the GL objects while their context is current, then the window.
    engine::audio::reset();
    renderer_.reset();
    window_.reset();
    SDL_Quit();
    files_.flush();
    std::fflush(stdout);
}

#ifdef __EMSCRIPTEN__
// The browser's animation frames drive the game; the game that runs lives here.
std::unique_ptr<WindowGame> g_browserGame;

}  // namespace

// Called by the page's tests: the state dump now, in /tmp/now.json, and the controls a player
// can press now, in /tmp/controls.json.
extern "C" EMSCRIPTEN_KEEPALIVE int swim_web_dump() {
    if (!g_browserGame) return 0;
    return g_browserGame->dumpNow("/tmp/now.json", "/tmp/controls.json") ? 1 : 0;
}

// Called by the page's tests: where a player sees the object at `path` through the camera of
// the object at `via` (or the main camera), as the input script's tap-object finds it, written
// to /tmp/point.json as {"x", "y"} in screen pixels with a bottom-left origin, or {"error"}.
extern "C" EMSCRIPTEN_KEEPALIVE int swim_web_screen_point(const char* path, const char* via) {
    if (!g_browserGame) return 0;
    return g_browserGame->screenPoint(path, via, "/tmp/point.json") ? 1 : 0;
}

namespace {

void browserFrame() {
    if (g_browserGame->step()) return;
    emscripten_cancel_main_loop();
    int status = g_browserGame->finish();
    g_browserGame.reset();
    engine::web::gameEnded(status);
}
#endif

}  // namespace

int runWindow(const RunnerOptions& options) {
    int status = 0;
    auto game = WindowGame::start(options, status);
    if (!game) return status;
#ifdef __EMSCRIPTEN__
    // The page's loop takes over; main returns and the runtime stays alive.
    g_browserGame = std::move(game);
    emscripten_set_main_loop(browserFrame, 0, false);
    return 0;
#else
    for (;;) {
        Clock::time_point start = Clock::now();
        if (!game->step()) break;
        std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kShortestFrame)));
    }
    status = game->finish();
    return status;
#endif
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

std::unique_ptr<HeadlessPicture> HeadlessPicture::open(int width, int height, bool lightLook, std::string& error) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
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
    p->impl_->renderer =
        engine::Renderer::create(error, lightLook ? engine::DrawQuality::Light : engine::DrawQuality::Full);
    if (!p->impl_->renderer) return nullptr;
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
