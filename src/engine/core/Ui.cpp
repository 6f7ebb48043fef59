/*
 * Lays out UI elements on the screen, turns pointer input into clicks and drags, and runs the text
 * bindings those set off. Each frame's pointer goes through dispatchPointer, which finds elements
 * with topmostAt and their screenRect, then clicks a button or moves a scrollbar. Both end in
 * runBindings, which looks up object, component and operation by name. The press and drag state
 * lives in file-level variables between frames, so a move or release means something only after a
 * press has set them.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Runtime.hpp"
#include "engine/core/UiSystem.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"

namespace swim {

void Canvas::describe(ClassBuilder<Canvas>& c) {
    c.field("referenceWidth", &Canvas::referenceWidth);
    c.field("referenceHeight", &Canvas::referenceHeight);
    c.field("order", &Canvas::order);
    c.field("overGui", &Canvas::overGui);
}
SWIM_COMPONENT(Canvas);

// The reference screen always fits: scaled by the height, unless the screen is narrower than the
// reference's shape (4:3, 16:10), where the width decides and the canvas gains height instead.
float Canvas::scaleFactor() const {
    float w = static_cast<float>(device::screenWidth());
    float h = static_cast<float>(device::screenHeight());
    // A reference height of zero or less would make the division below meaningless, so such a
    // canvas is drawn unscaled.
    if (referenceHeight <= 0) return 1.0f;
    // With a reference of 800x600, a 1600x600 screen gives min(1, 2) = 1, and a 600x600 screen
    // gives min(1, 0.75) = 0.75.
    float s = h / referenceHeight;
    if (referenceWidth > 0) s = std::min(s, w / referenceWidth);
    return s;
}

namespace {
// Registers the layout fields on each concrete element type, so the describe methods below add
// only what is their own.
template <class T>
void describeElement(ClassBuilder<T>& c) {
    c.field("anchor", &T::anchor);
    c.field("offset", &T::offset);
    c.field("size", &T::size);
    c.field("stretchX", &T::stretchX);
    c.field("stretchY", &T::stretchY);
}
}  // namespace

// The search starts at the element's own object and goes upwards, so the nearest canvas wins.
Canvas* UiElement::canvas() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->get<Canvas>()) return c;
    return nullptr;
}

// Works from the outside in: the nearest ancestor element gives the parent rectangle, or the whole
// screen if there is none. Anchor is a fraction of that rectangle, while offset and size are
// canvas units multiplied by the canvas scale. With an 800 wide parent, anchor 0.5, offset 10,
// size 100 and scale 2, the width is 200, the centre 420 and the left edge 320.
ScreenRect UiElement::screenRect() const {
    ScreenRect parentRect{0, 0, static_cast<float>(device::screenWidth()), static_cast<float>(device::screenHeight())};
    for (SceneObject* o = object().parent(); o; o = o->parent())
        if (auto* e = o->get<UiElement>()) {
            // The recursion has already taken in every element further up, so the walk stops here.
            parentRect = e->screenRect();
            break;
        }
    Canvas* cv = canvas();
    float s = cv ? cv->scaleFactor() : 1.0f;
    ScreenRect r;
    Vec3 lp = transform().localPosition();
    Vec3 ls = transform().localScale();
    // A stretched axis copies the parent and ignores size, anchor, offset and the transform on
    // that axis.
    r.w = stretchX ? parentRect.w : size.x * ls.x * s;
    r.h = stretchY ? parentRect.h : size.y * ls.y * s;
    float cx = stretchX ? parentRect.x + parentRect.w * 0.5f
                        : parentRect.x + anchor.x * parentRect.w + (offset.x + lp.x) * s;
    float cy = stretchY ? parentRect.y + parentRect.h * 0.5f
                        : parentRect.y + anchor.y * parentRect.h + (offset.y + lp.y) * s;
    r.x = cx - r.w * 0.5f;
    r.y = cy - r.h * 0.5f;
    return r;
}

void UiPanel::describe(ClassBuilder<UiPanel>& c) { describeElement(c); }
SWIM_COMPONENT(UiPanel);

void UiImage::describe(ClassBuilder<UiImage>& c) {
    describeElement(c);
    c.field("color", &UiImage::color);
    c.field("image", &UiImage::image);
}
SWIM_COMPONENT(UiImage);

void UiText::describe(ClassBuilder<UiText>& c) {
    describeElement(c);
    c.field("text", &UiText::text);
    c.field("fontSize", &UiText::fontSize);
    c.field("color", &UiText::color);
    c.field("align", &UiText::align);
}
SWIM_COMPONENT(UiText);

void UiButton::describe(ClassBuilder<UiButton>& c) {
    describeElement(c);
    c.field("color", &UiButton::color);
    c.field("label", &UiButton::label);
    c.field("interactable", &UiButton::interactable);
    c.field("onClick", &UiButton::onClick);
    // Registering the operation is what lets a binding name it, since runBindings finds operations
    // through the class description.
    c.operation("click", &UiButton::click);
}
SWIM_COMPONENT(UiButton);

void TextLabel::describe(ClassBuilder<TextLabel>& c) {
    c.field("text", &TextLabel::text);
    c.field("characterSize", &TextLabel::characterSize);
    c.field("color", &TextLabel::color);
    c.field("align", &TextLabel::align);
}
SWIM_COMPONENT(TextLabel);

void MeshShape::describe(ClassBuilder<MeshShape>& c) {
    c.field("shape", &MeshShape::shape);
    c.field("color", &MeshShape::color);
    c.lookField("hidden", &MeshShape::hidden);
    c.lookField("surface", &MeshShape::surface);
}
SWIM_COMPONENT(MeshShape);

// The interactable flag is tested in buttonAt and not here, so a call by binding runs the list
// whatever the flag says.
void UiButton::click() { engine::ui::runBindings(*this, onClick); }

void UiScrollbar::describe(ClassBuilder<UiScrollbar>& c) {
    describeElement(c);
    c.field("value", &UiScrollbar::value);
    c.field("handleSize", &UiScrollbar::handleSize);
    c.field("color", &UiScrollbar::color);
    c.field("handleColor", &UiScrollbar::handleColor);
    c.field("onValueChanged", &UiScrollbar::onValueChanged);
}
SWIM_COMPONENT(UiScrollbar);

// NaN would pass through the clamp and never equal the old value, hence the finite test first. An
// unchanged value returns early, so a binding that sets the same value again does not run the list
// in a circle.
void UiScrollbar::setValue(float v) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value) return;
    value = v;
    // runBindings needs a current runtime; without one the value is still stored.
    if (engine::Runtime::exists()) engine::ui::runBindings(*this, onValueChanged);
}

void UiScrollView::describe(ClassBuilder<UiScrollView>& c) {
    describeElement(c);
    c.field("content", &UiScrollView::content);
    c.field("scrollbar", &UiScrollView::scrollbar);
    c.field("onDrag", &UiScrollView::onDrag);
    c.field("dragScale", &UiScrollView::dragScale);
}
SWIM_COMPONENT(UiScrollView);

void UiScrollView::afterFrame() {
    UiElement* c = content.get();
    UiScrollbar* bar = scrollbar.get();
    if (!c || !bar) return;
    // Place the content by its offset so that value 0 shows its left end, 1 its right end.
    float view = size.x;
    float width = c->size.x * c->transform().localScale().x;
    // Content narrower than the view gets no travel and stays at the left edge.
    float travel = std::max(0.0f, width - view);
    // With the anchor at the parent's left edge, offset.x is the distance from there to the
    // content's centre. For a view of 400 and content of 1000, travel is 600: value 0 gives offset
    // 500, so the left edge is at 0, and value 1 gives -100, so the right edge is at 400.
    c->anchor = {0.0f, c->anchor.y};
    c->offset.x = width * 0.5f - bar->value * travel;
}

void SpriteRenderer::describe(ClassBuilder<SpriteRenderer>& c) {
    c.field("sprite", &SpriteRenderer::sprite);
    c.field("size", &SpriteRenderer::size);
    c.field("color", &SpriteRenderer::color);
    c.field("order", &SpriteRenderer::order);
}
SWIM_COMPONENT(SpriteRenderer);

// The absolute values keep the size positive when a negative scale mirrors the sprite.
Vec2 SpriteRenderer::bounds() const {
    Vec3 s = transform().worldScale();
    return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

namespace engine::ui {

// Resolves every name at the moment of the call. A binding that cannot be parsed or found is
// logged with the source's path and skipped, and the rest of the list still runs.
void runBindings(Component& source, const std::vector<std::string>& bindings) {
    auto& rt = Runtime::current();
    for (const auto& text : bindings) {
        Binding b;
        std::string error;
        if (!parseBinding(text, b, error)) {
            logError("\"" + source.object().path() + "\": " + error);
            continue;
        }
        SceneObject* target = rt.scene() ? rt.scene()->find(b.path) : nullptr;
        if (!target) {
            logError("\"" + source.object().path() + "\": no object \"" + b.path + "\" for " + text);
            continue;
        }
        Component* comp = target->getByTypeName(b.type);
        const OperationInfo* op = comp ? comp->classInfo().operation(b.operation) : nullptr;
        if (!op) {
            logError("\"" + source.object().path() + "\": \"" + b.path + "\" has no " + b.type + "." + b.operation);
            continue;
        }
        // The operation's argIndex decides how the text is read: as bool, int, float or string.
        // Only the exact word "true" gives true, and text that is no integer, or one too large,
        // leaves 0. Without an argument in the binding, the operation gets a default OpArg.
        OpArg arg;
        if (b.hasArgument) {
            const std::string& a = b.argument;
            switch (op->argIndex) {
                case 1: arg = (a == "true"); break;
                case 2: { int v = 0; std::from_chars(a.data(), a.data() + a.size(), v); arg = v; break; }
                case 3: { double v = 0; stdx::parseFloat(a, v); arg = static_cast<float>(v); break; }
                case 4: arg = a; break;
                default: break;
            }
        }
        rt.guarded(*comp, op->name.c_str(), [&] { op->run(*comp, arg); });
    }
}

// Fills the parts in order, so a failure can leave some of them set. hasArgument is never put back
// to false, which is why the caller passes a fresh Binding each time.
bool parseBinding(std::string_view text, Binding& out, std::string& error) {
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        error = "binding \"" + std::string(text) + "\" is not path:Type.Operation";
        return false;
    }
    out.path = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    size_t paren = rest.find('(');
    std::string_view call = rest.substr(0, paren);
    if (paren != std::string_view::npos) {
        if (rest.back() != ')') {
            error = "binding \"" + std::string(text) + "\" has an unclosed argument";
            return false;
        }
        out.hasArgument = true;
        // For "Type.Operation(0.5)" the bracket is at 14 of 19 characters, so 19 - 14 - 2 = 3
        // characters are taken: "0.5".
        out.argument = std::string(rest.substr(paren + 1, rest.size() - paren - 2));
    }
    // Only the part before the bracket is searched, so a dot in the argument does not count. Both
    // sides of the dot must have at least one character.
    size_t dot = call.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= call.size()) {
        error = "binding \"" + std::string(text) + "\" is not path:Type.Operation";
        return false;
    }
    out.type = std::string(call.substr(0, dot));
    out.operation = std::string(call.substr(dot + 1));
    return true;
}

namespace {
// A press on a scrollbar sets only g_dragBar. A press on a button inside a scroll view sets both
// g_pressed and g_dragView, and the distance moved then decides between click and drag.
ObjectRef g_pressed;     // the object of the button the pointer went down on
ObjectRef g_dragBar;     // a scrollbar being dragged by its handle or track
ObjectRef g_dragView;    // a scroll view being dragged
// g_downAt stays where the press began, for the threshold; g_lastPointer follows each move, for
// the step.
Vec2 g_lastPointer{}, g_downAt{};
bool g_dragging = false;

// The topmost live element of a type under the point: highest canvas order, then latest.
template <class T, class Accept = bool (*)(const T&)>
T* topmostAt(Vec2 point, Accept accept = [](const T&) { return true; }) {
    auto* scene = Runtime::current().scene();
    if (!scene) return nullptr;
    T* best = nullptr;
    int bestOrder = 0;
    for (Component* c : scene->components()) {
        auto* e = dynamic_cast<T*>(c);
        if (!e || e->destroyed() || !e->liveAndEnabled() || !accept(*e) || !e->screenRect().contains(point)) continue;
        Canvas* cv = e->canvas();
        // An element outside any canvas counts as order 0. The >= below lets the later of two
        // equal orders win.
        int order = cv ? cv->order : 0;
        if (!best || order >= bestOrder) {
            best = e;
            bestOrder = order;
        }
    }
    return best;
}

// Puts the handle's centre under the pointer. For a bar at x 100, width 200 and handleSize 0.25,
// the handle is 50 and the travel 150, so a pointer at 200 gives (200 - 100 - 25) / 150 = 0.5.
// setValue clamps positions past the ends.
void dragScrollbar(UiScrollbar& bar, Vec2 p) {
    ScreenRect r = bar.screenRect();
    float handle = r.w * std::clamp(bar.handleSize, 0.0f, 1.0f);
    float travel = r.w - handle;
    // A handle as wide as the bar has nowhere to go, and the division would be by zero.
    if (travel <= 0) return;
    bar.setValue((p.x - r.x - handle * 0.5f) / travel);
}
}  // namespace

UiButton* buttonAt(Vec2 point) {
    return topmostAt<UiButton>(point, [](const UiButton& b) { return b.interactable; });
}

// The release is tested apart from press and move, so a press and release within one frame still
// make a click.
void dispatchPointer(Runtime& rt) {
    // A drag of a scroll view starts once the pointer has moved this far from where it went
    // down; it then takes the press away from any button under it.
    constexpr float kDragThreshold = 8.0f;
    const auto& in = rt.input();
    Vec2 p = in.pointer();
    if (in.buttonDown(0)) {
        UiButton* b = buttonAt(p);
        g_pressed = b ? b->object().ref() : ObjectRef{};
        g_dragBar.reset();
        g_dragView.reset();
        g_dragging = false;
        // A button takes the press before a scrollbar does, but a scroll view is still looked for
        // under the button.
        auto* bar = b ? nullptr : topmostAt<UiScrollbar>(p);
        if (bar) {
            g_dragBar = bar->object().ref();
            dragScrollbar(*bar, p);
        } else if (auto* view = topmostAt<UiScrollView>(p)) {
            g_dragView = view->object().ref();
        }
        g_downAt = g_lastPointer = p;
    } else if (in.buttonHeld(0) && (p.x != g_lastPointer.x || p.y != g_lastPointer.y)) {
        if (SceneObject* o = g_dragBar.get()) {
            if (auto* bar = o->get<UiScrollbar>()) dragScrollbar(*bar, p);
        } else if (SceneObject* v = g_dragView.get()) {
            auto* view = v->get<UiScrollView>();
            // The distance is the sum of both axes: 5 across and 3 down reach the threshold of 8.
            if (!g_dragging && std::fabs(p.x - g_downAt.x) + std::fabs(p.y - g_downAt.y) >= kDragThreshold) {
                g_dragging = true;
                g_pressed.reset();
            }
            if (g_dragging && view && view->liveAndEnabled()) {
                ScreenRect r = view->screenRect();
                // Dragging left raises the value: 40 pixels left on a view 400 wide with dragScale
                // 1 adds 0.1. Only the step since the last move counts, so the content does not
                // jump by the whole threshold distance.
                if (auto* bar = view->scrollbar.get(); bar && r.w > 0)
                    bar->setValue(bar->value - (p.x - g_lastPointer.x) / r.w * view->dragScale);
                runBindings(*view, view->onDrag);
            }
        }
        g_lastPointer = p;
    }
    if (in.buttonUp(0)) {
        UiButton* b = buttonAt(p);
        // g_pressed is empty after a drag or a press beside the buttons, and then no click
        // follows.
        if (b && g_pressed && b->object().ref() == g_pressed) b->click();
        resetPointer();
    }
}

// The two pointer positions may keep old values, because the next press sets both.
void resetPointer() {
    g_dragging = false;
    g_pressed.reset();
    g_dragBar.reset();
    g_dragView.reset();
}

}  // namespace engine::ui
}  // namespace swim
