#pragma once
// The controls a player can press on screen now, with their rectangles in screen pixels: every
// live, enabled UI button that takes presses, every on-screen joystick, every 3D button seen
// through an overlay camera (a camera that draws over the world, as the HUD rigs do: each collider
// in front of it is a button that a script's pointer ray tests), and every picture the
// immediate-mode pass drew this frame (the steering wheel, the bus's pedals and arrows). Tests hold
// them against the screen's edges and against each other on each screen shape (the browser's
// page among them).
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"

namespace swim::app {

struct ScreenControl {
    std::string path;  // the scene object's path
    std::string kind;  // "button", "joystick", "button3d" or "gui"
    ScreenRect rect;   // bottom-left origin, pixels
};

std::vector<ScreenControl> liveControls(engine::Runtime& rt);

// The live, enabled button that takes presses and whose click runs TYPE.OPERATION; null when
// none is on screen now.
UiButton* liveButtonBoundTo(engine::Runtime& rt, const std::string& type, const std::string& operation);

// The controls whose rectangle holds a screen point (bottom-left origin): what one press there
// reaches, each control reading the pointer on its own.
std::vector<ScreenControl> controlsAt(const std::vector<ScreenControl>& controls, Vec2 point);

// The screen point (bottom-left origin) where a player sees an object through a camera: the
// centre of its collider, or its position. False when it is behind the camera.
bool objectScreenPoint(SceneObject& o, const Camera& cam, Vec2& out, std::string& error);

// {"screen": [w, h], "controls": [{"path", "kind", "rect": [x, y, w, h]}, ...]}
std::string liveControlsJson(engine::Runtime& rt);

}  // namespace swim::app
