#pragma once
// The models a Figure draws, built in code at start: stylised low-poly shapes coloured part by
// part (paint the scene's colour tints, glass, tyres and lamps that keep their own), each in one
// range of the shape library so that a whole figure is one draw.
//
// A model's part 0 is its body; parts 1.. move each frame by the part poses. Each moving part is
// built in the space of the child object it follows (a walker's "ArmL" from its shoulder, an
// excavator's "Boom/Stick" from its pin), so its pose is simply where that object is below the
// figure's object. Where the object is missing (a pedestrian whose clip only bobs, a swimmer,
// who has no leg objects), the part sits at its rest place and swings about x in step with the
// figure's clip while one of the model's moving clips plays (walk, run; swimming).
#include "engine/render/Meshes.hpp"
#include "platform/Math.hpp"

namespace swim {
class Figure;
}

namespace swim::engine::render {

// The scene-file name of a model ("person", "car", ...); empty for the plain shapes.
const char* modelName(ShapeKind kind);
// Appends the model's triangles to `d` (the caller closes the range and fixes the winding).
void buildModel(ShapeKind kind, MeshData& d);
// Whether the model's glass is drawn see-through: the car's cabin is glass all round its seats.
// The other models' windows are panes laid on a solid body, so they stay as they are.
bool seesThroughItsGlass(ShapeKind kind);

// How a part follows its object: by where that object is (a walker's limb built from its
// joint); by the object's turn alone, about the part's own rest place (a worker's arm whose
// object pivots at its middle swings from the model's shoulder); or geared to the object's turn
// about its up axis, `gear` times as fast and about the part's x axis (the tail rotor on the
// main rotor's shaft).
enum class Follow { Place, Turn, Geared };
struct ModelPart {
    const char* follows;  // the child object's path below the figure's object
    Vec3 rest;            // its place when there is no such object
    float swing = 0;      // degrees each way it swings when no object drives it
    float phase = 0;      // of that swing, in turns
    Follow how = Follow::Place;
    float gear = 0;       // a geared part's turns for each turn of its object (a whole number)
};
// A clip that swings the parts: by `scale` times their swing, `cycles` times a clip.
struct ModelClip {
    const char* name;
    float scale, cycles;
};
struct ModelParts {
    const ModelPart* parts = nullptr;
    int count = 0;  // moving parts; their poses are 1..count
    const ModelClip* clips = nullptr;
    int clipCount = 0;
};
ModelParts modelParts(ShapeKind kind);

// Works out the figure's part poses for this frame (in the model's own space, with its size).
void poseFigure(Figure& figure, ShapeKind kind);

}  // namespace swim::engine::render
