#pragma once
// The colours a UI button draws with, where the drawing chooses them: its face (greyed while it is
// locked) and the ink of its label (dark on a light face, white on a dark one).
#include "platform/Ui.hpp"

namespace swim::engine::render {

Color buttonFace(const UiButton& b);
Color buttonInk(const UiButton& b);

}  // namespace swim::engine::render
