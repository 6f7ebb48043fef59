// The screen: UI canvases (lowest order first, each in tree order), the immediate-mode pass's
// textures and the overlays, all as quads in pixels with the origin at the bottom-left. What a UI
// element or an overlay shows comes to this file as screen records (engine/core/DrawList.hpp).
#include "engine/core/GuiPass.hpp"
#include "engine/render/RendererImpl.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

using namespace render;

// Screen quads cover each other purely by drawing order, so depth is neither tested nor written.
// The blend function expects premultiplied colours. Program and matrix are not touched here.
void Renderer::Impl::beginScreen() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Takes y upwards, with uv.v0 belonging to the upper edge y1. Clipping is worked out here on the
// quad itself, so a changed clip rectangle needs no flush: quads already in the batch are cut.
void Renderer::Impl::rect(GLuint texture, const UvRect& uvIn, float x0, float y0, float x1, float y1, Rgba8 c) {
    UvRect uv = uvIn;
    if (clipping) {
        // Cut the quad to the clip rectangle, and its picture with it.
        float cx0 = std::max(x0, clip.x), cx1 = std::min(x1, clip.x + clip.w);
        float cy0 = std::max(y0, clip.y), cy1 = std::min(y1, clip.y + clip.h);
        // Nothing is left to show. A quad of zero width or height also leaves here, before the
        // divisions below.
        if (cx0 >= cx1 || cy0 >= cy1) return;
        // Texture change per pixel; dv is negative for an upright picture because v grows
        // downwards. For a quad from 0 to 100 showing 0 to 1, cutting the left at x = 25 gives u0
        // = 0.25, and cutting the top at y = 75 gives v0 = 1 - 0.75 = 0.25.
        float du = (uv.u1 - uv.u0) / (x1 - x0), dv = (uv.v0 - uv.v1) / (y1 - y0);
        uv = {uvIn.u0 + (cx0 - x0) * du, uvIn.v1 + (cy1 - y0) * dv, uvIn.u0 + (cx1 - x0) * du,
              uvIn.v1 + (cy0 - y0) * dv};
        x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
    }
    QuadVertex q[4] = {{x0, y0, 0, uv.u0, uv.v1, c.r, c.g, c.b, c.a},
                       {x1, y0, 0, uv.u1, uv.v1, c.r, c.g, c.b, c.a},
                       {x1, y1, 0, uv.u1, uv.v0, c.r, c.g, c.b, c.a},
                       {x0, y1, 0, uv.u0, uv.v0, c.r, c.g, c.b, c.a}};
    batch.add(texture, q);
}

// A rectangle with rounded corners, in nine pieces so the corners keep their shape.
void Renderer::Impl::roundedRect(const ScreenRect& r, float radius, const Color& color) {
    if (r.w <= 0 || r.h <= 0) return;
    // Opposite corners may meet but not overlap: a 40 by 10 box asked for radius 16 gets 5.
    radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
    Rgba8 c = premultiplied(color);
    float xs[4] = {r.x, r.x + radius, r.x + r.w - radius, r.x + r.w};
    float ys[4] = {r.y + r.h, r.y + r.h - radius, r.y + radius, r.y};  // top to bottom
    // The corner's size in the atlas is fixed, 16/1024 by 16/512 of the texture, whatever the
    // radius on screen; the picture is scaled to fit.
    float du = static_cast<float>(kRoundedRadius) / kAtlasWidth, dv = static_cast<float>(kRoundedRadius) / kAtlasHeight;
    float us[4] = {rounded.u0, rounded.u0 + du, rounded.u1 - du, rounded.u1};
    float vs[4] = {rounded.v0, rounded.v0 + dv, rounded.v1 - dv, rounded.v1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Skips strips without area, such as the middle row when the radius is half the
            // height.
            if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1]) continue;
            // The centre piece has no corner to show, so it goes out as plain colour.
            rect(row == 1 && col == 1 ? 0 : atlas.id, UvRect{us[col], vs[row], us[col + 1], vs[row + 1]}, xs[col],
                 ys[row + 1], xs[col + 1], ys[row], c);
        }
}

void Renderer::Impl::screenText(std::string_view text, const ScreenRect& box, float pixelSize, int align,
                                const Color& color, bool wrap) {
    if (text.empty() || pixelSize <= 0) return;
    Rgba8 c = premultiplied(color);
    if (c.a == 0) return;
    float scale = pixelSize / font.emSize();
    // Light type gets a dark rim under it (engine/render/Font.hpp), in the same draw call, from the
    // same atlas: all of the rim first, so that no rim covers a letter beside it.
    // The text is laid out once; the rim's copies reuse its places.
    placedGlyphs.clear();
    layoutText(text, scale, align, box.x, box.x + box.w, box.y + box.h * 0.5f, wrap ? box.w : 0, true,
               [&](float x0, float y0, float x1, float y1, const Glyph& g) {
                   placedGlyphs.push_back({x0, y0, x1, y1, UvRect{g.u0, g.v0, g.u1, g.v1}});
               });
    TextRim rim = textRim(color.r, color.g, color.b, color.a, pixelSize, 1.0f);
    for (int i = 0; i < rim.count; ++i) {
        Rgba8 dark = premultiplied({rim.r, rim.g, rim.b, rim.alpha});
        float dx = std::round(rim.offsets[i][0]), dy = std::round(rim.offsets[i][1]);
        for (const PlacedGlyph& p : placedGlyphs) rect(atlas.id, p.uv, p.x0 + dx, p.y0 + dy, p.x1 + dx, p.y1 + dy, dark);
    }
    for (const PlacedGlyph& p : placedGlyphs) rect(atlas.id, p.uv, p.x0, p.y0, p.x1, p.y1, c);
}

// Paints in list order, later items over earlier ones.
void Renderer::Impl::drawScreenList(const draw::ScreenList& list) {
    for (const draw::ScreenItem& item : list.items()) {
        const ScreenRect& r = item.rect;
        switch (item.kind) {
            case draw::ScreenItem::Kind::Rect:
                if (item.picture.empty()) {
                    solid(r.x, r.y, r.x + r.w, r.y + r.h, item.color);
                } else {
                    const Texture& t = textures.get(item.picture);
                    rect(t.id, uvOf(t), r.x, r.y, r.x + r.w, r.y + r.h, premultiplied(item.color));
                }
                break;
            case draw::ScreenItem::Kind::Rounded:
                roundedRect(r, item.radius, item.color);
                break;
            case draw::ScreenItem::Kind::Text: {
                float size = item.size;
                // Only ever shrinks: text 200 wide at size 20 with a fitWidth of 150 is drawn at
                // size 15. A fitWidth of 0 or less leaves the size alone.
                if (item.fitWidth > 0 && size > 0) {
                    float w = font.width(item.text) * size / font.emSize();
                    if (w > item.fitWidth) size *= item.fitWidth / w;
                }
                screenText(item.text, r, size, item.align, item.color, item.wrap);
                break;
            }
        }
    }
}

void Renderer::Impl::drawCanvases(bool overGui) {
    // Equal orders keep scene order. When the list is already sorted, this is a single sweep.
    insertionSort(records.canvases, [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
    for (Canvas* c : records.canvases)
        if (c->overGui == overGui) drawUiObject(c->object(), true);
}

// Draws an object's own components first and its children over them. An inactive object hides its
// whole subtree.
void Renderer::Impl::drawUiObject(SceneObject& o, bool isRoot) {
    if (o.destroyed() || !o.activeSelf()) return;
    // Canvases are gathered as records of their own, so going on here would draw the nested one
    // twice.
    if (!isRoot && o.get<Canvas>()) return;  // a canvas of its own draws its elements itself
    // A scroll view shows its content only inside its own rectangle.
    bool savedClipping = clipping;
    ScreenRect savedClip = clip;
    if (auto* view = o.get<UiScrollView>(); view && view->enabled()) {
        // A view inside another shows only where both overlap: x from 0 to 100 and from 80 to 150
        // leave 80 to 100. Views that do not meet get zero width or height, and rect then drops
        // everything. The clip covers the view's own components as well as its children.
        ScreenRect r = view->screenRect();
        if (clipping) {
            float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
            float x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
            r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        clipping = true;
        clip = r;
    }
    for (const auto& owned : o.components()) {
        const Component* comp = owned.get();
        if (comp->destroyed()) continue;
        const draw::UiKind* kind = draw::uiKindOf(*comp);
        // A kind may ask to be drawn even when its component is disabled.
        if (!kind || (!comp->enabled() && !kind->drawsWhenDisabled)) continue;
        // One list serves every element. That works because it is drawn before the walk goes down
        // to the children, which refill it.
        screenItems.clear();
        kind->draw(*comp, screenItems);
        drawScreenList(screenItems);
    }
    for (SceneObject* child : o.children()) drawUiObject(*child, false);
    // Siblings that follow must see the clip as it was before this object.
    clipping = savedClipping;
    clip = savedClip;
}

// These quads go straight to the batch rather than through rect, so the clip rectangle does not
// apply to them.
void Renderer::Impl::drawGuiCommands() {
    const auto& commands = guiCommands();
    if (commands.empty()) return;
    const float h = static_cast<float>(height);
    for (const GuiCommand& cmd : commands) {
        const Texture& tex = textures.get(cmd.texture);
        // Corners top-left, top-right, bottom-right, bottom-left in the pass's y-down pixels.
        float px[4] = {cmd.rect.x, cmd.rect.x + cmd.rect.w, cmd.rect.x + cmd.rect.w, cmd.rect.x};
        float py[4] = {cmd.rect.y, cmd.rect.y, cmd.rect.y + cmd.rect.h, cmd.rect.y + cmd.rect.h};
        if (cmd.rotation != 0) {
            // With y down, this turn is clockwise on screen.
            float a = cmd.rotation * kDeg2Rad;
            // A quarter turn takes the offset (1, 0) to (0, 1): from right of the pivot to below
            // it.
            float cs = std::cos(a), sn = std::sin(a);
            for (int i = 0; i < 4; ++i) {
                float dx = px[i] - cmd.pivot.x, dy = py[i] - cmd.pivot.y;
                px[i] = cmd.pivot.x + cs * dx - sn * dy;
                py[i] = cmd.pivot.y + sn * dx + cs * dy;
            }
        }
        // Flips to y up: at height 600, y = 100 becomes 500. Starting with corner 3 keeps the
        // batch's order, bottom-left first. Full white leaves the picture's colours as they are.
        QuadVertex q[4] = {{px[3], h - py[3], 0, tex.u0, tex.v1, 255, 255, 255, 255},
                           {px[2], h - py[2], 0, tex.u1, tex.v1, 255, 255, 255, 255},
                           {px[1], h - py[1], 0, tex.u1, tex.v0, 255, 255, 255, 255},
                           {px[0], h - py[0], 0, tex.u0, tex.v0, 255, 255, 255, 255}};
        batch.add(tex.id, q);
    }
}

// Reuses the elements' list, so it must not run while a canvas is being drawn.
void Renderer::Impl::drawOverlays() {
    screenItems.clear();
    draw::paintOverlays(screenItems, static_cast<float>(width), static_cast<float>(height));
    drawScreenList(screenItems);
}

}  // namespace swim::engine
