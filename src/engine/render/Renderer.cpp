// The frame as the drawing layer runs it: the cameras' world, then the UI canvases (draw), then
// the immediate-mode pass's textures and the overlays (finish); and the picture read back.
#include "engine/render/Renderer.hpp"

#include <stb_image_write.h>

#include <cstring>

#include "engine/core/Scene.hpp"
#include "engine/render/RendererImpl.hpp"

namespace swim::engine {

using namespace render;

namespace {

// Maps pixels, origin at the bottom-left, to clip space: at a width of 800, x = 0 gives -1, 400
// gives 0 and 800 gives 1. Neither size may be zero, which resize sees to.
Mat4 pixelProjection(int w, int h) {
    Mat4 p;
    p.m[0] = 2.0f / static_cast<float>(w);
    p.m[5] = 2.0f / static_cast<float>(h);
    p.m[12] = -1.0f;
    p.m[13] = -1.0f;
    return p;
}

}  // namespace

// Stops at the first step that fails, leaving its message in `error`; what was made by then is
// freed with the Impl. The order matters: the batch takes program names that must already be
// built, and the screen sampler is tied to the atlas by its id, so the atlas must be baked first.
bool Renderer::Impl::init(std::string& error) {
    if (!programs.build(error, quality == DrawQuality::Light)) return false;
    if (!bakeAtlas(error)) return false;
    if (!initLight(error)) return false;
    meshes.upload();
    batch.create();
    batch.setPrograms(programs.quad, programs.plain);
    glGenSamplers(1, &screenSampler);
    glSamplerParameteri(screenSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(screenSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(screenSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(screenSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    batch.setScreenSampler(atlas.id, screenSampler);
    // GL keeps an error until it is asked for, so this one check covers the calls above, and would
    // also report an error left over from before init.
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

namespace render {

// Runs before anything else touches GL. glGetString gives null when no context is current, which
// is how that case is told apart from a context that is too old.
bool contextIsEnough(std::string& error) {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        error = "no current OpenGL context";
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The browser gives WebGL 2 or nothing: the context was asked for with version 2.
    return true;
#else
    // epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        error = std::string("OpenGL 3.3 is needed; the context has ") + reinterpret_cast<const char*>(version);
        return false;
    }
    return true;
#endif
}

}  // namespace render

// ---------------------------------------------------------------------------------------------
// Renderer

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to delete it. That deletes GL
// objects, so the context must still be current.
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string& error, DrawQuality quality) {
    if (!render::contextIsEnough(error)) return nullptr;
    // The constructor is private, so make_unique can't call it.
    std::unique_ptr<Renderer> r(new Renderer());
    // Set before init, which builds the programs for this quality.
    r->impl_->quality = quality;
    r->impl_->shadowSize = quality == DrawQuality::Light ? 512 : 1024;
    if (!r->impl_->init(error)) return nullptr;
    // Takes the starting size from the current viewport, whose last two values are its width and
    // height.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    r->resize(viewport[2], viewport[3]);
    return r;
}

DrawQuality Renderer::quality() const {
    return impl_->quality;
}

// A minimised window may report 0 by 0; keeping at least 1 avoids a division by zero in the
// projection.
void Renderer::resize(int width, int height) {
    impl_->width = std::max(1, width);
    impl_->height = std::max(1, height);
}

// Starts the frame's counters afresh; finish goes on adding to them and then publishes the sums,
// so each draw should be followed by one finish.
void Renderer::draw(Scene& scene) {
    Impl& m = *impl_;
    m.batch.resetCounters();
    m.meshDrawCalls = 0;
    m.shadowDrawCalls = 0;
    m.shadowSeconds = 0;
    m.look = scene.look;
    // Other code may have changed the GL state since the last frame, so what is remembered of it
    // is dropped.
    m.current = Impl::Program::None;
    m.quadMatrix = nullptr;
    m.clipping = false;
    m.gather(scene);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m.width, m.height);
    // Clears as well as draws obey the scissor and the write masks, so leftovers from other code
    // would leave parts of the frame untouched.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);

    m.drawCameras();

    Mat4 pixels = pixelProjection(m.width, m.height);
    m.beginScreen();
    m.useQuads(pixels);
    m.batch.setLayered(true);
    m.drawCanvases(false);
    // These quads must reach the screen now, before anything drawn between draw and finish, or
    // they would cover it.
    m.batch.flush();
    m.current = Impl::Program::None;
    // The matrix is a local, so no pointer to it may outlast the call.
    m.quadMatrix = nullptr;
}

// Sets the framebuffer and viewport again, since code run after draw may have changed them. All
// three layers share one batch; they are added from back to front, and layering keeps that order
// wherever they overlap.
void Renderer::finish(Scene&) {
    Impl& m = *impl_;
    Mat4 pixels = pixelProjection(m.width, m.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m.width, m.height);
    m.clipping = false;
    m.beginScreen();
    m.useQuads(pixels);
    m.batch.setLayered(true);
    m.drawGuiCommands();
    m.drawCanvases(true);
    m.drawOverlays();
    m.batch.flush();
    m.current = Impl::Program::None;
    m.quadMatrix = nullptr;
    glUseProgram(0);
    // With no vertex array bound, later code can't alter the renderer's by accident.
    glBindVertexArray(0);
    // Published only here, so the getters keep giving the last finished frame while the next is
    // being drawn.
    m.lastDrawCalls = m.batch.drawCalls() + m.meshDrawCalls + m.shadowDrawCalls;
    m.lastShadowDrawCalls = m.shadowDrawCalls;
    m.lastShadowSeconds = m.shadowSeconds;
}

int Renderer::lastDrawCalls() const {
    return impl_->lastDrawCalls;
}

int Renderer::lastShadowDrawCalls() const {
    return impl_->lastShadowDrawCalls;
}

double Renderer::lastShadowSeconds() const {
    return impl_->lastShadowSeconds;
}

void Renderer::setShadowTiming(bool waitForIt) {
    impl_->timingShadows = waitForIt;
}

void Renderer::setShadows(bool on) {
    impl_->shadowsEnabled = on;
}

// The size is the one last given to resize, not asked of the window.
std::vector<uint8_t> Renderer::readPixels(int& width, int& height) const {
    width = impl_->width;
    height = impl_->height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(row * height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL gives the bottom row first.
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 then 1 and 3 change places,
    // and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

bool Renderer::writePng(const std::string& path, std::string& error) const {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = readPixels(w, h);
    // The last argument is the bytes from one row to the next; the rows are packed without
    // padding. A result of 0 means failure.
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace swim::engine
