#pragma once
// The device under the game in window builds, through SDL2: the window with its OpenGL 3.3 core
// context, the accelerometer, vibration, opening links and the folder for stored settings.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace swim::engine::sdl {

struct WindowSettings {
    std::string title = "Swimrace";
    int width = 800, height = 480;
    bool visible = true;  // false: a hidden window, for pictures without a display
    bool vsync = true;
    int samples = 4;  // multisampling of the screen's edges; 0: none
    // Where the screen is drawn in software (no GPU), multisampling would multiply the CPU's
    // work for each pixel: false opens the window again without it there.
    bool smoothInSoftware = true;
};

// Whether an OpenGL renderer's name (GL_RENDERER) is one that draws in software on the CPU:
// Mesa's llvmpipe, softpipe and swrast, SwiftShader, and the system fallbacks of macOS and Windows.
bool isSoftwareRasteriser(std::string_view rendererName);

class Window {
public:
    // Starts SDL's video, opens a resizable window and makes an OpenGL 3.3 core context current
    // on it, multisampled where the display offers it. Null, with `error` set to SDL's reason, when there is no display or no GL.
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    void windowSize(int& w, int& h) const;    // SDL window coordinates (mouse positions)
    void drawableSize(int& w, int& h) const;  // pixels (the screen the game draws on)
    void show();
    void swap();
    // The swap waits for the display's refresh.
    bool vsync() const { return vsync_; }
    // SDL's video driver ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;
    // The context's renderer as OpenGL names it, and whether it draws in software.
    const std::string& rendererName() const { return rendererName_; }
    bool softwareRasteriser() const { return isSoftwareRasteriser(rendererName_); }
    int samples() const { return samples_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
    std::string rendererName_;
    int samples_ = 0;
};

// The accelerometer, the rumble motor and the game controllers, where the device has them. Lives
// inside a window's lifetime (SDL's subsystems are started and stopped with it).
class DeviceExtras {
public:
    DeviceExtras();
    ~DeviceExtras();
    DeviceExtras(const DeviceExtras&) = delete;
    DeviceExtras& operator=(const DeviceExtras&) = delete;

    // The accelerometer's sensor instance, -1 when there is none.
    SDL_SensorID accelerometer() const { return accelerometerId_; }
    bool canRumble() const { return haptic_ != nullptr; }
    // Logs "[device] vibrate" and rumbles, where there is a motor.
    void vibrate();
    // Opens the game controller at a device index when it is plugged in (SDL tells of each pad
    // plugged in at the start too); its instance id, or -1 when it cannot be opened. A pad told
    // of twice is opened once. Logs "[device] game controller N plugged in" and, from closePad,
    // "... unplugged".
    SDL_JoystickID openPad(int deviceIndex);
    void closePad(SDL_JoystickID instance);

private:
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    bool padSystem_ = false;
    SDL_Sensor* sensor_ = nullptr;
    SDL_SensorID accelerometerId_ = -1;
    SDL_Haptic* haptic_ = nullptr;
    bool sensorSystem_ = false, hapticSystem_ = false;
};

// Opens a link with the system's handler (SDL_OpenURL; no shell), after the log line
// "[device] open URL <url>". Links with control characters are refused in the log.
void openUrl(const std::string& url);

// The stored-settings file in SDL's preference folder: SDL_GetPrefPath with no organisation and
// the app "swimrace", which on a desktop is $XDG_DATA_HOME/swimrace/ (~/.local/share/swimrace/),
// the same folder as headless runs use. Empty when SDL has none.
std::string prefStorePath();

// Writes RGBA pixels, rows from the top, as a PNG file.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

}  // namespace swim::engine::sdl
