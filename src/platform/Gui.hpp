#pragma once
// The immediate-mode drawing pass: components draw textures from their gui() hook. Positions are
// in screen pixels with the origin at the TOP-left corner, y down, as is usual for this pass.
#include <string>

#include "platform/Math.hpp"

namespace swim::gui {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

// Draws a texture (generated or loaded by name, e.g. "steering") into the rectangle, under the
// current rotation.
void drawTexture(const Rect& r, const std::string& texture);
// Rotates everything drawn afterwards in this pass by `degrees` (clockwise on screen) about `pivot`.
void rotateAroundPivot(float degrees, Vec2 pivot);
// Forgets the rotation.
void resetMatrix();

}  // namespace swim::gui
