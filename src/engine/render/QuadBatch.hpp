#pragma once
// Textured, coloured quads gathered into runs by texture and drawn with one call per run.
//
// In order (the world's see-through things, sorted by distance): a run ends when the texture
// changes. Layered (the screen): a quad joins the earliest run of its texture that comes after
// every earlier quad it overlaps, so the picture is the same as drawing one by one, and a menu
// full of buttons, labels and icons from the atlas is still a handful of calls. Texture 0 means
// plain colour, drawn by a program that samples nothing (large panels cost far less that way on
// a software rasteriser).
#include <cstdint>
#include <vector>

namespace swim::engine::render {

struct QuadVertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;  // premultiplied colour
};

class QuadBatch {
public:
    static constexpr int kMaxQuads = 4096;    // per upload; 16-bit indices
    static constexpr int kMaxLayered = 1024;  // per layered upload: the overlap search is quadratic

    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    void create();
    // The programs that draw textured and plain runs; the caller sets their uniforms.
    void setPrograms(unsigned textured, unsigned plain) {
        textured_ = textured;
        plain_ = plain;
    }
    // Layered runs of this texture sample it through this sampler: the UI atlas is drawn on the
    // screen near the size it was baked at, where plain bilinear filtering looks as good as
    // mipmaps and costs half as much on a software rasteriser. 0: the texture's own filtering.
    void setScreenSampler(unsigned texture, unsigned sampler) {
        screenTexture_ = texture;
        screenSampler_ = sampler;
    }
    // Draws what has gathered, then switches mode.
    void setLayered(bool on);
    // Corners in order bottom-left, bottom-right, top-right, top-left as seen by the viewer.
    void add(unsigned texture, const QuadVertex corners[4]);
    // Draws what has gathered, blending on (as the caller set it) except for runs of opaque
    // plain colour. Leaves the last run's program bound.
    void flush();
    int drawCalls() const { return drawCalls_; }
    void resetCounters() { drawCalls_ = 0; }

private:
    struct Run {
        unsigned texture = 0;
        bool opaque = true;  // plain and fully opaque: drawn without blending
        std::vector<QuadVertex> vertices;
    };
    struct Placed {
        float x0, y0, x1, y1;
        int run;
    };
    int newRun(unsigned texture);

    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned textured_ = 0, plain_ = 0;
    unsigned screenTexture_ = 0, screenSampler_ = 0;
    bool layered_ = false;
    std::vector<Run> runs_;  // the first runCount_ are in use; the rest keep their storage
    int runCount_ = 0;
    std::vector<Placed> placed_;
    int quadCount_ = 0;
    int drawCalls_ = 0;
};

}  // namespace swim::engine::render
