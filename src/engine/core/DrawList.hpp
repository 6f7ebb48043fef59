#pragma once
// What the drawable kinds hand the drawing layer, without knowing how it draws: screen
// rectangles, rounded panels and texts in pixels (origin bottom-left), and world shapes, pictures
// and texts with their placement. Each kind registers how it fills these records:
//   - UI elements, when their canvas is drawn (in tree order, cut to the scroll view around them);
//   - world components, when the scene is gathered for the cameras;
//   - overlays, whole layers of a package (the advertising placeholders), after the
//     immediate-mode pass, lowest order first.
// A new kind (a car, its wheels, a steering-wheel picture, a rotor) is one file with one
// registration; the renderer draws the records and never learns the kind. Headless runs never
// fill them.
#include <cstdint>
#include <functional>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Math.hpp"
#include "platform/Ui.hpp"

namespace swim {
class Camera;
class Canvas;
class Component;
}  // namespace swim

namespace swim::engine::draw {

struct ScreenItem {
    enum class Kind : uint8_t { Rect, Rounded, Text };
    Kind kind = Kind::Rect;
    ScreenRect rect;           // the rectangle, or the box a text is laid out in
    Color color;               // straight alpha
    std::string_view picture;  // Rect: a picture by name; empty: plain colour
    float radius = 0;          // Rounded: corner radius in pixels
    std::string_view text;     // Text
    float size = 0;            // Text: type size in pixels (an em)
    int align = 1;             // Text: 0 left, 1 centre, 2 right
    bool wrap = false;         // Text: break lines at the box's width
    float fitWidth = 0;        // Text: smaller type where the line is wider than this (0: never)
};

// Screen records in drawing order. Strings are viewed, not copied: they must live until the list
// is drawn (component fields and literals do).
class ScreenList {
public:
    void rect(const ScreenRect& r, const Color& c, std::string_view picture = {});
    void rounded(const ScreenRect& r, float radius, const Color& c);
    void text(std::string_view text, const ScreenRect& box, float size, int align, const Color& c, bool wrap = false,
              float fitWidth = 0);
    const std::vector<ScreenItem>& items() const { return items_; }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

private:
    std::vector<ScreenItem> items_;
};

// World records of one frame. `model` is the object's placement in the world.
struct WorldShape {
    std::string_view shape;  // box, sphere, capsule, cylinder, plane
    Mat4 model;
    Color color;
    const Component* source = nullptr;  // for messages about it
    // The moves of the shape's parts this frame (see the mesh vertices' part pose), or none.
    const Mat4* partPoses = nullptr;
    int partPoseCount = 0;
    std::string_view surface;  // a texture the drawing layer makes, by name; empty: plain colour
};
struct WorldSprite {
    std::string_view picture;  // empty: plain colour
    Mat4 model;
    Vec2 size{1, 1};  // at scale 1, centred on the object, in its xy plane
    Color color;
    int order = 0;  // see-through things draw by order first, then from far to near
};
struct WorldText {
    std::string_view text;
    Mat4 model;
    float characterSize = 0.1f;  // line height in the object's units
    Color color;
    int align = 1;
};
struct SceneRecords {
    std::vector<Camera*> cameras;
    std::vector<Canvas*> canvases;
    std::vector<WorldShape> shapes;
    std::vector<WorldSprite> sprites;
    std::vector<WorldText> texts;
    void clear();
};

using UiDrawer = std::function<void(const Component&, ScreenList&)>;
using WorldGatherer = std::function<void(Component&, const Mat4& world, SceneRecords&)>;
using OverlayPainter = std::function<void(ScreenList&, float screenWidth, float screenHeight)>;

using KindTest = std::function<bool(const Component&)>;  // "is this component one of the kind"
struct UiKind {
    std::type_index type;
    KindTest isA;
    UiDrawer draw;
    bool drawsWhenDisabled = false;  // (buttons show greyed while disabled)
};
struct WorldKind {
    std::type_index type;
    KindTest isA;
    WorldGatherer gather;
};

// Registrations, made once from static initialisers; a later one for the same type replaces it.
bool registerUiKind(std::type_index type, KindTest isA, UiDrawer draw, bool drawsWhenDisabled = false);
bool registerWorldKind(std::type_index type, KindTest isA, WorldGatherer gather);
bool registerOverlay(int order, OverlayPainter paint);

template <class T>
bool registerUi(std::function<void(const T&, ScreenList&)> draw, bool drawsWhenDisabled = false) {
    return registerUiKind(
        typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
        [draw = std::move(draw)](const Component& c, ScreenList& out) { draw(static_cast<const T&>(c), out); },
        drawsWhenDisabled);
}
template <class T>
bool registerWorld(std::function<void(T&, const Mat4&, SceneRecords&)> gather) {
    return registerWorldKind(
        typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
        [gather = std::move(gather)](Component& c, const Mat4& world, SceneRecords& out) {
            gather(static_cast<T&>(c), world, out);
        });
}

// How a component draws, or null: the kind of its own type, else the first registered kind it
// derives from (a button of a script's own class draws as a button). Answers are kept by type.
const UiKind* uiKindOf(const Component& c);
const WorldKind* worldKindOf(const Component& c);
// Every overlay, lowest order first, for a screen of that size.
void paintOverlays(ScreenList& out, float screenWidth, float screenHeight);

}  // namespace swim::engine::draw
