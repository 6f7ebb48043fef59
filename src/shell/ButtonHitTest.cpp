/*
 * Tells whether the pointer is over a given scene object by casting a ray from a camera through
 * the pointer's position. The ray and hit live in one shared instance, created when a component of
 * this type starts, so a test made before that throws.
 */
#include "shell/ButtonHitTest.hpp"

#include "platform/Input.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

std::unique_ptr<ButtonHitTest> ButtonHitTest::mybutton;

void ButtonHitTest::describe(ClassBuilder<ButtonHitTest>& c) {
    c.staticValue(
        "mybutton", [] { mybutton.reset(); }, [] { return StaticValue(std::string(mybutton ? "set" : "none")); });
}
SWIM_COMPONENT(ButtonHitTest);

// The latest ButtonHitTest object to start makes a fresh shared instance.
void ButtonHitTest::start() { mybutton = std::make_unique<ButtonHitTest>(); }

bool ButtonHitTest::HitChecker(SceneObject& button) {
    Camera* main = Camera::main();
    if (!main) throw MissingReference(nullptr, "the scene has no main camera");
    return HitChecker(button, *main);
}

bool ButtonHitTest::HitChecker(SceneObject& button, Camera& hcamera) {
    if (!mybutton) throw MissingReference(nullptr, "no ButtonHitTest object has started in this scene");
    mybutton->ray = hcamera.rayThroughScreenPoint(input::pointerPosition());
    if (!physics::raycast(mybutton->ray, mybutton->hit)) return false;
    // Objects are compared by address, so a hit on a different object gives false.
    return mybutton->hit.object == &button;
}
