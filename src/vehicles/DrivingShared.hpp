#pragma once
// What the car scripts share: screen lengths laid out for an 800 x 480 screen, on-screen pads
// placed by those lengths, and the level timer's pause and time-over flags (read by name, since
// the level folder sits beside this one).
#include "platform/Camera.hpp"
#include "platform/DrivingModes.hpp"
#include "platform/SceneObject.hpp"

namespace driving {

// A width of the 800-pixel reference screen in pixels of this screen; the same arithmetic, in
// the same order, as the shell's screen units, so the pads and the wheel sit where the menus'
// buttons would.
float unitsX(float valX);
// A height of the 480-pixel reference screen in pixels of this screen.
float unitsY(float valY);

// Moves a pad seen by `camera` sideways to screen x `screenX` (pixels from the left edge),
// keeping its height on the screen and its depth.
void placeAtScreenX(swim::Camera& camera, swim::Transform& pad, float screenX);

// The level's time is over or the game is paused: the player's car takes no input and the
// steering wheel is not drawn.
using swim::driving_modes::levelHeld;

}  // namespace driving
