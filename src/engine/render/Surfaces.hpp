#pragma once
// The surfaces the game paints itself at start (no picture files): grass, roads with their lines,
// a race track with kerbs, tarmac, paving, pool tiles, lane-rope floats, brick and plaster
// facades with windows, plain walls, shop floor tiles and shelves, roofs. They live as layers of
// one mipmapped texture array; a MeshShape's `surface` names how its top and its sides use them.
// Coordinates come from the shape's own box in metres (its scale), so a scaled box needs no
// texture coordinates: a floor's tiles keep their size however large the floor is.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/Textures.hpp"

namespace swim::engine::render {

enum class SurfaceLayer : int {
    Grass, Road, Track, Tarmac, Paving, PoolTiles, RopeFloats, Brick, Plaster, Wall, FloorTiles, Shelves, Roof,
    Count
};

// How a face finds its place in a layer.
enum class SurfaceMapping : int {
    None = 0,   // plain colour
    Tiled = 1,  // metres over the face, one layer's width per `tile` metres
    Strip = 2,  // across the box's narrower side once (a road's width), along it by `tile` metres
    Water = 3,  // moving water over the layer (pool tiles under it, or none for open water)
};

struct SurfaceFace {
    int layer = -1;  // a SurfaceLayer, or -1
    SurfaceMapping mapping = SurfaceMapping::None;
    float tile = 1.0f;  // metres a layer's width covers
    bool turned = false;  // the layer lies a quarter turn round (a rope's floats along its side)
};

struct Surface {
    SurfaceFace top, side;  // faces turned up or down, and the others
    bool castsShadow = true;  // flat ground lies under the shadows; it casts none
};

// The surface of that name; `known` false (and a plain surface) for a name there is none of.
const Surface& surfaceNamed(std::string_view name, bool* known = nullptr);
// Every surface name, for messages and docs.
std::vector<std::string_view> surfaceNames();

constexpr int kSurfaceSize = 256;  // pixels a side of each layer
// One layer's picture: its colour, and in alpha how far the shape's colour tints it (255: a
// grey asphalt takes the road's colour; 0: a white lane line stays white).
Image surfaceImage(SurfaceLayer layer);

// Uploads every layer with its mipmaps into one texture array; returns its name.
unsigned uploadSurfaces();

}  // namespace swim::engine::render
