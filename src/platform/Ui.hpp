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
// referenceWidth x referenceHeight screen, scaled by the screen height over referenceHeight.
class Canvas : public Component {
public:
    float referenceWidth = 800;
    float referenceHeight = 480;
    int order = 0;  // drawing and hit order between canvases: higher is on top
    static void describe(ClassBuilder<Canvas>& c);
    float scaleFactor() const;
};

// Placement of a UI element inside its parent element (or the whole canvas): the anchor is a
// point of the parent (0..1 from its bottom-left), the offset moves the element's centre from
// it in reference pixels, size is in reference pixels; a size component of 0 with stretch set
// fills the parent along that axis.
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
    static void describe(ClassBuilder<MeshShape>& c);
};

}  // namespace swim
