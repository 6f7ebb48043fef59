/*
 * Builds every shape's triangles on the CPU, uploads them into one vertex and one index buffer,
 * and draws a shape as a range of the indices. Each shape is appended between a begin and an end
 * step; the end step records the range, corrects the winding, measures the radius and moves any
 * glass to the back. Drawing relies on that order to pick the solid or the glass part without a
 * second buffer. Upload comes first, then bind, then any number of draws.
 */
#include "engine/render/Meshes.hpp"

#include "engine/render/GlApi.hpp"
#include "engine/render/Models.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace swim::engine::render {

// An unknown name falls back to a box; pass `known` to tell that from a real "box".
ShapeKind shapeKind(std::string_view name, bool* known) {
    if (known) *known = true;
    if (name == "box") return ShapeKind::Box;
    if (name == "sphere") return ShapeKind::Sphere;
    if (name == "capsule") return ShapeKind::Capsule;
    if (name == "cylinder") return ShapeKind::Cylinder;
    if (name == "plane") return ShapeKind::Plane;
    // Stops short of WheelFar, so the coarse wheel cannot be asked for by name; coarseKind() is
    // the way to it.
    for (int k = static_cast<int>(ShapeKind::Person); k < static_cast<int>(ShapeKind::WheelFar); ++k)
        if (name == modelName(static_cast<ShapeKind>(k))) return static_cast<ShapeKind>(k);
    if (known) *known = false;
    return ShapeKind::Box;
}

// Kinds without a coarse cut come back unchanged, as do the coarse ones, so applying it twice does
// no harm.
ShapeKind coarseKind(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Wheel: return ShapeKind::WheelFar;
        case ShapeKind::Sphere: return ShapeKind::SphereFar;
        case ShapeKind::Capsule: return ShapeKind::CapsuleFar;
        case ShapeKind::Cylinder: return ShapeKind::CylinderFar;
        default: return kind;
    }
}

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSlices = 32;

// Appends to the mesh it refers to and returns indices into the whole vertex list, so shapes can
// follow one another without rebasing.
struct Builder {
    MeshData& d;

    uint32_t vertex(float px, float py, float pz, float nx, float ny, float nz) {
        d.vertices.push_back({px, py, pz, nx, ny, nz});
        return static_cast<uint32_t>(d.vertices.size() - 1);
    }
    // The corners must follow the outline, as the split runs from a to c. Either direction will
    // do, since fixWinding() turns the triangles afterwards.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t e) { d.indices.insert(d.indices.end(), {a, b, c, a, c, e}); }
    // One face of a box: centre, outward normal n and two in-face half axes u, v.
    void face(const float c[3], const float n[3], const float u[3], const float v[3]) {
        uint32_t first = 0;
        for (int k = 0; k < 4; ++k) {
            // The signs go (-,-), (+,-), (+,+), (-,+), which walks round the face as quad() needs.
            float su = (k == 1 || k == 2) ? 1.0f : -1.0f;
            float sv = (k >= 2) ? 1.0f : -1.0f;
            uint32_t i = vertex(c[0] + su * u[0] + sv * v[0], c[1] + su * u[1] + sv * v[1],
                                c[2] + su * u[2] + sv * v[2], n[0], n[1], n[2]);
            if (k == 0) first = i;
        }
        quad(first, first + 1, first + 2, first + 3);
    }
    // Turns a profile in the (radius, y) half plane around the y axis. Each profile point has
    // its own normal (nr outwards, ny up).
    struct ProfilePoint {
        float r, y, nr, ny;
    };
    // Each ring has slices + 1 vertices, the last on top of the first, so the quads need no
    // wrap-around. With 12 slices a row is 13, and the first quad joins base + 0, 1, 14 and 13.
    // Where the radius is 0 one triangle of each quad has no area.
    void lathe(const std::vector<ProfilePoint>& profile, int slices = kSlices) {
        uint32_t base = static_cast<uint32_t>(d.vertices.size());
        for (const auto& p : profile)
            for (int s = 0; s <= slices; ++s) {
                float a = 2.0f * kPi * s / slices;
                float ca = std::cos(a), sa = std::sin(a);
                vertex(p.r * ca, p.y, p.r * sa, p.nr * ca, p.ny, p.nr * sa);
            }
        const uint32_t row = static_cast<uint32_t>(slices) + 1;
        for (uint32_t i = 0; i + 1 < profile.size(); ++i)
            for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
                uint32_t a = base + i * row + s;
                quad(a, a + 1, a + row + 1, a + row);
            }
    }
};

// Sphere rings from the top pole (phi 0) to phi1, radius 0.5, lifted by dy.
void sphereRings(std::vector<Builder::ProfilePoint>& out, int steps, float phi0, float phi1, float dy) {
    for (int i = 0; i <= steps; ++i) {
        float phi = phi0 + (phi1 - phi0) * i / steps;
        float s = std::sin(phi), c = std::cos(phi);
        out.push_back({0.5f * s, 0.5f * c + dy, s, c});
    }
}

}  // namespace

// Counter-clockwise on screen seen from the side the normals face: world and camera space here
// are left-handed (x right, y up, z forward), so the edge cross product points against the normal.
void fixWinding(MeshData& d, uint32_t firstIndex) {
    // Starts at firstIndex, so earlier shapes stay as they are.
    for (size_t t = firstIndex; t + 2 < d.indices.size(); t += 3) {
        const MeshVertex& a = d.vertices[d.indices[t]];
        const MeshVertex& b = d.vertices[d.indices[t + 1]];
        const MeshVertex& c = d.vertices[d.indices[t + 2]];
        float e1[3] = {b.px - a.px, b.py - a.py, b.pz - a.pz};
        float e2[3] = {c.px - a.px, c.py - a.py, c.pz - a.pz};
        float cr[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        float n[3] = {a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
        // Only the sign matters, so nothing is normalised. The plane's first triangle has edges
        // (10,0,0) and (10,0,10), whose cross product points down against its upward normal, so it
        // is kept. Triangles without area give 0 and are left alone.
        if (cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2] > 0) std::swap(d.indices[t + 1], d.indices[t + 2]);
    }
}

MeshData buildShapes() {
    MeshData d;
    Builder b{d};
    auto begin = [&](ShapeKind k) {
        d.ranges[static_cast<int>(k)].firstIndex = static_cast<uint32_t>(d.indices.size());
    };
    // Must follow its begin() with no other shape's indices added between, because the range is
    // everything appended since.
    auto end = [&](ShapeKind k) {
        MeshRange& r = d.ranges[static_cast<int>(k)];
        r.indexCount = static_cast<uint32_t>(d.indices.size()) - r.firstIndex;
        fixWinding(d, r.firstIndex);
        // The radius is measured from the shape's origin, over the vertices its triangles use:
        // about 0.866 for the box, whose corners lie at 0.5 on each axis.
        float reach2 = 0;
        for (uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; ++i) {
            const MeshVertex& v = d.vertices[d.indices[i]];
            reach2 = std::max(reach2, v.px * v.px + v.py * v.py + v.pz * v.pz);
        }
        r.radius = std::sqrt(reach2);
        // Glass last, so that it can be drawn on its own over what lies behind it.
        if (!seesThroughItsGlass(k)) return;
        std::vector<std::array<uint32_t, 3>> solid, glass;
        for (uint32_t i = r.firstIndex; i + 2 < r.firstIndex + r.indexCount; i += 3) {
            std::array<uint32_t, 3> t{d.indices[i], d.indices[i + 1], d.indices[i + 2]};
            // The first corner decides for the whole triangle, so a triangle should not mix glass
            // with another material.
            bool see = d.vertices[t[0]].material == static_cast<uint8_t>(Material::Glass);
            (see ? glass : solid).push_back(t);
        }
        // Both lists together hold exactly the range's triangles, so writing them back fills the
        // same slots, and order within each list is kept.
        uint32_t at = r.firstIndex;
        for (const auto* list : {&solid, &glass})
            for (const auto& t : *list)
                for (uint32_t v : t) d.indices[at++] = v;
        r.glassCount = static_cast<uint32_t>(glass.size() * 3);
    };

    begin(ShapeKind::Box);
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            float c[3] = {0, 0, 0}, n[3] = {0, 0, 0}, u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
            c[axis] = 0.5f * sign;
            n[axis] = sign;
            // The other two axes are taken in turn, so axis 1 uses z and x. The winding differs
            // between opposite faces until end() corrects it.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            b.face(c, n, u, v);
        }
    end(ShapeKind::Box);

    // The round shapes, each in its full cut and its coarse one: rings and slices.
    auto sphere = [&](ShapeKind k, int rings, int slices) {
        begin(k);
        std::vector<Builder::ProfilePoint> p;
        sphereRings(p, rings, 0, kPi, 0);
        b.lathe(p, slices);
        end(k);
    };
    auto capsule = [&](ShapeKind k, int rings, int slices) {
        begin(k);
        std::vector<Builder::ProfilePoint> p;
        // Both halves supply an equator point, at y 0.5 and -0.5, with the same outward normal;
        // the strip lathe() puts between them is the straight side.
        sphereRings(p, rings, 0, kPi * 0.5f, 0.5f);
        sphereRings(p, rings, kPi * 0.5f, kPi, -0.5f);
        b.lathe(p, slices);
        end(k);
    };
    auto cylinder = [&](ShapeKind k, int slices) {
        begin(k);
        // Caps and side are turned separately so that the rim has its own vertices for each
        // normal; shared ones would shade the edge as if it were round.
        b.lathe({{0, 1, 0, 1}, {0.5f, 1, 0, 1}}, slices);
        b.lathe({{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}}, slices);
        b.lathe({{0.5f, -1, 0, -1}, {0, -1, 0, -1}}, slices);
        end(k);
    };
    // Sixteen rings of 32 slices make 1024 triangles, against 144 for the coarse sphere's 6 by 12.
    sphere(ShapeKind::Sphere, 16, kSlices);
    capsule(ShapeKind::Capsule, 8, kSlices);
    cylinder(ShapeKind::Cylinder, kSlices);
    sphere(ShapeKind::SphereFar, 6, 12);
    capsule(ShapeKind::CapsuleFar, 3, 12);
    cylinder(ShapeKind::CylinderFar, 12);

    begin(ShapeKind::Plane);
    {
        uint32_t a = b.vertex(-5, 0, -5, 0, 1, 0);
        b.vertex(5, 0, -5, 0, 1, 0);
        b.vertex(5, 0, 5, 0, 1, 0);
        b.vertex(-5, 0, 5, 0, 1, 0);
        b.quad(a, a + 1, a + 2, a + 3);
    }
    end(ShapeKind::Plane);

    // Includes WheelFar, unlike the name search, as the coarse wheel needs geometry of its own.
    for (int k = static_cast<int>(ShapeKind::Person); k <= static_cast<int>(ShapeKind::WheelFar); ++k) {
        auto kind = static_cast<ShapeKind>(k);
        begin(kind);
        buildModel(kind, d);
        end(kind);
    }
    return d;
}

// A name of 0 is skipped; for any other, the context must still be current.
MeshLibrary::~MeshLibrary() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Needs a current context and is meant to run once, as each call creates new objects. The ranges
// are kept for draw(), while the vertices and indices live on only in the GL buffers.
void MeshLibrary::upload() {
    MeshData d = buildShapes();
    for (int i = 0; i < static_cast<int>(ShapeKind::Count); ++i) ranges_[i] = d.ranges[i];
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &ibo_);
    // The index buffer's binding belongs to the vertex array, so it is bound while vao_ is, and
    // bind() restores both at once.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)),
                 d.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
    glEnableVertexAttribArray(2);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0; the two bytes of attribute 3
    // are not, and arrive as whole numbers such as 2.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, material)));
    glBindVertexArray(0);
}

void MeshLibrary::bind() const {
    glBindVertexArray(vao_);
}

// Draws from whatever vertex array is bound, so call bind() first. With 300 indices of which 30
// are glass, Solid draws the first 270 and Glass the 30 after them; asking for the glass of a
// shape without any draws nothing.
void MeshLibrary::draw(ShapeKind kind, MeshPart part) const {
    const MeshRange& r = ranges_[static_cast<int>(kind)];
    uint32_t first = r.firstIndex, count = r.indexCount;
    if (part == MeshPart::Solid) count -= r.glassCount;
    if (part == MeshPart::Glass) first += r.indexCount - r.glassCount, count = r.glassCount;
    if (count == 0) return;
    // With an index buffer bound, the last argument is a byte offset: index 270 starts at byte
    // 1080.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
}

}  // namespace swim::engine::render
