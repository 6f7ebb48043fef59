/*
 * Gathers quads on the CPU and sends them to OpenGL in bulk. Each added quad goes into a run, and
 * a flush uploads the runs back to back into one vertex buffer, then draws each as a slice of an
 * index buffer that never changes. The buffers must be created, with a context current, before the
 * first flush that has quads to draw. Adding can itself flush when the batch is full, so the state
 * that drawing relies on must already be set while quads are being added.
 */
#include "engine/render/QuadBatch.hpp"

#include "engine/render/GlApi.hpp"

#include <algorithm>
#include <cstddef>

namespace swim::engine::render {

// Names still 0 are skipped, so a batch that was never created makes no GL calls; otherwise the
// context must still be current.
QuadBatch::~QuadBatch() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::create() {
    std::vector<uint16_t> indices;
    indices.reserve(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        // Quad 1 starts at vertex 4 and gets the triangles 4, 5, 6 and 4, 6, 7. The highest index
        // is 4095 * 4 + 3 = 16383, well within 16 bits.
        auto b = static_cast<uint16_t>(q * 4);
        indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                       static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
    }
    placed_.reserve(kMaxLayered);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, kMaxQuads * 4 * sizeof(QuadVertex), nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &ibo_);
    // The vertex array remembers this binding, so flush need not bind the indices again. It
    // doesn't remember GL_ARRAY_BUFFER, which flush binds itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glBindVertexArray(0);
}

void QuadBatch::setLayered(bool on) {
    if (on == layered_) return;
    // Must come before the change: flush reads layered_ to choose the sampler, and quads gathered
    // in order have no boxes in placed_ to test against.
    flush();
    layered_ = on;
}

// Returns an index, not a reference, because growing runs_ may move the runs. A reused run keeps
// its vertex storage.
int QuadBatch::newRun(unsigned texture) {
    if (runCount_ == static_cast<int>(runs_.size())) runs_.emplace_back();
    Run& r = runs_[runCount_];
    r.texture = texture;
    r.opaque = texture == 0;
    r.vertices.clear();
    return runCount_++;
}

void QuadBatch::add(unsigned texture, const QuadVertex corners[4]) {
    if (quadCount_ >= (layered_ ? kMaxLayered : kMaxQuads)) flush();
    int run = -1;
    if (!layered_) {
        run = runCount_ > 0 && runs_[runCount_ - 1].texture == texture ? runCount_ - 1 : newRun(texture);
    } else {
        // The corners may be turned or mirrored, so the box is taken from their minima and maxima.
        // Depth plays no part.
        Placed p{corners[0].x, corners[0].y, corners[0].x, corners[0].y, 0};
        for (int i = 1; i < 4; ++i) {
            p.x0 = std::min(p.x0, corners[i].x);
            p.x1 = std::max(p.x1, corners[i].x);
            p.y0 = std::min(p.y0, corners[i].y);
            p.y1 = std::max(p.y1, corners[i].y);
        }
        // The last run holding something this quad covers: it has to be drawn after that.
        int after = -1;
        // Newest first, stopping once the last run is reached, since no later one can be found.
        // The comparisons are strict: boxes spanning 0 to 10 and 10 to 20 only touch and may share
        // or swap runs.
        for (auto it = placed_.rbegin(); it != placed_.rend() && after < runCount_ - 1; ++it)
            if (it->run > after && it->x0 < p.x1 && p.x0 < it->x1 && it->y0 < p.y1 && p.y0 < it->y1) after = it->run;
        // Run `after` itself will do, as quads within a run are drawn in the order added. With
        // textures 5, 0 in runs 0, 1, a new quad of texture 5 joins run 0 if it is clear of run 1,
        // but opens run 2 if it overlaps a quad there.
        for (int r = std::max(after, 0); r < runCount_; ++r)
            if (runs_[r].texture == texture) {
                run = r;
                break;
            }
        if (run < 0) run = newRun(texture);
        p.run = run;
        placed_.push_back(p);
    }
    Run& r = runs_[run];
    r.vertices.insert(r.vertices.end(), corners, corners + 4);
    // One corner below 255 makes the whole run blend, and nothing turns it back.
    r.opaque = r.opaque && corners[0].a == 255 && corners[1].a == 255 && corners[2].a == 255 && corners[3].a == 255;
    ++quadCount_;
}

void QuadBatch::flush() {
    if (quadCount_ == 0) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan the old storage so the driver need not wait for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, kMaxQuads * 4 * sizeof(QuadVertex), nullptr, GL_STREAM_DRAW);
    GLintptr offset = 0;
    for (int r = 0; r < runCount_; ++r) {
        const auto& v = runs_[r].vertices;
        auto bytes = static_cast<GLsizeiptr>(v.size() * sizeof(QuadVertex));
        glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, v.data());
        offset += bytes;
    }
    glActiveTexture(GL_TEXTURE0);
    // No run wants program 0 once the programs are set, so the first run binds its own whatever
    // was bound before.
    unsigned program = 0;
    size_t firstQuad = 0;
    const bool sampled = layered_ && screenSampler_ != 0;
    for (int r = 0; r < runCount_; ++r) {
        const Run& run = runs_[r];
        unsigned want = run.texture ? textured_ : plain_;
        if (want != program) {
            glUseProgram(want);
            program = want;
        }
        if (run.texture) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            // A bound sampler overrides the texture's own filtering, so it is taken off again for
            // other textures.
            if (sampled) glBindSampler(0, run.texture == screenTexture_ ? screenSampler_ : 0);
        }
        if (run.opaque) glDisable(GL_BLEND);
        size_t quads = run.vertices.size() / 4;
        // The offset is in bytes: after 10 quads a run starts at 10 * 6 * 2 = 120.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(firstQuad * 6 * sizeof(uint16_t)));
        if (run.opaque) glEnable(GL_BLEND);
        firstQuad += quads;
        ++drawCalls_;
    }
    if (sampled) glBindSampler(0, 0);
    runCount_ = 0;
    placed_.clear();
    quadCount_ = 0;
}

}  // namespace swim::engine::render
