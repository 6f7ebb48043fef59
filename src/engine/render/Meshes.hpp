#pragma once
// The drawn shapes of MeshShape at unit size: box 1 x 1 x 1, sphere of diameter 1, capsule and
// cylinder 1 wide and 2 tall along y, plane 10 x 10 in xz facing +y; and the models a Figure
// draws (see Models.hpp), coloured part by part. All live in one vertex and index buffer behind
// one vertex array; each shape is a range of indices.
#include <cstdint>
#include <string_view>
#include <vector>

namespace swim::engine::render {

// How a part of a shape looks under the light; the lit program reads it per vertex.
enum class Material : uint8_t { Matte, Paint, Glass, Metal, Rubber, Lamp, Skin, Water };

// A shape's parts may be moved apart each frame (a walker's legs, a rotor): each vertex names
// the part pose it follows, one of at most kMaxPartPoses a draw supplies.
constexpr int kMaxPartPoses = 8;

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    // The part's own colour, and how far the MeshShape's colour multiplies it (255: fully, as
    // for the plain shapes, which are white; 0: the part keeps its colour, like a tyre or glass).
    uint8_t r = 255, g = 255, b = 255, tint = 255;
    uint8_t material = static_cast<uint8_t>(Material::Matte);
    uint8_t partPose = 0;  // index into the draw's part poses; 0 when the shape has none
    uint8_t spare0 = 0, spare1 = 0;
};

enum class ShapeKind {
    Box,
    Sphere,
    Capsule,
    Cylinder,
    Plane,
    // Models (Models.hpp)
    Person,
    Swimmer,
    Car,
    Wheel,
    Bus,
    Dumper,
    Helicopter,
    Excavator,
    Track,
    Worker,
    Driver,
    Operator,
    Trolley,
    // Coarser cuts of the round shapes, for shapes far off and for the sun's shadow map, where a
    // few pixels across cannot show the difference (coarseKind).
    WheelFar,
    SphereFar,
    CapsuleFar,
    CylinderFar,
    Count
};
// The coarser cut of a shape, or the shape itself where it has none.
ShapeKind coarseKind(ShapeKind kind);
// The shape for a MeshShape name; unknown names draw as a box.
ShapeKind shapeKind(std::string_view name, bool* known = nullptr);

struct MeshRange {
    uint32_t firstIndex = 0, indexCount = 0;
    uint32_t glassCount = 0;  // the range's last triangles' indices that are glass, drawn see-through
    float radius = 0;  // of the sphere round the shape's own origin that holds all its corners
};
// Which of a shape's triangles a draw takes: all, all but its glass, or only its glass.
enum class MeshPart { All, Solid, Glass };

// CPU side, kept apart from GL so the geometry can be checked on its own. Triangles wind
// counter-clockwise on screen seen from outside (the side the normals point to).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    MeshRange ranges[static_cast<int>(ShapeKind::Count)];
};
MeshData buildShapes();
// Makes every triangle from `firstIndex` on wind counter-clockwise seen from its normals' side.
void fixWinding(MeshData& d, uint32_t firstIndex);

class MeshLibrary {
public:
    MeshLibrary() = default;
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    void upload();
    // Binds the shapes' vertex array: positions at location 0, normals at 1, colour and tint at
    // 2 (normalised bytes), material and part pose at 3 (whole numbers as floats).
    void bind() const;
    void draw(ShapeKind kind, MeshPart part = MeshPart::All) const;
    float radius(ShapeKind kind) const { return ranges_[static_cast<int>(kind)].radius; }
    bool hasGlass(ShapeKind kind) const { return ranges_[static_cast<int>(kind)].glassCount > 0; }

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    MeshRange ranges_[static_cast<int>(ShapeKind::Count)];
};

}  // namespace swim::engine::render
