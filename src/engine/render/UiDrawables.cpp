// How the built-in UI elements draw: images, texts, buttons (locked ones greyed) and scrollbars.
// A drag area and a plain panel show nothing.
#include "engine/render/UiDrawables.hpp"

#include <algorithm>

#include "engine/core/DrawList.hpp"

namespace swim::engine::render {
namespace {

using draw::ScreenList;

// Pulls the colour three quarters of the way to its own brightness, then squeezes it into 0.12 to
// 0.72. Pure red has brightness 0.3 and becomes about 0.41, 0.26, 0.26.
Color greyedOut(const Color& c) {
    float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    auto mix = [&](float v) { return (v * 0.25f + lum * 0.75f) * 0.6f + 0.12f; };
    return {mix(c.r), mix(c.g), mix(c.b), c.a * 0.85f};
}

bool live(const UiButton& b) { return b.enabled() && b.interactable; }

}  // namespace

Color buttonFace(const UiButton& b) { return live(b) ? b.color : greyedOut(b.color); }

Color buttonInk(const UiButton& b) {
    // Brightness is taken from the face as drawn, not from the button's own colour. A face of 0.6
    // gets dark ink while live, but greyed it falls to 0.48 and gets white.
    Color fill = buttonFace(b);
    float lum = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
    Color ink = lum > 0.55f ? Color{0.08f, 0.08f, 0.1f, 1} : Color{1, 1, 1, 1};
    if (!live(b)) ink.a = 0.45f;
    return ink;
}

namespace {

// The constant exists so that its initialiser registers the drawing function at start.
[[maybe_unused]] const bool kImage = draw::registerUi<UiImage>([](const UiImage& image, ScreenList& out) {
    if (image.color.a <= 0) return;
    out.rect(image.screenRect(), image.color, image.image);
});

[[maybe_unused]] const bool kText = draw::registerUi<UiText>([](const UiText& text, ScreenList& out) {
    Canvas* cv = text.canvas();
    // The font size follows the canvas's scale; a text without a canvas keeps its size as given.
    float s = cv ? cv->scaleFactor() : 1.0f;
    out.text(text.text, text.screenRect(), text.fontSize * s, text.align, text.color, true);
});

// Buttons show while disabled too, greyed, as locked levels do.
[[maybe_unused]] const bool kButton = draw::registerUi<UiButton>(
    [](const UiButton& b, ScreenList& out) {
        ScreenRect r = b.screenRect();
        out.rounded(r, std::min(r.w, r.h) * 0.25f, buttonFace(b));
        if (b.label.empty() || r.w <= 0) return;
        out.text(b.label, r, r.h * 0.45f, 1, buttonInk(b), false, r.w * 0.9f);
    },
    true);

[[maybe_unused]] const bool kScrollbar = draw::registerUi<UiScrollbar>([](const UiScrollbar& bar, ScreenList& out) {
    ScreenRect track = bar.screenRect();
    out.rounded(track, track.h * 0.5f, bar.color);
    float hw = std::clamp(bar.handleSize, 0.0f, 1.0f) * track.w;
    // The handle is at least as long as the track is high, but no longer than the track. On a 200
    // by 20 track a size of 0.05 gives 10, raised to 20, and value 0.5 places it 90 along.
    hw = std::min(track.w, std::max(hw, track.h));
    float value = std::clamp(bar.value, 0.0f, 1.0f);
    ScreenRect handle{track.x + value * (track.w - hw), track.y, hw, track.h};
    out.rounded(handle, track.h * 0.5f, bar.handleColor);
});

}  // namespace
}  // namespace swim::engine::render
