#pragma once
// Draws scenes with OpenGL 3.3 core (keeping to what OpenGL ES 3.0 also has): every enabled camera
// by depth, meshes lit by the scene's sun and sky with its shadows, made surfaces and fog over a
// sky, sprites, 3D text labels, the UI canvases
// scaled with the screen, then the immediate-mode pass's textures and the registered overlays.
// What each kind of component shows it says itself, through the records of
// engine/core/DrawList.hpp; the renderer knows no package. Needs a current GL context of the
// screen's size, from creation to destruction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"

namespace swim::engine {

// How much of the look is worked out per pixel. Full: light, highlights, waves and fog at every
// pixel, with two soft looks into a 1024-texel shadow map. Light: the same light worked out at
// the shapes' corners, one look into a 512-texel map; for screens drawn in software, where every
// pixel's work is the CPU's.
enum class DrawQuality { Full, Light };

class Renderer : public FrameDrawer {
public:
    // Loads GL objects, the font and the generated textures; `error` says why when it fails.
    static std::unique_ptr<Renderer> create(std::string& error, DrawQuality quality = DrawQuality::Full);
    ~Renderer() override;

    void resize(int width, int height);
    DrawQuality quality() const;
    void draw(Scene& scene) override;
    void finish(Scene& scene) override;

    // The last finished frame, RGBA, rows from the top; call before the buffers are swapped.
    std::vector<uint8_t> readPixels(int& width, int& height) const;
    bool writePng(const std::string& path, std::string& error) const;
    // Draw calls the last finished frame took (scene, UI, immediate-mode pass, placeholders,
    // the sun's shadow map).
    int lastDrawCalls() const;
    // The sun's shadow map in the last finished frame: its draw calls, and the seconds it took
    // to send them (with setShadowTiming(true), to draw them too: the pass waits for the GPU
    // before and after, which costs frames their overlap; for measuring only).
    int lastShadowDrawCalls() const;
    double lastShadowSeconds() const;
    void setShadowTiming(bool waitForIt);
    // Shadows on (as scenes ask) or off everywhere, to compare.
    void setShadows(bool on);

private:
    Renderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace swim::engine
