#pragma once
// Window mode, the default without --headless: the game in a resizable window of its own, in
// real time (each frame lasts the real time since the last, at most 0.1 s), with the mouse,
// keyboard, touch screen, accelerometer and sound of the machine. The input script, --frames,
// --dump and --screenshot work as in headless runs; the picture is the last frame shown.
//
// Also the pictures of headless runs: --screenshot draws every frame on a hidden window of SDL's
// offscreen video driver. Headless runs without --screenshot never start SDL.
#include <memory>
#include <string>

#include "app/RunnerOptions.hpp"

namespace swim::engine {
class FrameDrawer;
}

namespace swim::app {

// Runs to the end and returns the exit status: 0; 2 for a bad input script, unreadable files or
// when there is no display to open a window on (one line on standard error).
int runWindow(const RunnerOptions& options);

class HeadlessPicture {
public:
    // A hidden window with its GL context and the renderer, of the screen's size. Uses SDL's
    // offscreen driver unless SDL_VIDEODRIVER names another. Null, with `error` set, when it
    // cannot be had (or the build has no drawing layer). `lightLook`: the light look (--look light).
    static std::unique_ptr<HeadlessPicture> open(int width, int height, bool lightLook, std::string& error);
    ~HeadlessPicture();
    HeadlessPicture(const HeadlessPicture&) = delete;
    HeadlessPicture& operator=(const HeadlessPicture&) = delete;

    engine::FrameDrawer* drawer();
    // The last frame drawn, as a PNG file.
    bool write(const std::string& path, std::string& error);

private:
    HeadlessPicture();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace swim::app
