// How an on-screen joystick draws: a see-through round base in a dark ring, filling its
// rectangle, and a smaller, more solid knob pushed from the centre by the joystick's axis (a full
// push brings the knob to the edge of the base).
#include <algorithm>
#include <cmath>

#include "engine/core/DrawList.hpp"
#include "platform/packages/Joystick.hpp"

namespace swim::joystick {
namespace {

void drawJoystick(const VirtualJoystick& j, engine::draw::ScreenList& out) {
    ScreenRect r = j.screenRect();
    if (r.w <= 0 || r.h <= 0 || j.color.a <= 0) return;
    out.rect(r, j.color, "circle");
    // A dark ring round the see-through base, so that it shows over a white floor as over water.
    out.rect(r, {0.03f, 0.05f, 0.1f, std::min(1.0f, j.color.a * 2.0f)}, "ring");
    float kw = r.w * 0.42f, kh = r.h * 0.42f;
    Vec2 c = r.centre();
    float ax = std::clamp(std::isfinite(j.axis.x) ? j.axis.x : 0.0f, -1.0f, 1.0f);
    float ay = std::clamp(std::isfinite(j.axis.y) ? j.axis.y : 0.0f, -1.0f, 1.0f);
    float kx = c.x + ax * (r.w - kw) * 0.5f, ky = c.y + ay * (r.h - kh) * 0.5f;
    Color knob = j.color;
    knob.a = std::min(1.0f, j.color.a * (j.pushed ? 2.2f : 1.7f));
    float x0 = kx - kw * 0.5f, y0 = ky - kh * 0.5f, x1 = kx + kw * 0.5f, y1 = ky + kh * 0.5f;
    out.rect({x0, y0, x1 - x0, y1 - y0}, knob, "circle");
}

[[maybe_unused]] const bool kRegistered = engine::draw::registerUi<VirtualJoystick>(drawJoystick);

}  // namespace
}  // namespace swim::joystick
