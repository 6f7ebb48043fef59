#pragma once
// The controls a player can press on screen now: every live, enabled UI button that takes
// presses and every on-screen joystick, with its rectangle in screen pixels. Tests hold them
// against the screen's edges on each screen shape (the browser's page among them).
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"

namespace swim::app {

struct ScreenControl {
    std::string path;  // the scene object's path
    std::string kind;  // "button" or "joystick"
    ScreenRect rect;   // bottom-left origin, pixels
};

std::vector<ScreenControl> liveControls(engine::Runtime& rt);

// The live, enabled button that takes presses and whose click runs TYPE.OPERATION; null when
// none is on screen now.
UiButton* liveButtonBoundTo(engine::Runtime& rt, const std::string& type, const std::string& operation);

// The screen point (bottom-left origin) where a player sees an object through a camera: the
// centre of its collider, or its position. False when it is behind the camera.
bool objectScreenPoint(SceneObject& o, const Camera& cam, Vec2& out, std::string& error);

// {"screen": [w, h], "controls": [{"path", "kind", "rect": [x, y, w, h]}, ...]}
std::string liveControlsJson(engine::Runtime& rt);

}  // namespace swim::app
