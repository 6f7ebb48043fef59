#include <algorithm>
#include <charconv>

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
}
SWIM_COMPONENT(Canvas);

float Canvas::scaleFactor() const {
    float h = static_cast<float>(device::screenHeight());
    return referenceHeight > 0 ? h / referenceHeight : 1.0f;
}

namespace {
template <class T>
void describeElement(ClassBuilder<T>& c) {
    c.field("anchor", &T::anchor);
    c.field("offset", &T::offset);
    c.field("size", &T::size);
    c.field("stretchX", &T::stretchX);
    c.field("stretchY", &T::stretchY);
}
}  // namespace

Canvas* UiElement::canvas() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->get<Canvas>()) return c;
    return nullptr;
}

ScreenRect UiElement::screenRect() const {
    ScreenRect parentRect{0, 0, static_cast<float>(device::screenWidth()), static_cast<float>(device::screenHeight())};
    for (SceneObject* o = object().parent(); o; o = o->parent())
        if (auto* e = o->get<UiElement>()) {
            parentRect = e->screenRect();
            break;
        }
    Canvas* cv = canvas();
    float s = cv ? cv->scaleFactor() : 1.0f;
    ScreenRect r;
    r.w = stretchX ? parentRect.w : size.x * s;
    r.h = stretchY ? parentRect.h : size.y * s;
    float cx = stretchX ? parentRect.x + parentRect.w * 0.5f : parentRect.x + anchor.x * parentRect.w + offset.x * s;
    float cy = stretchY ? parentRect.y + parentRect.h * 0.5f : parentRect.y + anchor.y * parentRect.h + offset.y * s;
    r.x = cx - r.w * 0.5f;
    r.y = cy - r.h * 0.5f;
    return r;
}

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
}
SWIM_COMPONENT(MeshShape);

void UiButton::click() {
    auto& rt = engine::Runtime::current();
    for (const auto& text : onClick) {
        engine::ui::Binding b;
        std::string error;
        if (!engine::ui::parseBinding(text, b, error)) {
            logError("button \"" + object().path() + "\": " + error);
            continue;
        }
        SceneObject* target = rt.scene() ? rt.scene()->find(b.path) : nullptr;
        if (!target) {
            logError("button \"" + object().path() + "\": no object \"" + b.path + "\" for " + text);
            continue;
        }
        Component* comp = target->getByTypeName(b.type);
        const OperationInfo* op = comp ? comp->classInfo().operation(b.operation) : nullptr;
        if (!op) {
            logError("button \"" + object().path() + "\": \"" + b.path + "\" has no " + b.type + "." + b.operation);
            continue;
        }
        OpArg arg;
        if (b.hasArgument) {
            const std::string& a = b.argument;
            switch (op->argIndex) {
                case 1: arg = (a == "true"); break;
                case 2: { int v = 0; std::from_chars(a.data(), a.data() + a.size(), v); arg = v; break; }
                case 3: { float v = 0; std::from_chars(a.data(), a.data() + a.size(), v); arg = v; break; }
                case 4: arg = a; break;
                default: break;
            }
        }
        rt.guarded(*comp, op->name.c_str(), [&] { op->run(*comp, arg); });
    }
}

namespace engine::ui {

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
        out.argument = std::string(rest.substr(paren + 1, rest.size() - paren - 2));
    }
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
ObjectRef g_pressed;  // the object of the button the pointer went down on
}

UiButton* buttonAt(Vec2 point) {
    auto* scene = Runtime::current().scene();
    if (!scene) return nullptr;
    UiButton* best = nullptr;
    int bestOrder = 0;
    for (Component* c : scene->components()) {
        auto* b = dynamic_cast<UiButton*>(c);
        if (!b || !b->interactable || b->destroyed() || !b->liveAndEnabled()) continue;
        if (!b->screenRect().contains(point)) continue;
        Canvas* cv = b->canvas();
        int order = cv ? cv->order : 0;
        if (!best || order >= bestOrder) {
            best = b;
            bestOrder = order;
        }
    }
    return best;
}

void dispatchPointer(Runtime& rt) {
    const auto& in = rt.input();
    if (in.buttonDown(0)) {
        UiButton* b = buttonAt(in.pointer());
        g_pressed = b ? b->object().ref() : ObjectRef{};
    }
    if (in.buttonUp(0)) {
        UiButton* b = buttonAt(in.pointer());
        if (b && g_pressed && b->object().ref() == g_pressed) b->click();
        g_pressed.reset();
    }
}

void resetPointer() { g_pressed.reset(); }

}  // namespace engine::ui
}  // namespace swim
