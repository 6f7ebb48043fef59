#pragma once
// The drawn shapes of MeshShape at unit size: box 1 x 1 x 1, sphere of diameter 1, capsule and
// cylinder 1 wide and 2 tall along y, plane 10 x 10 in xz facing +y. All live in one vertex and
// index buffer behind one vertex array; each shape is a range of indices.
#include <cstdint>
#include <string_view>
#include <vector>

namespace swim::engine::render {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
};

enum class ShapeKind { Box, Sphere, Capsule, Cylinder, Plane, Count };
// The shape for a MeshShape name; unknown names draw as a box.
ShapeKind shapeKind(std::string_view name, bool* known = nullptr);

struct MeshRange {
    uint32_t firstIndex = 0, indexCount = 0;
};

// CPU side, kept apart from GL so the geometry can be checked on its own. Triangles wind
// counter-clockwise on screen seen from outside (the side the normals point to).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    MeshRange ranges[static_cast<int>(ShapeKind::Count)];
};
MeshData buildShapes();

class MeshLibrary {
public:
    MeshLibrary() = default;
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    void upload();
    // Binds the shapes' vertex array (positions at location 0, normals at 1).
    void bind() const;
    void draw(ShapeKind kind) const;

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    MeshRange ranges_[static_cast<int>(ShapeKind::Count)];
};

}  // namespace swim::engine::render
