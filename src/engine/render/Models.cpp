// The models' geometry, in metres in the space of the object each is drawn on (+z forward, +y
// up, +x right). Flat faces for boxes and panels, smooth normals for round things; every piece
// is a closed solid whose normals face outwards.
#include "engine/render/Models.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace swim::engine::render {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
    float r, g, b;
};
// Colours of the parts that keep their own.
constexpr Rgb kSkin{0.93f, 0.75f, 0.61f};
constexpr Rgb kHair{0.25f, 0.15f, 0.08f};
constexpr Rgb kTrousers{0.18f, 0.22f, 0.42f};
constexpr Rgb kShoe{0.12f, 0.1f, 0.1f};
constexpr Rgb kEye{0.08f, 0.08f, 0.1f};
constexpr Rgb kGlass{0.16f, 0.22f, 0.28f};
constexpr Rgb kRubber{0.1f, 0.1f, 0.11f};
constexpr Rgb kTrim{0.14f, 0.14f, 0.15f};
constexpr Rgb kSteel{0.22f, 0.22f, 0.24f};
constexpr Rgb kChrome{0.78f, 0.79f, 0.82f};
constexpr Rgb kHeadlight{1.0f, 0.96f, 0.82f};
constexpr Rgb kTaillight{0.85f, 0.08f, 0.06f};
constexpr Rgb kPlate{0.95f, 0.95f, 0.9f};
constexpr Rgb kWhite{0.92f, 0.92f, 0.92f};

uint8_t byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

class ModelBuilder {
public:
    explicit ModelBuilder(MeshData& d) : d_(d) {}

    // What the next pieces look like: their own colour, or white tinted by the figure's colour.
    void own(Rgb c, Material m = Material::Matte) { set(c, 0, m); }
    void tinted(Material m = Material::Paint, Rgb c = {1, 1, 1}) { set(c, 255, m); }
    void part(int p) { part_ = static_cast<uint8_t>(p); }

    // A box between two corners.
    void box(Vec3 lo, Vec3 hi) {
        std::array<Vec3, 8> c;
        for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        hexa(c);
    }
    // Six four-sided faces from eight corners, corner i at x (bit 0), y (bit 1), z (bit 2) high.
    void hexa(const std::array<Vec3, 8>& c) {
        static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
        Vec3 centre{};
        for (const Vec3& p : c) centre = centre + p * 0.125f;
        for (const auto& f : kFaces) polygon({c[f[0]], c[f[1]], c[f[2]], c[f[3]]}, centre);
    }
    // A box whose top face is drawn in by `inX` on each side and by `inFront`/`inBack` along z
    // (a cabin, a torso).
    void taper(Vec3 lo, Vec3 hi, float inX, float inFront, float inBack) {
        std::array<Vec3, 8> c;
        for (int i = 0; i < 8; ++i) {
            bool top = i & 2;
            float x = (i & 1) ? hi.x - (top ? inX : 0) : lo.x + (top ? inX : 0);
            float z = (i & 4) ? hi.z - (top ? inFront : 0) : lo.z + (top ? inBack : 0);
            c[i] = {x, top ? hi.y : lo.y, z};
        }
        hexa(c);
    }
    // A bar along z from z0 to z1 about the line x 0, y `y`, its half width and half height
    // going from (hx0, hy0) to (hx1, hy1): a tail boom, an excavator's boom or stick.
    void bar(float z0, float z1, float hx0, float hy0, float hx1, float hy1, float y = 0) {
        std::array<Vec3, 8> c;
        for (int i = 0; i < 8; ++i) {
            bool end = i & 4;
            float hx = end ? hx1 : hx0, hy = end ? hy1 : hy0;
            c[i] = {(i & 1) ? hx : -hx, y + ((i & 2) ? hy : -hy), end ? z1 : z0};
        }
        hexa(c);
    }
    // A box with its edges and corners cut off by `e`: 6 faces, 12 edge strips, 8 corners.
    void chamferBox(Vec3 lo, Vec3 hi, float e) {
        Vec3 mid = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
        e = std::min({e, half.x * 0.9f, half.y * 0.9f, half.z * 0.9f});
        // Each corner point lies on one face: full extent along `axis`, cut in by e on the others.
        struct Point {
            Vec3 p;
            int axis;
            int sign[3];
        };
        std::vector<Point> points;
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 8; ++k) {
                int s[3] = {(k & 1) ? 1 : -1, (k & 2) ? 1 : -1, (k & 4) ? 1 : -1};
                float h[3] = {half.x, half.y, half.z};
                float v[3];
                for (int a = 0; a < 3; ++a) v[a] = s[a] * (a == axis ? h[a] : h[a] - e);
                points.push_back({mid + Vec3{v[0], v[1], v[2]}, axis, {s[0], s[1], s[2]}});
            }
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    int d[3] = {dx, dy, dz};
                    if (!dx && !dy && !dz) continue;
                    std::vector<Vec3> face;
                    for (const Point& pt : points) {
                        if (d[pt.axis] == 0) continue;
                        bool match = true;
                        for (int a = 0; a < 3; ++a)
                            if (d[a] && pt.sign[a] != d[a]) match = false;
                        if (match) face.push_back(pt.p);
                    }
                    convexFace(face, Vec3{float(dx), float(dy), float(dz)}.normalized());
                }
    }
    // An ellipsoid, smooth.
    void ellipsoid(Vec3 c, Vec3 r, int slices = 10, int rings = 7) {
        uint32_t base = static_cast<uint32_t>(d_.vertices.size());
        for (int i = 0; i <= rings; ++i) {
            float phi = kPi * i / rings;
            for (int s = 0; s <= slices; ++s) {
                float a = 2.0f * kPi * s / slices;
                Vec3 u{std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a)};
                Vec3 n = Vec3{u.x / r.x, u.y / r.y, u.z / r.z}.normalized();
                vertex(c + Vec3{u.x * r.x, u.y * r.y, u.z * r.z}, n);
            }
        }
        grid(base, rings, slices);
    }
    // A capped, tapered round bar from a (radius ra) to b (radius rb).
    void tube(Vec3 a, Vec3 b, float ra, float rb, int slices = 8) {
        Vec3 axis = b - a;
        float len = axis.length();
        Vec3 u = axis * (1.0f / len);
        float slope = (ra - rb) / len;
        float nr = 1.0f / std::sqrt(1 + slope * slope), nh = slope * nr;
        lathe(a, u, {{0, 0, 0, -1}, {ra, 0, 0, -1}, {ra, 0, nr, nh}, {rb, len, nr, nh}, {rb, len, 0, 1}, {0, len, 0, 1}},
              slices);
    }
    // Turns a profile of (radius, height along the axis, normal's radial and axial parts) around
    // the axis through `origin`. A profile closes the solid by starting and ending on the axis, or
    // by coming back to its first point.
    struct ProfilePoint {
        float r, h, nr, nh;
    };
    void lathe(Vec3 origin, Vec3 axis, const std::vector<ProfilePoint>& profile, int slices) {
        Vec3 v = std::fabs(axis.y) < 0.9f ? cross(axis, Vec3{0, 1, 0}).normalized() : cross(axis, Vec3{1, 0, 0}).normalized();
        Vec3 w = cross(axis, v);
        uint32_t base = static_cast<uint32_t>(d_.vertices.size());
        for (const ProfilePoint& p : profile)
            for (int s = 0; s <= slices; ++s) {
                float a = 2.0f * kPi * s / slices;
                Vec3 radial = v * std::cos(a) + w * std::sin(a);
                vertex(origin + axis * p.h + radial * p.r, (radial * p.nr + axis * p.nh).normalized());
            }
        grid(base, static_cast<int>(profile.size()) - 1, slices);
    }
    // A flat box turned about the x axis by `degrees` around (0, 0, 0): the rim's holes, the
    // track's plates.
    void turnedBox(Vec3 lo, Vec3 hi, float degrees) {
        Quat q = Quat::axisAngle({1, 0, 0}, degrees);
        std::array<Vec3, 8> c;
        for (int i = 0; i < 8; ++i)
            c[i] = q * Vec3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        hexa(c);
    }
    // Mirror copies of the pieces built since `firstVertex` across x = 0 (left and right).
    uint32_t mark() const { return static_cast<uint32_t>(d_.vertices.size()); }
    void mirrorX(uint32_t firstVertex, uint32_t firstIndex, int partOffset = 0) {
        uint32_t vEnd = mark(), iEnd = static_cast<uint32_t>(d_.indices.size());
        for (uint32_t i = firstVertex; i < vEnd; ++i) {
            MeshVertex m = d_.vertices[i];
            m.px = -m.px;
            m.nx = -m.nx;
            m.partPose = static_cast<uint8_t>(m.partPose + partOffset);
            d_.vertices.push_back(m);
        }
        uint32_t shift = vEnd - firstVertex;
        for (uint32_t i = firstIndex; i < iEnd; ++i) d_.indices.push_back(d_.indices[i] + shift);
    }
    uint32_t indexMark() const { return static_cast<uint32_t>(d_.indices.size()); }
    // Squeezes the pieces built since `firstVertex`, a box of `size` metres around `centre` and
    // what stands on it, into the unit box (for a model drawn on an object that carries the size
    // as its scale, as the plain shapes are).
    void fitToUnit(uint32_t firstVertex, Vec3 size, Vec3 centre = {}) {
        for (uint32_t i = firstVertex; i < mark(); ++i) {
            MeshVertex& m = d_.vertices[i];
            m.px = (m.px - centre.x) / size.x, m.py = (m.py - centre.y) / size.y, m.pz = (m.pz - centre.z) / size.z;
            Vec3 n = Vec3{m.nx * size.x, m.ny * size.y, m.nz * size.z}.normalized();
            m.nx = n.x, m.ny = n.y, m.nz = n.z;
        }
    }
    // Turns the pieces built since `firstVertex` from lying along x in a unit box to standing
    // along y in the plain cylinder's space (1 across, 2 tall): x becomes y, y becomes -x.
    void standAsCylinder(uint32_t firstVertex) {
        for (uint32_t i = firstVertex; i < mark(); ++i) {
            MeshVertex& m = d_.vertices[i];
            float px = m.px, nx = m.nx;
            m.px = -m.py, m.py = 2 * px;
            Vec3 n = Vec3{-m.ny, nx * 0.5f, m.nz}.normalized();
            m.nx = n.x, m.ny = n.y, m.nz = n.z;
        }
    }

private:
    void set(Rgb c, uint8_t tint, Material m) {
        r_ = byte(c.r), g_ = byte(c.g), b_ = byte(c.b), tint_ = tint, material_ = static_cast<uint8_t>(m);
    }
    uint32_t vertex(Vec3 p, Vec3 n) {
        MeshVertex v{p.x, p.y, p.z, n.x, n.y, n.z};
        v.r = r_, v.g = g_, v.b = b_, v.tint = tint_, v.material = material_, v.partPose = part_;
        d_.vertices.push_back(v);
        return static_cast<uint32_t>(d_.vertices.size() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vec3 pa = at(a), pb = at(b), pc = at(c);
        if (cross(pb - pa, pc - pa).length() < 1e-9f) return;  // a pole's sliver: nothing to draw
        d_.indices.insert(d_.indices.end(), {a, b, c});
    }
    Vec3 at(uint32_t i) const { return {d_.vertices[i].px, d_.vertices[i].py, d_.vertices[i].pz}; }
    void grid(uint32_t base, int rows, int slices) {
        const uint32_t row = static_cast<uint32_t>(slices) + 1;
        for (uint32_t i = 0; i < static_cast<uint32_t>(rows); ++i)
            for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
                uint32_t a = base + i * row + s;
                triangle(a, a + 1, a + row + 1);
                triangle(a, a + row + 1, a + row);
            }
    }
    // A flat convex face through ordered points; its normal faces away from `inside`.
    void polygon(const std::vector<Vec3>& pts, Vec3 inside) {
        Vec3 n{};
        for (size_t i = 0; i < pts.size(); ++i) n = n + cross(pts[i], pts[(i + 1) % pts.size()]);
        Vec3 centre{};
        for (const Vec3& p : pts) centre = centre + p * (1.0f / pts.size());
        if (dot(n, centre - inside) < 0) n = n * -1.0f;
        fan(pts, n.normalized());
    }
    // A flat convex face through unordered points with a known outward normal.
    void convexFace(std::vector<Vec3> pts, Vec3 n) {
        Vec3 centre{};
        for (const Vec3& p : pts) centre = centre + p * (1.0f / pts.size());
        Vec3 u = (pts[0] - centre).normalized(), w = cross(n, u);
        std::sort(pts.begin(), pts.end(), [&](Vec3 a, Vec3 b) {
            return std::atan2(dot(a - centre, w), dot(a - centre, u)) < std::atan2(dot(b - centre, w), dot(b - centre, u));
        });
        fan(pts, n);
    }
    void fan(const std::vector<Vec3>& pts, Vec3 n) {
        uint32_t first = vertex(pts[0], n);
        for (size_t i = 1; i < pts.size(); ++i) vertex(pts[i], n);
        for (uint32_t i = 1; i + 1 < pts.size(); ++i) triangle(first, first + i, first + i + 1);
    }

    MeshData& d_;
    uint8_t r_ = 255, g_ = 255, b_ = 255, tint_ = 255, material_ = 0, part_ = 0;
};

// ---------------------------------------------------------------------------------------------
// People

// A person of the walker's build, feet at y 0, facing +z; shirt tinted. Parts: arms from the
// shoulders, legs from the hips; without objects of their own they swing as the walker's clips
// swing them, each arm against its own side's leg.
constexpr ModelPart kPersonParts[] = {{"ArmL", {-0.29f, 1.42f, 0}, 22, 0.5f},
                                      {"ArmR", {0.29f, 1.42f, 0}, 22, 0},
                                      {"LegL", {-0.11f, 0.88f, 0}, 28, 0},
                                      {"LegR", {0.11f, 0.88f, 0}, 28, 0.5f}};
constexpr ModelClip kPersonClips[] = {{"walk", 1, 1}, {"run", 1.6f, 1}, {"run2", 1.85f, 1}};

void head(ModelBuilder& b, Vec3 c, bool cap) {
    b.own(kSkin, Material::Skin);
    b.ellipsoid(c, {0.13f, 0.15f, 0.14f});
    b.box(c + Vec3{-0.02f, -0.03f, 0.12f}, c + Vec3{0.02f, 0.02f, 0.16f});  // nose
    b.tube(c + Vec3{0, -0.24f, 0}, c + Vec3{0, -0.1f, 0}, 0.055f, 0.05f, 6);  // neck
    if (cap) {
        b.tinted(Material::Rubber);
        b.ellipsoid(c + Vec3{0, 0.04f, -0.01f}, {0.145f, 0.13f, 0.15f});
        b.own(kGlass, Material::Glass);  // goggles
        b.box(c + Vec3{-0.1f, 0.0f, 0.1f}, c + Vec3{0.1f, 0.05f, 0.145f});
    } else {
        b.own(kHair);
        b.ellipsoid(c + Vec3{0, 0.05f, -0.025f}, {0.14f, 0.12f, 0.14f});
        b.own(kEye);
        b.box(c + Vec3{-0.07f, 0.01f, 0.11f}, c + Vec3{-0.03f, 0.045f, 0.14f});
        b.box(c + Vec3{0.03f, 0.01f, 0.11f}, c + Vec3{0.07f, 0.045f, 0.14f});
    }
}

// An arm hanging from the shoulder at the part's origin; `sleeve`: upper arm in the tinted
// shirt. Left arm; the right one is its mirror.
void arm(ModelBuilder& b, float length, bool sleeve) {
    if (sleeve)
        b.tinted(Material::Matte);
    else
        b.own(kSkin, Material::Skin);
    b.ellipsoid({0, -0.01f, 0}, {0.07f, 0.07f, 0.07f}, 8, 5);
    b.tube({0, 0, 0}, {0, -length * 0.45f, 0}, 0.065f, 0.056f, 7);
    b.own(kSkin, Material::Skin);
    b.tube({0, -length * 0.45f, 0}, {0, -length * 0.9f, 0}, 0.052f, 0.043f, 7);
    b.ellipsoid({0, -length * 0.98f, 0.005f}, {0.038f, 0.06f, 0.048f}, 6, 4);
}

void leg(ModelBuilder& b, float length, bool trousers) {
    if (trousers)
        b.own(kTrousers);
    else
        b.own(kSkin, Material::Skin);
    b.tube({0, 0.04f, 0}, {0, -length * 0.48f, 0}, 0.085f, 0.07f, 7);
    b.tube({0, -length * 0.48f, 0}, {0, -length * 0.91f, 0}, 0.068f, 0.056f, 7);
    if (trousers) {
        b.own(kShoe);
        b.chamferBox({-0.06f, -length, -0.07f}, {0.06f, -length * 0.9f, 0.15f}, 0.025f);
    } else {
        b.chamferBox({-0.045f, -length - 0.08f, -0.035f}, {0.045f, -length * 0.9f, 0.07f}, 0.02f);
    }
}

// Builds the left limb as part `left` and its mirror as part `left + 1`.
template <class F>
void pair(ModelBuilder& b, int left, F&& limb) {
    b.part(left);
    uint32_t v = b.mark(), i = b.indexMark();
    limb();
    b.mirrorX(v, i, 1);
    b.part(0);
}

void buildPerson(ModelBuilder& b) {
    b.tinted(Material::Matte);
    b.taper({-0.21f, 0.92f, -0.12f}, {0.21f, 1.47f, 0.12f}, -0.02f, 0.0f, 0.0f);  // shoulders a little wider
    b.own(kTrousers);
    b.chamferBox({-0.18f, 0.8f, -0.12f}, {0.18f, 0.97f, 0.12f}, 0.03f);
    head(b, {0, 1.68f, 0}, false);
    pair(b, 1, [&] { arm(b, 0.58f, true); });
    pair(b, 3, [&] { leg(b, 0.88f, true); });
}

// A swimmer in the swimmer's object space (the hips' swing about its middle), suit and cap
// tinted. Parts: arms from the shoulders, legs from the hips (kicking while swimming).
constexpr ModelPart kSwimmerParts[] = {{"ArmL", {-0.31f, 0.4f, 0}},
                                       {"ArmR", {0.31f, 0.4f, 0}},
                                       {"LegL", {-0.1f, -0.52f, 0}, 20, 0},
                                       {"LegR", {0.1f, -0.52f, 0}, 20, 0.5f}};
constexpr ModelClip kSwimmerClips[] = {{"swimming", 1, 2}};  // two kicks to a stroke

void buildSwimmer(ModelBuilder& b) {
    b.tinted(Material::Matte);
    b.taper({-0.18f, -0.62f, -0.13f}, {0.18f, 0.3f, 0.13f}, -0.04f, 0.0f, 0.0f);
    b.own(kSkin, Material::Skin);
    b.taper({-0.22f, 0.3f, -0.13f}, {0.22f, 0.45f, 0.13f}, 0.05f, 0.02f, 0.02f);  // shoulders
    head(b, {0, 0.7f, 0}, true);
    pair(b, 1, [&] { arm(b, 0.7f, false); });
    pair(b, 3, [&] { leg(b, 0.85f, false); });
}

// A worker of the yard and the shop's sellers: the walker's build a little taller, in a yellow
// hard hat. Their arm objects pivot at their middle; the model's arms swing from its shoulders
// by those objects' turn. Their clip swings the arms the other way round from the walker's, so
// each free leg swings in the other phase, still against its own side's arm.
constexpr float kWorkerBuild = 1.08f;
constexpr Rgb kHardHat{1.0f, 0.85f, 0.1f};
constexpr ModelPart kWorkerParts[] = {{"ArmL", {-0.29f * kWorkerBuild, 1.42f * kWorkerBuild, 0}, 0, 0, Follow::Turn},
                                      {"ArmR", {0.29f * kWorkerBuild, 1.42f * kWorkerBuild, 0}, 0, 0, Follow::Turn},
                                      {"LegL", {-0.11f * kWorkerBuild, 0.88f * kWorkerBuild, 0}, 24, 0.5f},
                                      {"LegR", {0.11f * kWorkerBuild, 0.88f * kWorkerBuild, 0}, 24, 0}};
constexpr ModelClip kWorkerClips[] = {{"walk", 1, 1}};

void hardHat(ModelBuilder& b, Vec3 head) {
    b.own(kHardHat, Material::Paint);
    b.ellipsoid(head + Vec3{0, 0.06f, 0}, {0.155f, 0.115f, 0.165f}, 10, 6);
    b.tube(head + Vec3{0, 0.045f, 0.01f}, head + Vec3{0, 0.07f, 0.01f}, 0.2f, 0.2f, 12);  // brim
}

// Moves the pieces built since `firstVertex` to `k` times their size about the feet.
void grow(ModelBuilder& b, MeshData& d, uint32_t firstVertex, float k) {
    for (uint32_t i = firstVertex; i < b.mark(); ++i) d.vertices[i].px *= k, d.vertices[i].py *= k, d.vertices[i].pz *= k;
}

void buildWorker(ModelBuilder& b, MeshData& d) {
    uint32_t first = b.mark();
    buildPerson(b);
    hardHat(b, {0, 1.68f, 0});
    grow(b, d, first, kWorkerBuild);
}

// A person sitting, facing +z, the hips at `hip` above the object's origin: thighs forward, shins
// down, hands forward on a wheel or levers; shirt tinted. Still: a seat leaves nothing to swing.
void buildSeated(ModelBuilder& b, float hip, bool hat) {
    b.tinted(Material::Matte);
    b.taper({-0.21f, hip + 0.04f, -0.12f}, {0.21f, hip + 0.59f, 0.12f}, -0.02f, 0.0f, 0.0f);
    b.own(kTrousers);
    b.chamferBox({-0.18f, hip - 0.08f, -0.12f}, {0.18f, hip + 0.09f, 0.14f}, 0.03f);
    Vec3 headAt{0, hip + 0.8f, 0};
    head(b, headAt, false);
    if (hat) hardHat(b, headAt);
    uint32_t v = b.mark(), i = b.indexMark();
    // The left side; the right is its mirror.
    b.own(kTrousers);
    b.tube({-0.11f, hip, -0.02f}, {-0.11f, hip, 0.44f}, 0.085f, 0.07f, 7);           // thigh
    b.tube({-0.11f, hip + 0.02f, 0.44f}, {-0.11f, hip - 0.4f, 0.48f}, 0.068f, 0.056f, 7);  // shin
    b.own(kShoe);
    b.chamferBox({-0.17f, hip - 0.48f, 0.41f}, {-0.05f, hip - 0.4f, 0.63f}, 0.025f);
    b.tinted(Material::Matte);
    b.tube({-0.29f, hip + 0.54f, 0}, {-0.29f, hip + 0.26f, 0.1f}, 0.065f, 0.056f, 7);  // upper arm
    b.own(kSkin, Material::Skin);
    b.tube({-0.29f, hip + 0.27f, 0.08f}, {-0.22f, hip + 0.33f, 0.4f}, 0.052f, 0.043f, 7);  // forearm
    b.ellipsoid({-0.21f, hip + 0.34f, 0.45f}, {0.045f, 0.05f, 0.06f}, 6, 4);
    b.mirrorX(v, i);
}

// A supermarket trolley round its basket: a basket of wires on four legs over a lower tray, a
// red handle at the back and four small wheels; drawn in place of the basket's plain box
// (0.62 x 0.42 x 0.8), with what hangs below it and the handle standing out of that box.
void buildTrolley(ModelBuilder& b) {
    const Vec3 size{0.62f, 0.42f, 0.8f}, h = size * 0.5f;
    const float wire = 0.012f;
    uint32_t first = b.mark();
    b.tinted(Material::Metal);
    auto rail = [&](Vec3 lo, Vec3 hi) { b.box(lo - Vec3{wire, wire, wire}, hi + Vec3{wire, wire, wire}); };
    for (float y : {-h.y, h.y, 0.0f}) {  // the rims round the top, the bottom and the middle
        rail({-h.x, y, -h.z}, {h.x, y, -h.z});
        rail({-h.x, y, h.z}, {h.x, y, h.z});
        rail({-h.x, y, -h.z}, {-h.x, y, h.z});
        rail({h.x, y, -h.z}, {h.x, y, h.z});
    }
    for (int k = 0; k <= 8; ++k) {  // the wires up the long sides and across the floor
        float z = -h.z + size.z * k / 8;
        rail({-h.x, -h.y, z}, {-h.x, h.y, z});
        rail({h.x, -h.y, z}, {h.x, h.y, z});
        rail({-h.x, -h.y, z}, {h.x, -h.y, z});
    }
    for (int k = 1; k < 6; ++k) {  // and up its ends
        float x = -h.x + size.x * k / 6;
        rail({x, -h.y, -h.z}, {x, h.y, -h.z});
        rail({x, -h.y, h.z}, {x, h.y, h.z});
    }
    const float wheelY = -0.7f, trayY = -0.48f;
    b.box({-0.25f, trayY - 0.015f, -0.38f}, {0.25f, trayY + 0.015f, 0.38f});  // the lower tray
    b.own(kSteel, Material::Metal);
    for (float x : {-0.22f, 0.22f})
        for (float z : {-0.35f, 0.35f}) {
            b.tube({x, -h.y, z}, {x, wheelY + 0.05f, z}, 0.018f, 0.018f, 6);
            b.own(kRubber, Material::Rubber);
            b.tube({x - 0.022f, wheelY, z}, {x + 0.022f, wheelY, z}, 0.075f, 0.075f, 10);
            b.own(kSteel, Material::Metal);
        }
    for (float x : {-h.x, h.x}) b.tube({x, h.y - 0.02f, -h.z}, {x, 0.27f, -0.45f}, 0.016f, 0.016f, 6);
    b.own({0.9f, 0.2f, 0.15f}, Material::Paint);
    b.tube({-0.34f, 0.27f, -0.45f}, {0.34f, 0.27f, -0.45f}, 0.03f, 0.03f, 8);  // handle
    b.fitToUnit(first, size);
}

// ---------------------------------------------------------------------------------------------
// Vehicles

// The car: bevelled body in the tinted paint, glass cabin under a painted roof, bumpers, grille,
// lamps and plates. Drawn in place of the body's plain box: the body fills the unit box and the
// cabin stands on it.
void buildCar(ModelBuilder& b) {
    uint32_t first = b.mark();
    b.tinted();
    b.chamferBox({-0.9f, -0.32f, -2.0f}, {0.9f, 0.22f, 2.0f}, 0.1f);
    b.chamferBox({-0.72f, 0.76f, -1.16f}, {0.72f, 0.84f, 0.22f}, 0.03f);  // roof
    b.box({-0.98f, 0.28f, 0.62f}, {0.9f, 0.38f, 0.72f});                 // door mirrors
    b.own(kGlass, Material::Glass);
    b.taper({-0.82f, 0.2f, -1.45f}, {0.82f, 0.78f, 0.78f}, 0.1f, 0.6f, 0.32f);
    b.own(kTrim, Material::Rubber);
    for (float z : {1.92f, -2.12f}) b.chamferBox({-0.88f, -0.35f, z}, {0.88f, -0.15f, z + 0.2f}, 0.05f);
    b.own(kTrim, Material::Metal);
    b.box({-0.38f, -0.12f, 1.97f}, {0.38f, 0.08f, 2.025f});  // grille
    b.own(kPlate);
    for (float z : {2.11f, -2.135f}) b.box({-0.22f, -0.31f, z}, {0.22f, -0.2f, z + 0.025f});
    for (float s : {-1.0f, 1.0f}) {
        b.own(kHeadlight, Material::Lamp);
        b.box({s > 0 ? 0.5f : -0.82f, -0.03f, 1.96f}, {s > 0 ? 0.82f : -0.5f, 0.1f, 2.03f});
        b.own(kTaillight, Material::Lamp);
        b.box({s > 0 ? 0.56f : -0.84f, -0.03f, -2.03f}, {s > 0 ? 0.84f : -0.56f, 0.1f, -1.96f});
    }
    b.fitToUnit(first, {1.8f, 0.54f, 4.0f}, {0, -0.05f, 0});
}

// A wheel: a rounded tyre round a silver rim with five holes, so that its turning shows. Drawn
// in place of the plain cylinder a wheel was (1 across, 2 tall along y), its outside face to +y;
// mirrored for a wheel whose cylinder faces the other way.
void buildWheel(ModelBuilder& b, int slices, bool marks) {
    uint32_t first = b.mark();
    const Vec3 x{1, 0, 0}, o{0, 0, 0};
    b.own(kRubber, Material::Rubber);
    b.lathe(o, x,
            {{0.31f, 0.41f, 0, 1},
             {0.43f, 0.47f, 0.45f, 1},
             {0.49f, 0.4f, 1, 0.5f},
             {0.5f, 0.2f, 1, 0},
             {0.5f, -0.2f, 1, 0},
             {0.49f, -0.4f, 1, -0.5f},
             {0.43f, -0.47f, 0.45f, -1},
             {0.31f, -0.41f, 0, -1},
             {0.31f, -0.41f, -1, 0},
             {0.31f, 0.41f, -1, 0}},
            slices);
    b.own(kChrome, Material::Metal);
    b.lathe(o, x,
            {{0, 0.42f, 0, 1},
             {0.1f, 0.42f, 0, 1},
             {0.1f, 0.42f, 1, 0},
             {0.1f, 0.36f, 1, 0},
             {0.1f, 0.36f, 0, 1},
             {0.32f, 0.36f, 0, 1},
             {0.32f, 0.36f, 1, 0},
             {0.32f, -0.36f, 1, 0},
             {0.32f, -0.36f, 0, -1},
             {0, -0.36f, 0, -1}},
            slices);
    b.own(kSteel, Material::Metal);
    if (marks)
        for (int k = 0; k < 5; ++k) b.turnedBox({0.33f, 0.15f, -0.045f}, {0.375f, 0.27f, 0.045f}, 72.0f * k);
    b.standAsCylinder(first);
}

// The bus: bevelled tinted body with a band of windows, a windscreen, a door, a lit route sign,
// bumpers and lamps; drawn in place of its body's plain box (2.5 x 2.6 x 8 m).
void buildBus(ModelBuilder& b) {
    uint32_t first = b.mark();
    b.tinted();
    b.chamferBox({-1.25f, -1.3f, -4.0f}, {1.25f, 1.3f, 4.0f}, 0.16f);
    b.own(kWhite);
    b.chamferBox({-0.9f, 1.25f, -3.0f}, {0.9f, 1.45f, 2.6f}, 0.06f);  // roof unit
    b.own(kGlass, Material::Glass);
    b.box({-1.27f, 0.05f, -3.6f}, {1.27f, 0.95f, 3.3f});
    b.box({-1.1f, -0.3f, 3.98f}, {1.1f, 1.05f, 4.03f});
    b.box({-1.0f, 0.2f, -4.03f}, {1.0f, 0.95f, -3.98f});
    b.box({1.24f, -1.15f, 2.6f}, {1.285f, 0.95f, 3.5f});  // door
    b.own({1.0f, 0.7f, 0.15f}, Material::Lamp);
    b.box({-0.85f, 1.08f, 3.98f}, {0.85f, 1.25f, 4.035f});
    b.own(kTrim, Material::Rubber);
    b.box({-1.27f, -1.3f, -3.9f}, {1.27f, -1.1f, 3.9f});
    for (float z : {3.95f, -4.15f}) b.chamferBox({-1.22f, -1.34f, z}, {1.22f, -0.98f, z + 0.2f}, 0.05f);
    for (float s : {-1.0f, 1.0f}) {
        float x0 = s > 0 ? 0.75f : -1.1f, x1 = s > 0 ? 1.1f : -0.75f;
        b.own(kHeadlight, Material::Lamp);
        b.box({x0, -0.8f, 3.99f}, {x1, -0.55f, 4.05f});
        b.own(kTaillight, Material::Lamp);
        b.box({x0, -0.8f, -4.05f}, {x1, -0.55f, -3.99f});
    }
    b.fitToUnit(first, {2.5f, 2.6f, 8.0f});
}

// The dumper in its own space: a dark chassis, a tinted cab with glass, bumper, lamps and an
// exhaust; part 1, the bed, in the bed's space.
constexpr ModelPart kDumperParts[] = {{"Bed", {0, 1.25f, -0.9f}}};

void buildDumper(ModelBuilder& b) {
    b.own(kSteel, Material::Metal);
    b.chamferBox({-1.1f, 0.7f, -2.7f}, {1.1f, 1.2f, 2.7f}, 0.08f);
    b.tube({0.8f, 1.9f, 1.0f}, {0.8f, 2.95f, 1.0f}, 0.07f, 0.06f, 6);
    b.tinted();
    b.chamferBox({-1.05f, 1.2f, 1.1f}, {1.05f, 2.5f, 2.6f}, 0.12f);
    b.own(kGlass, Material::Glass);
    b.box({-0.9f, 1.75f, 2.58f}, {0.9f, 2.35f, 2.64f});
    b.box({-1.07f, 1.8f, 1.3f}, {1.07f, 2.35f, 2.3f});
    b.own(kTrim, Material::Rubber);
    b.chamferBox({-1.12f, 0.68f, 2.62f}, {1.12f, 1.0f, 2.85f}, 0.05f);
    b.own(kHeadlight, Material::Lamp);
    for (float s : {-1.0f, 1.0f}) b.box({s > 0 ? 0.6f : -0.95f, 1.3f, 2.58f}, {s > 0 ? 0.95f : -0.6f, 1.5f, 2.63f});
    b.part(1);
    b.tinted();
    b.chamferBox({-1.15f, -0.1f, -1.7f}, {1.15f, 0.1f, 1.7f}, 0.04f);
    for (float s : {-1.0f, 1.0f})
        b.chamferBox({s > 0 ? 1.05f : -1.15f, 0.05f, -1.7f}, {s > 0 ? 1.15f : -1.05f, 0.95f, 1.7f}, 0.03f);
    b.chamferBox({-1.15f, 0.05f, -1.7f}, {1.15f, 0.95f, -1.6f}, 0.03f);
    b.chamferBox({-1.15f, 0.05f, 1.6f}, {1.15f, 1.15f, 1.7f}, 0.03f);
    b.own(kSteel, Material::Metal);
    for (float z : {-1.1f, 0.0f, 1.1f})
        for (float s : {-1.0f, 1.0f}) b.box({s > 0 ? 1.15f : -1.2f, 0.1f, z - 0.06f}, {s > 0 ? 1.2f : -1.15f, 0.9f, z + 0.06f});
    b.part(0);
}

// The helicopter in its own space: a tinted round cabin under a glass bubble, a tapering tail
// boom with its fin and tail rotor, skids on struts, the mast; part 1, the main rotor, on the
// mast's top, turned as the game spins the Rotor object (which need not sit on the model's mast:
// the parked helicopter's boxes are taller than the model); part 2, the tail rotor about its hub,
// geared to the main rotor's turn.
constexpr ModelPart kHelicopterParts[] = {{"Rotor", {0, 1.3f, 0.3f}, 0, 0, Follow::Turn},
                                          {"Rotor", {-0.14f, 0.9f, -3.85f}, 0, 0, Follow::Geared, 3}};

void buildHelicopter(ModelBuilder& b) {
    b.tinted();
    b.ellipsoid({0, 0.2f, 0.2f}, {0.9f, 0.75f, 1.35f}, 14, 9);
    b.bar(-3.95f, -0.7f, 0.09f, 0.1f, 0.22f, 0.26f, 0.35f);  // tail boom
    b.chamferBox({-0.38f, 0.75f, -0.7f}, {0.38f, 1.02f, 0.6f}, 0.08f);  // engine cover
    b.own(kWhite);
    b.chamferBox({-0.06f, 0.3f, -4.15f}, {0.06f, 1.35f, -3.55f}, 0.03f);
    b.own(kGlass, Material::Glass);
    b.ellipsoid({0, 0.38f, 0.95f}, {0.78f, 0.55f, 0.72f}, 12, 8);
    b.own(kSteel, Material::Metal);
    b.tube({0, 0.8f, 0.3f}, {0, 1.36f, 0.3f}, 0.09f, 0.07f, 8);
    for (float s : {-1.0f, 1.0f}) {
        b.tube({0.75f * s, -0.95f, -1.1f}, {0.75f * s, -0.95f, 1.5f}, 0.06f, 0.06f, 6);
        b.tube({0.75f * s, -0.95f, 1.5f}, {0.75f * s, -0.78f, 1.78f}, 0.06f, 0.05f, 6);
        b.tube({0.62f * s, -0.95f, -0.5f}, {0.45f * s, -0.3f, -0.35f}, 0.04f, 0.04f, 5);
        b.tube({0.62f * s, -0.95f, 0.9f}, {0.45f * s, -0.3f, 0.8f}, 0.04f, 0.04f, 5);
    }
    b.part(1);
    b.own(kSteel, Material::Metal);
    b.ellipsoid({0, 0.02f, 0}, {0.16f, 0.1f, 0.16f}, 8, 5);
    b.own(kTrim);
    b.box({-3.75f, 0.02f, -0.17f}, {3.75f, 0.07f, 0.17f});
    b.box({-0.17f, 0.025f, -3.75f}, {0.17f, 0.075f, 3.75f});
    b.part(2);  // the tail rotor: two crossed blades and a hub on the fin's left side
    b.own(kSteel, Material::Metal);
    b.tube({0.04f, 0, 0}, {-0.06f, 0, 0}, 0.06f, 0.05f, 6);
    b.own(kTrim);
    b.box({-0.04f, -0.35f, -0.05f}, {0, 0.35f, 0.05f});
    b.box({-0.04f, -0.05f, -0.35f}, {0, 0.05f, 0.35f});
    b.part(0);
}

// The excavator's upper works in the turning body's space: tinted deck, engine cover and cab
// with glass, a dark counterweight; the arm in three parts, each in its own object's space:
// the boom from its foot, the stick from its pin, the bucket with its teeth.
constexpr ModelPart kExcavatorParts[] = {
    {"Boom", {0.5f, 0.7f, 1.0f}}, {"Boom/Stick", {0.5f, 0.7f, 4.3f}}, {"Boom/Stick/Bucket", {0.5f, 0.7f, 6.5f}}};

void buildExcavator(ModelBuilder& b) {
    b.tinted();
    b.chamferBox({-1.25f, 0.0f, -1.5f}, {1.25f, 0.4f, 1.5f}, 0.08f);
    b.chamferBox({0.1f, 0.35f, -1.3f}, {1.1f, 1.05f, -0.1f}, 0.06f);
    b.chamferBox({-1.05f, 0.15f, -1.0f}, {0.25f, 1.65f, 0.6f}, 0.08f);  // cab
    b.own(kSteel, Material::Metal);
    b.chamferBox({-1.2f, 0.15f, -1.85f}, {1.2f, 1.05f, -1.2f}, 0.15f);
    b.tube({0.9f, 1.0f, -0.9f}, {0.9f, 1.5f, -0.9f}, 0.06f, 0.05f, 6);
    b.own(kGlass, Material::Glass);
    b.box({-0.95f, 0.6f, 0.58f}, {0.15f, 1.5f, 0.63f});
    b.box({-1.07f, 0.75f, -0.8f}, {0.27f, 1.5f, 0.45f});
    // Boom: a beam along +z from its foot, with the lifting ram under it.
    b.part(1);
    b.tinted();
    b.bar(-0.15f, 3.45f, 0.22f, 0.3f, 0.19f, 0.21f);
    b.own(kSteel, Material::Metal);
    b.tube({-0.28f, 0, 0}, {0.28f, 0, 0}, 0.16f, 0.16f, 8);
    b.own(kChrome, Material::Metal);
    b.tube({0, -0.36f, 0.2f}, {0, -0.3f, 2.2f}, 0.07f, 0.06f, 6);
    // Stick.
    b.part(2);
    b.tinted();
    b.bar(-0.25f, 2.25f, 0.16f, 0.2f, 0.13f, 0.15f);
    b.own(kSteel, Material::Metal);
    b.tube({-0.22f, 0, 0}, {0.22f, 0, 0}, 0.13f, 0.13f, 8);
    b.tube({-0.2f, 0, 2.2f}, {0.2f, 0, 2.2f}, 0.1f, 0.1f, 8);
    b.own(kChrome, Material::Metal);
    b.tube({0, 0.26f, -0.2f}, {0, 0.22f, 1.6f}, 0.05f, 0.045f, 6);
    // Bucket: wider at the mouth, teeth along its lip.
    b.part(3);
    b.own(kSteel, Material::Metal);
    std::array<Vec3, 8> bucket;
    for (int i = 0; i < 8; ++i) {
        bool top = i & 2, front = i & 4;
        float z = top ? (front ? 0.55f : -0.15f) : (front ? 0.6f : 0.0f);
        bucket[i] = {(i & 1) ? 0.475f : -0.475f, top ? 0.15f : -0.45f, z};
    }
    b.hexa(bucket);
    b.own({0.6f, 0.6f, 0.6f}, Material::Metal);
    for (int k = 0; k < 4; ++k) {
        float x = -0.33f + 0.22f * k;
        b.box({x - 0.05f, -0.5f, 0.5f}, {x + 0.05f, -0.4f, 0.72f});
    }
    b.part(0);
}

// A crawler track in a unit box (drawn on an object that carries its size, 0.9 x 0.9 x 4.2):
// a rounded rubber belt with road wheels showing on both sides.
void buildTrack(ModelBuilder& b) {
    const Vec3 size{0.9f, 0.9f, 4.2f};
    uint32_t first = b.mark();
    b.own(kRubber, Material::Rubber);
    b.chamferBox({-0.4f, -0.45f, -2.1f}, {0.4f, 0.45f, 2.1f}, 0.3f);
    b.own(kSteel, Material::Metal);
    for (int k = 0; k < 5; ++k) {
        float z = -1.5f + 0.75f * k;
        b.tube({-0.46f, -0.12f, z}, {0.46f, -0.12f, z}, 0.2f, 0.2f, 8);
    }
    b.fitToUnit(first, size);
}

}  // namespace

const char* modelName(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Person: return "person";
        case ShapeKind::Swimmer: return "swimmer";
        case ShapeKind::Car: return "car";
        case ShapeKind::Wheel: return "wheel";
        case ShapeKind::Bus: return "bus";
        case ShapeKind::Dumper: return "dumper";
        case ShapeKind::Helicopter: return "helicopter";
        case ShapeKind::Excavator: return "excavator";
        case ShapeKind::Track: return "track";
        case ShapeKind::Worker: return "worker";
        case ShapeKind::Driver: return "driver";
        case ShapeKind::Operator: return "operator";
        case ShapeKind::Trolley: return "trolley";
        default: return "";
    }
}

void buildModel(ShapeKind kind, MeshData& d) {
    ModelBuilder b(d);
    switch (kind) {
        case ShapeKind::Person: buildPerson(b); break;
        case ShapeKind::Swimmer: buildSwimmer(b); break;
        case ShapeKind::Car: buildCar(b); break;
        case ShapeKind::Wheel: buildWheel(b, 16, true); break;
        // Far off: eight sides and no marks on the rim.
        case ShapeKind::WheelFar: buildWheel(b, 8, false); break;
        case ShapeKind::Bus: buildBus(b); break;
        case ShapeKind::Dumper: buildDumper(b); break;
        case ShapeKind::Helicopter: buildHelicopter(b); break;
        case ShapeKind::Excavator: buildExcavator(b); break;
        case ShapeKind::Track: buildTrack(b); break;
        case ShapeKind::Worker: buildWorker(b, d); break;
        // The pizza car's driver, in the space of the standing boy's model he replaces (drawn at
        // 0.6 of it): his head under the car's roof. The excavator's operator, in the space of
        // his chest, his hard hat under the cab's roof.
        case ShapeKind::Driver: buildSeated(b, 0.67f, false); break;
        case ShapeKind::Operator: buildSeated(b, -0.42f, true); break;
        case ShapeKind::Trolley: buildTrolley(b); break;
        default: break;
    }
}

bool seesThroughItsGlass(ShapeKind kind) { return kind == ShapeKind::Car; }

ModelParts modelParts(ShapeKind kind) {
    auto of = [](const auto& parts) { return ModelParts{parts, static_cast<int>(std::size(parts))}; };
    auto moving = [](const auto& parts, const auto& clips) {
        return ModelParts{parts, static_cast<int>(std::size(parts)), clips, static_cast<int>(std::size(clips))};
    };
    switch (kind) {
        case ShapeKind::Person: return moving(kPersonParts, kPersonClips);
        case ShapeKind::Swimmer: return moving(kSwimmerParts, kSwimmerClips);
        case ShapeKind::Dumper: return of(kDumperParts);
        case ShapeKind::Helicopter: return of(kHelicopterParts);
        case ShapeKind::Excavator: return of(kExcavatorParts);
        case ShapeKind::Worker: return moving(kWorkerParts, kWorkerClips);
        default: return {};
    }
}

}  // namespace swim::engine::render
