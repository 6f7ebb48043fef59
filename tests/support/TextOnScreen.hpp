#pragma once
// Where the renderer lays out a 3D text (a text label), in screen pixels through a camera, from
// the game's typeface as the renderer bakes it. Window builds only (the typeface is read by the
// drawing layer).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Font.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"

namespace swim::test_support {

// The screen rectangle of a box in an object's space (a collider, or a unit box shape).
inline ScreenRect boxOnScreen(const SceneObject& o, Vec3 centre, Vec3 size, const Camera& cam) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{centre.x + size.x * ((i & 1) ? 0.5f : -0.5f), centre.y + size.y * ((i & 2) ? 0.5f : -0.5f),
                    centre.z + size.z * ((i & 4) ? 0.5f : -0.5f)};
        Vec3 s = cam.screenPointOf(o.transform().transformPoint(corner));
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The game's typeface, as the renderer lays texts out with it.
inline const engine::render::Font& gameFont() {
    static engine::render::Font* f = [] {
        auto* font = new engine::render::Font;
        std::vector<uint8_t> scratch(1024 * 512 * 4);
        std::string error;
        if (!font->bake(SWIM_FONT_FILE, 48, scratch.data(), 1024, 512, 300, error)) ADD_FAILURE() << error;
        return font;
    }();
    return *f;
}

// Where a 3D text of that size and alignment lies, from its anchor: its widest line wide, its
// lines tall (ascent to descent), centred on the anchor up and down as the renderer draws it.
inline ScreenRect textOnScreen(const SceneObject& o, std::string_view text, float characterSize, int align,
                               const Camera& cam) {
    const engine::render::Font& f = gameFont();
    std::vector<engine::render::TextLine> lines;
    f.breakLines(text, 0, lines);
    float scale = characterSize / f.lineHeight(), widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width * scale);
    float h = (f.ascent() + f.descent()) * scale + f.lineHeight() * scale * float(lines.size() - 1);
    float x0 = align <= 0 ? 0 : align == 1 ? -widest * 0.5f : -widest;
    return boxOnScreen(o, {x0 + widest * 0.5f, 0, 0}, {widest, h, 0}, cam);
}
inline ScreenRect labelOnScreen(const SceneObject& o, const Camera& cam) {
    auto& label = o.require<TextLabel>();
    return textOnScreen(o, label.text, label.characterSize, label.align, cam);
}

}  // namespace swim::test_support
