/*
 * Fits an object to the screen once at start, in one of two ways. A layout object has its x scale
 * and x position multiplied by the ratio of the actual aspect to the design aspect, while y stays
 * untouched. A background is scaled on each axis separately until its sprite covers the camera's
 * orthographic view. The load check guards the divisors of whichever way isBackground selects.
 */
#include "shell/ScreenShapeFit.hpp"

#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"

using namespace swim;

void ScreenShapeFit::describe(ClassBuilder<ScreenShapeFit>& c) {
    c.field("MultiresPosition", &ScreenShapeFit::MultiresPosition);
    c.field("MultiresScale", &ScreenShapeFit::MultiresScale);
    c.field("camera", &ScreenShapeFit::camera);
    c.field("DefaultScreenWidth", &ScreenShapeFit::DefaultScreenWidth);
    c.field("DefaultScreenHeight", &ScreenShapeFit::DefaultScreenHeight);
    c.field("isBackground", &ScreenShapeFit::isBackground);
    c.field("maintainAspectRation", &ScreenShapeFit::maintainAspectRation);
    c.operation("ResizeSpriteToScreen", &ScreenShapeFit::ResizeSpriteToScreen);
    c.loadCheck(&ScreenShapeFit::checkLoaded);
}
SWIM_COMPONENT(ScreenShapeFit);

// A layout is stretched by the screen's width over DefaultScreenWidth, a background by the view
// over its sprite's size: a 0 there would put infinities into the object's place or scale.
void ScreenShapeFit::checkLoaded(LoadCheck& check) const {
    // DefaultScreenHeight is not checked because it is only multiplied by. A background without a
    // SpriteRenderer passes, since ResizeSpriteToScreen() returns early for it.
    if (!isBackground) {
        check.positive("DefaultScreenWidth", static_cast<float>(DefaultScreenWidth));
    } else if (auto* sprite = object().get<SpriteRenderer>()) {
        if (!(sprite->size.x > 0 && sprite->size.y > 0))
            check.fail("isBackground", "the SpriteRenderer on \"" + object().path() +
                                           "\" has no size to scale to the screen");
    }
}

void ScreenShapeFit::start() {
    usedCamera = camera ? camera.get() : Camera::main();
    if (isBackground) {
        ResizeSpriteToScreen();
        return;
    }
    // On a 1920 x 1080 screen with the 800 x 480 defaults, an x of 100 becomes about 106.67; at
    // 800 x 480 it stays 100. The factor is applied to the current values, so running this part
    // twice would stretch the object twice.
    float W = static_cast<float>(device::screenWidth());
    float H = static_cast<float>(device::screenHeight());
    float W0 = static_cast<float>(DefaultScreenWidth);
    float H0 = static_cast<float>(DefaultScreenHeight);
    // f(x) = x * H0 / W0 * W / H, left to right in single precision.
    auto f = [&](float x) { return x * H0 / W0 * W / H; };
    Transform& t = transform();
    if (MultiresScale) {
        Vec3 s = t.localScale();
        t.setLocalScale({f(s.x), s.y, s.z});
    }
    if (MultiresPosition) {
        Vec3 p = t.localPosition();
        t.setLocalPosition({f(p.x), p.y, p.z});
    }
}

void ScreenShapeFit::ResizeSpriteToScreen() {
    auto* sprite = object().get<SpriteRenderer>();
    if (!sprite) return;
    // As a registered operation this can be called before start() has chosen a camera, so the
    // choice is made here too.
    if (!usedCamera) usedCamera = camera ? camera.get() : Camera::main();
    if (!usedCamera) throw MissingReference(nullptr, "the scene has no main camera");
    Transform& t = transform();
    // The sprite is measured at scale 1, so the result does not build on an earlier stretch and
    // the call can be repeated after the screen changes.
    t.setLocalScale({1, 1, 1});
    Vec2 b = sprite->bounds();
    float V = 2.0f * usedCamera->orthoHalfHeight;
    // View width from view height and the screen's shape: a half height of 5 on a 2000 x 1000
    // screen gives V = 10 and U = 20, and a 4 x 2 sprite is then scaled by 5 on both axes.
    float U = V / static_cast<float>(device::screenHeight()) * static_cast<float>(device::screenWidth());
    t.setLocalScale({U / b.x, V / b.y, 1});
}
