#pragma once
// UI elements as data: screen-space texts, images, buttons and panels on a canvas, and 3D text
// labels in the world. Screen rectangles are in pixels with the origin at the bottom-left.
#include <string>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/Math.hpp"

namespace swim {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// The root of a screen-space UI. Lengths of its elements are in reference pixels of a
// referenceWidth x referenceHeight screen, scaled by the screen height over referenceHeight, or
// by the width over referenceWidth where that is smaller: the reference screen always fits.
class Canvas : public Component {
public:
    float referenceWidth = 800;
    float referenceHeight = 480;
    int order = 0;  // drawing and hit order between canvases: higher is on top
    // Drawn after the immediate-mode pass instead of before it, so that a panel over the game
    // (the help) also covers what scripts draw there (the steering wheel).
    bool overGui = false;
    static void describe(ClassBuilder<Canvas>& c);
    float scaleFactor() const;
};

// Placement of a UI element inside its parent element (or the whole canvas): the anchor is a
// point of the parent (0..1 from its bottom-left); the offset plus the object's local position
// (x, y) move the element's centre from it in reference pixels; size is in reference pixels,
// times the object's local scale (x, y). With stretch set the element fills the parent along
// that axis.
class UiElement : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset{};
    Vec2 size{100, 30};
    bool stretchX = false, stretchY = false;
    ScreenRect screenRect() const;
    // The canvas this element belongs to, or null when it is not under one.
    Canvas* canvas() const;
};

// A plain rectangle that holds and places other elements; it draws nothing.
class UiPanel : public UiElement {
public:
    static void describe(ClassBuilder<UiPanel>& c);
};

class UiImage : public UiElement {
public:
    Color color{1, 1, 1, 1};
    std::string image;  // a generated texture or image file by name; empty = plain colour
    static void describe(ClassBuilder<UiImage>& c);
};

class UiText : public UiElement {
public:
    std::string text;
    float fontSize = 24;
    Color color{1, 1, 1, 1};
    int align = 1;  // 0 left, 1 centre, 2 right
    static void describe(ClassBuilder<UiText>& c);
};

// A button that runs its bound operations when the pointer is pressed and released on it.
// Each binding is "path/of/object:Type.Operation" or "path:Type.Operation(argument)".
class UiButton : public UiElement {
public:
    Color color{0.9f, 0.9f, 0.9f, 1};
    std::string label;
    bool interactable = true;
    std::vector<std::string> onClick;
    static void describe(ClassBuilder<UiButton>& c);
    // Runs the bindings now, as a click would.
    void click();
};

// A horizontal scrollbar: a track with a handle; value 0..1 places the handle from left to right.
// Dragging the handle or the track changes the value and runs the onValueChanged bindings.
class UiScrollbar : public UiElement {
public:
    float value = 0;
    float handleSize = 0.2f;  // fraction of the track the handle covers
    Color color{0.2f, 0.2f, 0.2f, 0.6f};
    Color handleColor{0.9f, 0.9f, 0.9f, 1};
    std::vector<std::string> onValueChanged;
    static void describe(ClassBuilder<UiScrollbar>& c);
    void setValue(float v);  // clamped to 0..1
};

// A scrolled view: dragging the pointer across it (press inside, then move while held) moves
// its scrollbar's value by the drag distance over the view's width times dragScale (dragging
// left moves the row right, as a finger pulls it) and runs the onDrag bindings every frame the
// drag moves. Every frame the content element is placed from the scrollbar's value: value 0
// shows the content's left end at the view's left edge, value 1 its right end at the right edge.
class UiScrollView : public UiElement {
public:
    Ref<UiElement> content;
    Ref<UiScrollbar> scrollbar;
    std::vector<std::string> onDrag;
    float dragScale = 1.0f;
    static void describe(ClassBuilder<UiScrollView>& c);
    void afterFrame() override;
};

// A flat picture in the world, facing the camera's -z; size is its bounds in world units at
// scale 1.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Vec2 size{1, 1};
    Color color{1, 1, 1, 1};
    int order = 0;
    static void describe(ClassBuilder<SpriteRenderer>& c);
    // Width and height of the sprite's bounds in world units, with the object's scale.
    Vec2 bounds() const;
};

// A world-space text, such as a countdown display or a standings board.
class TextLabel : public Component {
public:
    std::string text;
    float characterSize = 0.1f;
    Color color{1, 1, 1, 1};
    int align = 1;
    static void describe(ClassBuilder<TextLabel>& c);
};

// A drawn shape for scenery and 3D buttons: box, sphere, capsule, cylinder or plane.
class MeshShape : public Component {
public:
    std::string shape = "box";
    Color color{0.8f, 0.8f, 0.8f, 1};
    // Not drawn, only for the look: a Figure on this object or above draws it as part of a
    // finer model, while the shape keeps its place in the game (and in state dumps).
    bool hidden = false;
    // The texture the drawing layer makes for it ("grass", "road", "pool-water"... see
    // docs/architecture.md), tinted by `color`; empty: plain colour. Drawing only.
    std::string surface;
    static void describe(ClassBuilder<MeshShape>& c);
};

}  // namespace swim
