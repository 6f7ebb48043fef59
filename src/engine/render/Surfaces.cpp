/*
 * Paints the made surfaces in code, as square layers that repeat without pictures from disk, and
 * names the ways shapes may wear them. surfaceImage asks pixel for each texel's colour, and
 * uploadSurfaces gathers the layers with their smaller levels into one array texture. Apart from
 * that, surfaceNamed looks up a name's faces, whose layer numbers are the indices into that
 * texture. The patterns are built from hash and noise with fixed seeds, so each run gives the same
 * picture.
 */
#include "engine/render/Surfaces.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/render/GlApi.hpp"

namespace swim::engine::render {

namespace {

// The side of a layer in texels. Inside pixel, static_cast<int>(u * N) turns a texel's centre back
// into its column: (5 + 0.5) / N gives 5 again.
constexpr int N = kSurfaceSize;

// A repeatable pseudo-random number in [0, 1) for a lattice point.
float hash(int x, int y, int seed) {
    // Unsigned on purpose: the products overflow, which wraps for uint32_t but would be undefined
    // for int.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and
    // rounding cannot bring it up to 1.
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

// Smooth noise in [0, 1) that repeats every `period` cells, so that layers tile without seams.
float noise(float x, float y, int period, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // The remainder is taken twice because C++ keeps the sign of a negative one: with a period
        // of 8, -1 becomes 7, and 8 becomes 0, so the last cell meets the first. The period must
        // be above zero.
        return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Eases the blend so that the slope is zero at lattice points and no creases show there: 0.25
    // becomes 0.0625 * 2.5 = 0.156.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Several octaves of noise over the layer (u, v in 0..1), from `cells` cells a side upwards.
float fbm(float u, float v, int cells, int octaves, int seed) {
    float sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        // The cell count is both the scale and the period, so each octave closes at the layer's
        // edge by itself. Doubling it keeps that true.
        sum += noise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells, seed + o) * amp;
        weight += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    // Brings the sum back to noise's range; four octaves weigh 1 + 0.5 + 0.25 + 0.125 = 1.875. At
    // least one octave is needed, or this divides zero by zero.
    return sum / weight;
}

// Channels may run past 0..1, as surfaceImage clamps them. The tint goes to the texture's alpha,
// where the lit shaders multiply by 1.25 times the shape's colour: a grey of 0.8 with tint 1 shows
// exactly that colour. A negative tint is window's sign for bare wall and does not reach the
// texture.
struct Rgbt {
    float r, g, b, tint;  // tint: how far the shape's colour multiplies it
};

Rgbt grey(float v, float tint = 1) {
    return {v, v, v, tint};
}

// Within [a, b) of a repeating unit coordinate.
bool inBand(float t, float a, float b) {
    return t >= a && t < b;
}

float fracf(float t) {
    return t - std::floor(t);
}

// The grain uses seed + 9 to stay clear of the four octaves, which take seed to seed + 3.
Rgbt asphalt(float u, float v, int seed) {
    float n = fbm(u, v, 16, 4, seed);
    float grain = hash(static_cast<int>(u * N), static_cast<int>(v * N), seed + 9);
    return grey(0.68f + 0.14f * n + 0.06f * grain);
}

// A window on a storey `v` 0..1 high and a bay `u` 0..1 wide: frame, glass with a sky's
// brightening upwards, a sill. Empty (tint < 0) where the wall shows.
Rgbt window(float u, float v) {
    // The sill is wider than the opening and ends at 0.27, where the opening begins, so it can be
    // tested inside the branch for points outside.
    if (!inBand(u, 0.28f, 0.72f) || !inBand(v, 0.27f, 0.82f)) {
        if (inBand(u, 0.25f, 0.75f) && inBand(v, 0.24f, 0.27f)) return grey(0.92f, 0);  // sill
        return {0, 0, 0, -1};
    }
    bool frame = !inBand(u, 0.31f, 0.69f) || !inBand(v, 0.30f, 0.79f) || inBand(u, 0.49f, 0.51f) ||
                 inBand(v, 0.58f, 0.60f);
    if (frame) return grey(0.93f, 0);
    float sky = 0.25f + 0.3f * v;
    return {sky * 0.55f, sky * 0.7f, sky, 0};
}

// Chooses the colour at one point of a layer, u and v in 0..1. Counts of repeats are whole
// numbers, and even ones where two kinds alternate, so that a layer's end fits its beginning.
Rgbt pixel(SurfaceLayer layer, float u, float v) {
    switch (layer) {
        case SurfaceLayer::Grass: {
            float n = fbm(u, v, 8, 5, 11);
            // Halving v's scale makes each blade one texel wide and two tall.
            float blade = hash(static_cast<int>(u * N), static_cast<int>(v * N * 0.5f), 12);
            float l = 0.62f + 0.3f * n + 0.1f * blade;
            return {l * (1.0f + 0.08f * (n - 0.5f)), l, l * (0.9f - 0.1f * n), 1};
        }
        case SurfaceLayer::Road: {  // u across the road, v along it
            if (inBand(u, 0.035f, 0.055f) || inBand(u, 0.945f, 0.965f)) return grey(0.92f, 0);
            // The centre line is dashed by filling half of the layer: at the road's 8 metres a
            // layer, 4 metres of line and 4 of gap.
            if (inBand(u, 0.492f, 0.508f) && v < 0.5f) return grey(0.92f, 0);
            return asphalt(u, v, 21);
        }
        case SurfaceLayer::Track: {  // kerbs of red and white at both edges, white lines inside
            if (u < 0.05f || u >= 0.95f) {
                // Eight blocks, so the white one at the end meets red at the next repeat.
                bool red = static_cast<int>(v * 8) % 2 == 0;
                return red ? Rgbt{0.82f, 0.12f, 0.1f, 0} : grey(0.94f, 0);
            }
            if (inBand(u, 0.06f, 0.075f) || inBand(u, 0.925f, 0.94f)) return grey(0.92f, 0);
            return asphalt(u, v, 31);
        }
        case SurfaceLayer::Tarmac: {
            Rgbt a = asphalt(u, v, 41);
            float patch = fbm(u, v, 4, 2, 45);
            // Asphalt's three channels are equal, so scaling red and giving it to all keeps the
            // patch grey.
            if (patch > 0.68f) a.r = a.g = a.b = a.r * 0.9f;
            return a;
        }
        case SurfaceLayer::Paving: {  // 4 x 4 slabs
            float su = fracf(u * 4), sv = fracf(v * 4);
            // Joints lie only on a slab's low edges; the neighbour's joint, or the next repeat's,
            // closes the other side.
            if (su < 0.04f || sv < 0.04f) return grey(0.62f);
            // One number a slab gives the whole slab one shade: u = 0.6, v = 0.3 is column 2, row
            // 1, so slab 6.
            int slab = static_cast<int>(u * 4) + 4 * static_cast<int>(v * 4);
            return grey(0.82f + 0.08f * hash(slab, 0, 51) + 0.06f * fbm(u, v, 32, 2, 52));
        }
        case SurfaceLayer::PoolTiles: {  // 8 x 8 small tiles, light grout
            float su = fracf(u * 8), sv = fracf(v * 8);
            if (su < 0.07f || sv < 0.07f) return grey(0.97f, 0.35f);
            int tile = static_cast<int>(u * 8) + 8 * static_cast<int>(v * 8);
            return grey(0.76f + 0.06f * hash(tile, 1, 61) + 0.03f * fbm(u, v, 32, 1, 62));
        }
        case SurfaceLayer::RopeFloats: {  // floats along v, four a layer, round in section
            float f = fracf(v * 4);
            float bead = std::sin(f * 3.14159265f);
            float across = std::sin(std::clamp(u, 0.0f, 1.0f) * 3.14159265f);
            // The square root fattens the sine into a rounder bead, and the first 12% of each
            // float is darker, as a gap between them.
            return grey(0.45f + 0.4f * std::sqrt(bead) * (0.7f + 0.3f * across) + 0.15f * (f < 0.12f ? 0 : 1));
        }
        case SurfaceLayer::Brick:
        case SurfaceLayer::Plaster: {  // a storey of two bays a layer: u, v from the bottom-left
            // At the 3 metres a layer set in kSurfaces, a storey is 3 metres high and a bay 1.5
            // wide.
            Rgbt w = window(fracf(u * 2), v);
            if (w.tint >= 0) return w;
            if (layer == SurfaceLayer::Plaster) return grey(0.8f + 0.1f * fbm(u, v, 16, 3, 71));
            int row = static_cast<int>(v * 24);
            // Odd rows move by half a brick. At u = 0.5, v = 0.05 the row is 1, u * 8 + 0.5 is
            // 4.5, and the brick's number is 4 + 16 = 20. A row uses numbers 0 to 8, so 16 a row
            // keeps rows apart.
            float shift = (row % 2) * 0.5f;
            float bu = fracf(u * 8 + shift), bv = fracf(v * 24);
            if (bu < 0.06f || bv < 0.12f) return grey(0.86f, 0.25f);  // mortar
            int brick = static_cast<int>(u * 8 + shift) + 16 * row;
            return grey(0.72f + 0.14f * hash(brick, 2, 81) + 0.05f * fbm(u, v, 32, 1, 82));
        }
        case SurfaceLayer::Wall:
            return grey(0.84f + 0.08f * fbm(u, v, 8, 4, 91) - (v < 0.05f ? 0.2f : 0.0f));
        case SurfaceLayer::FloorTiles: {  // 4 x 4 tiles of two shades
            float su = fracf(u * 4), sv = fracf(v * 4);
            if (su < 0.03f || sv < 0.03f) return grey(0.6f);
            bool dark = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) % 2 == 1;
            return grey((dark ? 0.74f : 0.9f) + 0.04f * fbm(u, v, 16, 2, 101));
        }
        case SurfaceLayer::Shelves: {  // boards every quarter, goods of many colours between
            float sv = fracf(v * 4);
            if (sv < 0.08f) return grey(0.8f - 0.3f * sv / 0.08f);  // the board, the shade under it
            int shelf = static_cast<int>(v * 4);
            float pu = u * 10;
            int item = static_cast<int>(pu);
            float iu = fracf(pu);
            float height = 0.55f + 0.35f * hash(item, shelf, 111);
            // Goods stand on the board and reach up by their height: 0.55 ends at 0.08 + 0.92 *
            // 0.55 = 0.586 of the shelf.
            if (iu < 0.08f || iu > 0.94f || sv > 0.08f + 0.92f * height) return grey(0.18f, 0);  // the back
            // Walks the colour wheel in 0..6: 0 is red, 2 green, 4 blue, and 3 the cyan between.
            // The label's 0.35 may lift a channel past 1, which is clamped later.
            float hue = hash(item, shelf, 112) * 6.0f;
            float r = std::clamp(std::fabs(hue - 3) - 1, 0.0f, 1.0f);
            float g = std::clamp(2 - std::fabs(hue - 2), 0.0f, 1.0f);
            float b = std::clamp(2 - std::fabs(hue - 4), 0.0f, 1.0f);
            float label = inBand(sv, 0.3f, 0.45f) ? 0.35f : 0.0f;
            return {0.2f + 0.7f * r + label, 0.2f + 0.7f * g + label, 0.2f + 0.7f * b + label, 0};
        }
        case SurfaceLayer::Roof:
        case SurfaceLayer::Count:
            break;
    }
    // Roof arrives here through its break; concrete and the tops of brick, plaster and shelves
    // wear it.
    return grey(0.7f + 0.12f * fbm(u, v, 16, 3, 121) + 0.06f * hash(static_cast<int>(u * N), static_cast<int>(v * N), 122));
}

struct NamedSurface {
    std::string_view name;
    Surface surface;
};

constexpr SurfaceFace face(SurfaceLayer layer, SurfaceMapping mapping, float tile, bool turned = false) {
    return {static_cast<int>(layer), mapping, tile, turned};
}

using L = SurfaceLayer;
using M = SurfaceMapping;
// Each entry gives the faces turned up or down first, then the others. A layer of -1 means no
// texture: open water still gets its shine, but the shaders skip the tiles below it. The rope's
// sides are turned so that u and v swap.
const std::array kSurfaces = {
    NamedSurface{"grass", {face(L::Grass, M::Tiled, 6), face(L::Grass, M::Tiled, 6), false}},
    NamedSurface{"road", {face(L::Road, M::Strip, 8), face(L::Tarmac, M::Tiled, 4), false}},
    NamedSurface{"track", {face(L::Track, M::Strip, 8), face(L::Tarmac, M::Tiled, 4), false}},
    NamedSurface{"tarmac", {face(L::Tarmac, M::Tiled, 6), face(L::Tarmac, M::Tiled, 6), false}},
    NamedSurface{"paving", {face(L::Paving, M::Tiled, 3), face(L::Paving, M::Tiled, 3), false}},
    NamedSurface{"pool-deck", {face(L::PoolTiles, M::Tiled, 2), face(L::PoolTiles, M::Tiled, 2), true}},
    NamedSurface{"pool-water", {face(L::PoolTiles, M::Water, 2), face(L::PoolTiles, M::Tiled, 2), false}},
    NamedSurface{"open-water", {{-1, M::Water, 1}, {-1, M::None, 1}, false}},
    NamedSurface{"rope", {face(L::RopeFloats, M::Strip, 1), face(L::RopeFloats, M::Tiled, 1, true), true}},
    NamedSurface{"brick", {face(L::Roof, M::Tiled, 4), face(L::Brick, M::Tiled, 3), true}},
    NamedSurface{"plaster", {face(L::Roof, M::Tiled, 4), face(L::Plaster, M::Tiled, 3), true}},
    NamedSurface{"wall", {face(L::Wall, M::Tiled, 2.5f), face(L::Wall, M::Tiled, 2.5f), true}},
    NamedSurface{"floor-tiles", {face(L::FloorTiles, M::Tiled, 2.4f), face(L::FloorTiles, M::Tiled, 2.4f), false}},
    NamedSurface{"shelves", {face(L::Roof, M::Tiled, 2), face(L::Shelves, M::Tiled, 2), true}},
    NamedSurface{"concrete", {face(L::Roof, M::Tiled, 4), face(L::Roof, M::Tiled, 4), true}},
};

}  // namespace

// Returns a reference that stays valid for the whole run, to a table entry or to the shared plain
// surface when the name is not found. `known` may be null.
const Surface& surfaceNamed(std::string_view name, bool* known) {
    static const Surface plain{};
    for (const NamedSurface& s : kSurfaces)
        if (s.name == name) {
            if (known) *known = true;
            return s.surface;
        }
    // An empty name asks for no surface and counts as known; any other name that gets here is a
    // mistake the caller can report.
    if (known) *known = name.empty();
    return plain;
}

std::vector<std::string_view> surfaceNames() {
    std::vector<std::string_view> out;
    for (const NamedSurface& s : kSurfaces) out.push_back(s.name);
    return out;
}

Image surfaceImage(SurfaceLayer layer) {
    Image img{N, N, std::vector<uint8_t>(static_cast<size_t>(N) * N * 4)};
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Samples at texel centres, so u and v stay strictly between 0 and 1.
            Rgbt p = pixel(layer, (static_cast<float>(x) + 0.5f) / N, (static_cast<float>(y) + 0.5f) / N);
            uint8_t* o = &img.rgba[(static_cast<size_t>(y) * N + x) * 4];
            o[0] = byte(p.r);
            o[1] = byte(p.g);
            o[2] = byte(p.b);
            o[3] = byte(p.tint);
        }
    return img;
}

// Returns a texture the caller owns; needs a current GL context. It binds on whichever unit is
// active and leaves that unit's array texture at 0 and the unpack alignment at 1.
unsigned uploadSurfaces() {
    constexpr int layers = static_cast<int>(SurfaceLayer::Count);
    std::vector<Image> level;
    for (int i = 0; i < layers; ++i) level.push_back(surfaceImage(static_cast<SurfaceLayer>(i)));
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> all;
    for (int n = 0;; ++n) {
        int w = level[0].width, h = level[0].height;
        all.clear();
        // glTexImage3D reads the layers back to back, in the order of SurfaceLayer, which is what
        // makes a face's layer number match.
        for (const Image& img : level) all.insert(all.end(), img.rgba.begin(), img.rgba.end());
        glTexImage3D(GL_TEXTURE_2D_ARRAY, n, GL_RGBA8, w, h, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        // Stops only after the 1 x 1 level is sent: the mipmap filter below needs the full chain,
        // or the texture counts as incomplete.
        if (w == 1 && h == 1) break;
        // Each layer is halved by itself, so neighbouring layers do not bleed into one another.
        for (Image& img : level) img = halvedImage(img);
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Places are metres divided by the tile's size and run well past 1, so both directions must
    // repeat.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return id;
}

}  // namespace swim::engine::render
