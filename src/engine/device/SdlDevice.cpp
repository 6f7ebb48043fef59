/*
 * Wraps SDL for the game: the window with its OpenGL context, controllers, motion sensor and
 * vibration, and a few helpers for links, the settings path and pictures. Window::open tries a
 * smoothed context first and falls back to a plain one, and Window's destructor undoes whatever
 * part was built. DeviceExtras treats each of its subsystems as optional and remembers which ones
 * started, so that it stops just those. Browser builds take the calls in the web namespace for
 * several of these jobs.
 */
#include "engine/device/SdlDevice.hpp"

#include <stb_image_write.h>

#include "engine/device/WebPage.hpp"
#include "platform/Log.hpp"

namespace swim::engine::sdl {

namespace {

// GL_RENDERER of the current context, through SDL's loader (the device layer draws nothing and
// links no GL of its own).
std::string currentRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kRenderer = 0x1F01;  // GL_RENDERER
    // The name can be read only while a context is current; a missing function or name gives an
    // empty string.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

// Looks for a known name anywhere in the text, because drivers add details around it, as in
// "llvmpipe (LLVM, 256 bits)". Upper and lower case must match.
bool isSoftwareRasteriser(std::string_view rendererName) {
    constexpr std::string_view kSoftware[] = {"llvmpipe", "softpipe", "swrast", "SwiftShader",
                                              "Software Rasterizer", "Apple Software Renderer",
                                              "Microsoft Basic Render Driver",
                                              "GDI Generic"};
    for (std::string_view name : kSoftware)
        if (rendererName.find(name) != std::string_view::npos) return true;
    return false;
}

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    // Hints first: they are read when the subsystems start.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Made only after the subsystems have started, since its destructor stops them. From here on,
    // every early return destroys this half-built window and so cleans up by itself.
    std::unique_ptr<Window> w(new Window());
#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before the loop below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!settings.visible) flags |= SDL_WINDOW_HIDDEN;
    // Smooth edges: four samples a pixel where the display offers them (in the browser, WebGL's
    // antialias attribute), else a window and context without, rather than none at all.
    for (int samples : {settings.samples, 0}) {
        // The attributes keep their values between attempts, so the second pass has to clear them
        // explicitly.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      settings.width, settings.height, flags);
        if (w->window_) w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->samples_ = samples;
            // SDL_GL_CreateContext also makes the new context current, which the name query
            // depends on.
            w->rendererName_ = currentRendererName();
#ifdef __EMSCRIPTEN__
            if (std::string unmasked = web::unmaskedRenderer(); !unmasked.empty()) w->rendererName_ = unmasked;
#endif
            // Drawn in software: the samples would cost the CPU four times the work a pixel.
            if (samples == 0 || settings.smoothInSoftware || !isSoftwareRasteriser(w->rendererName_)) break;
            // Reached only with samples asked for on a software renderer. With 4 samples on
            // llvmpipe, the first pass ends here and the second builds the window again with 0,
            // where the test above always breaks.
            SDL_GL_DeleteContext(w->context_);
            w->context_ = nullptr;
        }
        if (samples == 0) break;
        // The window goes too, not just the context, because its pixel format was chosen with the
        // samples in it.
        if (w->window_) SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    // A window without a context means that the last attempt, the one without samples, failed as
    // well.
    if (!w->context_) {
#ifdef __EMSCRIPTEN__
        error = std::string("no WebGL 2 context: ") + SDL_GetError();
#else
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
#endif
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // The browser paces frames itself: one per animation frame.
    w->vsync_ = settings.vsync;
#else
    // The driver may refuse the swap interval, so vsync_ records what was obtained and not what
    // was asked for.
    w->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
#endif
    return w;
}

// The context goes before its window, and the subsystems stop last. Either pointer may be null
// after a failed open.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::windowSize(int& w, int& h) const {
    SDL_GetWindowSize(window_, &w, &h);
}
// On high-density displays this can be larger than windowSize, which counts in screen coordinates
// and not in pixels.
void Window::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}
void Window::show() {
    SDL_ShowWindow(window_);
}
void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

// A subsystem that fails to start only leaves its flag false; the rest of the set-up goes on.
DeviceExtras::DeviceExtras() {
    // Controllers in the browser come through its gamepad interface, which SDL reads.
    padSystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
#ifdef __EMSCRIPTEN__
    // The browser's motion events and vibrate call stand in for SDL's sensor and motor.
    accelerometerId_ = web::kTiltSensor;
#else
    sensorSystem_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    if (sensorSystem_) {
        // Stops at the first accelerometer that opens; one that fails to open is passed over for
        // the next.
        for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            sensor_ = SDL_SensorOpen(i);
            if (sensor_) accelerometerId_ = SDL_SensorGetInstanceID(sensor_);
        }
    }
    hapticSystem_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    if (hapticSystem_ && SDL_NumHaptics() > 0) {
        haptic_ = SDL_HapticOpen(0);
        // A motor without simple rumble is closed again, so a non-null haptic_ is always ready for
        // vibrate().
        if (haptic_ && (SDL_HapticRumbleSupported(haptic_) != SDL_TRUE || SDL_HapticRumbleInit(haptic_) != 0)) {
            SDL_HapticClose(haptic_);
            haptic_ = nullptr;
        }
    }
#endif
}

// Open devices are closed before the subsystem they belong to is stopped.
DeviceExtras::~DeviceExtras() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (padSystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (haptic_) SDL_HapticClose(haptic_);
    if (sensor_) SDL_SensorClose(sensor_);
    if (hapticSystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (sensorSystem_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void DeviceExtras::vibrate() {
    logTagged("device", "vibrate");
#ifdef __EMSCRIPTEN__
    web::vibrate(400);
#endif
    // Three quarters strength for 400 milliseconds, the same length as in the browser.
    if (haptic_) SDL_HapticRumblePlay(haptic_, 0.75f, 400);
}

// The device index shifts as controllers come and go, while the instance id stays with one
// connection, so the id is the key in pads_ and the result. Anything that is no controller, or
// fails to open, gives -1.
SDL_JoystickID DeviceExtras::openPad(int deviceIndex) {
    if (!padSystem_ || !SDL_IsGameController(deviceIndex)) return -1;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        logTagged("device", std::string("could not open a game controller: ") + SDL_GetError());
        return -1;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad);  // opened twice: SDL counts the openings
        return id;
    }
    pads_[id] = pad;
    logTagged("device", "game controller " + std::to_string(id) + " plugged in");
    return id;
}

void DeviceExtras::closePad(SDL_JoystickID instance) {
    auto it = pads_.find(instance);
    // Ids that were never opened as controllers end here without a log line.
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    logTagged("device", "game controller " + std::to_string(instance) + " unplugged");
}

void openUrl(const std::string& url) {
    // Tested before the address is logged, so a line break in it cannot split the log line. The
    // unsigned type matters: as signed char, UTF-8 bytes would be negative and count as control
    // characters.
    for (unsigned char ch : url)
        if (ch < 0x20 || ch == 0x7f) {
            logTagged("device", "open URL refused: it holds control characters");
            return;
        }
    logTagged("device", "open URL " + url);
    if (url.empty()) return;
#ifdef __EMSCRIPTEN__
    if (!web::openLink(url)) logTagged("device", "could not open the URL: the browser opens only web and e-mail links");
#else
    if (SDL_OpenURL(url.c_str()) != 0) logTagged("device", std::string("could not open the URL: ") + SDL_GetError());
#endif
}

std::string prefStorePath() {
#ifdef __EMSCRIPTEN__
    return web::storePath();
#endif
    char* p = SDL_GetPrefPath("", "swimrace");
    // SDL returns null when it cannot provide the folder; SettingsStore takes the empty path as
    // memory only.
    if (!p) return {};
    std::string path = std::string(p) + "settings.txt";
    // SDL allocated the string, so SDL must free it, and only after the copy above.
    SDL_free(p);
    return path;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
    // Four bytes a pixel are required, so 2x2 needs exactly 16. Widening to size_t before
    // multiplying keeps large pictures from overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write to " + path;
        return false;
    }
    // The last argument is the bytes per row: rows follow each other without padding, top row
    // first.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the picture " + path;
        return false;
    }
    return true;
}

}  // namespace swim::engine::sdl
