// How a flight stick draws: a see-through round base with a cross of guide marks, a more solid
// knob pushed from the centre by the stick's axis, and the stick's label under the base.
#include <algorithm>
#include <cmath>

#include "engine/core/DrawList.hpp"
#include "platform/packages/Flight.hpp"

namespace swim::flight {
namespace {

void drawStick(const FlightStick& s, engine::draw::ScreenList& out) {
    ScreenRect r = s.screenRect();
    if (r.w <= 0 || r.h <= 0 || s.color.a <= 0) return;
    out.rect(r, s.color, "circle");
    Vec2 c = r.centre();
    Color mark{1, 1, 1, std::min(1.0f, s.color.a * 1.5f)};
    float t = std::max(2.0f, r.w * 0.02f);
    out.rect({c.x - r.w * 0.4f, c.y - t * 0.5f, r.w * 0.8f, t}, mark);
    out.rect({c.x - t * 0.5f, c.y - r.h * 0.4f, t, r.h * 0.8f}, mark);
    float kw = r.w * 0.4f, kh = r.h * 0.4f;
    float ax = std::clamp(std::isfinite(s.axis.x) ? s.axis.x : 0.0f, -1.0f, 1.0f);
    float ay = std::clamp(std::isfinite(s.axis.y) ? s.axis.y : 0.0f, -1.0f, 1.0f);
    float kx = c.x + ax * (r.w - kw) * 0.5f, ky = c.y + ay * (r.h - kh) * 0.5f;
    Color knob = s.color;
    knob.a = std::min(1.0f, s.color.a * (s.pushed ? 2.4f : 1.8f));
    out.rect({kx - kw * 0.5f, ky - kh * 0.5f, kw, kh}, knob, "circle");
    if (!s.label.empty()) {
        // Under the base, centred on it (shrunk to fit, never off the stick's sides by much).
        float size = std::max(10.0f, r.h * 0.11f);
        out.text(s.label, {r.x - r.w * 0.2f, r.y - size * 1.6f, r.w * 1.4f, size * 1.4f}, size, 1, {1, 1, 1, 0.95f},
                 false, r.w * 1.4f);
    }
}

[[maybe_unused]] const bool kRegistered = engine::draw::registerUi<FlightStick>(drawStick);

}  // namespace
}  // namespace swim::flight
