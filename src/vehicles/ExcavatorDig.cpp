#include "vehicles/ExcavatorDig.hpp"

#include "platform/Animation.hpp"
#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Ui.hpp"
#include "vehicles/DiggerToDumperHandover.hpp"

using namespace swim;

void excavatormovement::describe(ClassBuilder<excavatormovement>& c) {
    c.field("pictimeCal", &excavatormovement::pictimeCal);
    c.field("howManyTimesPick", &excavatormovement::howManyTimesPick);
    c.field("Counter", &excavatormovement::Counter);
    c.field("status", &excavatormovement::status);
    c.field("yamount", &excavatormovement::yamount);
    c.field("dumped", &excavatormovement::dumped);
    c.field("isJoyStickPressed", &excavatormovement::isJoyStickPressed);
    c.field("isjoystickup", &excavatormovement::isjoystickup);
    c.field("hcamera", &excavatormovement::hcamera);
    c.field("joystick", &excavatormovement::joystick);
    c.field("joyForward", &excavatormovement::joyForward);
    c.field("joyReverse", &excavatormovement::joyReverse);
    c.field("excavatorbody", &excavatormovement::excavatorbody);
    c.field("excavatorinsand", &excavatormovement::excavatorinsand);
    c.field("sandindumper", &excavatormovement::sandindumper);
    c.field("sandpar", &excavatormovement::sandpar);
    c.field("fillAgainLabel", &excavatormovement::fillAgainLabel);
    c.field("fillAgainLabelPos", &excavatormovement::fillAgainLabelPos);
    c.field("dumperArrow", &excavatormovement::dumperArrow);
    c.sequence("SwitchVehicle", &excavatormovement::SwitchVehicle);
}
SWIM_COMPONENT(excavatormovement);

void excavatormovement::start() {
    if (SceneObject* p = sandpar.get()) p->setActive(false);
    const int scene = scenes::currentIndex();
    if (scene >= 0 && static_cast<size_t>(scene) < pictimeCal.size()) {
        howManyTimesPick = pictimeCal[static_cast<size_t>(scene)];
    } else {
        // A scene the table does not cover still needs its one load before the hand-over.
        logError("excavatormovement on \"" + object().path() + "\": field pictimeCal has no entry for scene " +
                 std::to_string(scene) + "; one load is required");
        howManyTimesPick = 1;
    }
    fillAgainLabelPos = fillAgainLabel->transform().localPosition();
    swing_ = 0;
    yamount = 0;
    isjoystickup = true;
    dumped = false;
}

void excavatormovement::update() {
    swing();
    watchPad();
}

void excavatormovement::swing() {
    Transform& body = excavatorbody->transform();
    if (status && swing_ <= 0.7) {
        excavatorinsand->setActive(true);
        swing_ += kStep;
        yamount = static_cast<float>(swing_);
        if (swing_ > kSwingTop) {
            // The swing out is complete: the bucket empties into the dumper, whose heap grows
            // with every load after the first.
            if (Counter >= 2 && !dumped) {
                Transform& heap = sandindumper->transform();
                Vec3 s = heap.localScale();
                heap.setLocalScale({s.x, s.y + 0.5f, s.z});
                dumped = true;
            }
            log(std::to_string(swing_));
            status = false;
            excavatorinsand->setActive(false);
            sandindumper->setActive(true);
        }
        body.rotate({0, yamount, 0});
    }
    if (!status && swing_ >= 0) {
        swing_ -= kStep;
        yamount = static_cast<float>(swing_);
        body.rotate({0, -yamount, 0});
    }
}

void excavatormovement::setPadSprite(const std::string& sprite) {
    if (auto* s = joystick->get<SpriteRenderer>()) s->sprite = sprite;
}

// The pad is pressed when the pointer goes down on it; on a desktop the dig key presses it too,
// while it is on screen.
bool excavatormovement::padPressed() {
    SceneObject* pad = joystick.get();
    if (input::pointerWentDown(0)) {
        hit = RayHit{};
        if (physics::raycast(hcamera->rayThroughScreenPoint(input::pointerPosition()), hit) && pad &&
            hit.object == pad)
            return true;
    }
    return device::platform() == device::Platform::Desktop && input::keyWentDown(kDigKey) && pad &&
           pad->activeInTree();
}

void excavatormovement::watchPad() {
    if (!padPressed() || isJoyStickPressed) return;
    SceneObject* pad = joystick.get();

    Transform& label = fillAgainLabel->transform();
    label.setLocalPosition(fillAgainLabelPos);
    fillAgainLabel->setActive(false);
    log("new " + pad->name());
    status = !status;
    setPadSprite(joyReverse);
    isJoyStickPressed = true;
    isjoystickup = !isjoystickup;
    Animation& dig = object().require<Animation>();
    dig.play(kDigClip);
    ++Counter;
    switchAfter_ = dig.clipLength(kDigClip);
    startSequence("SwitchVehicle");
}

Sequence excavatormovement::SwitchVehicle() {
    co_await wait(switchAfter_);
    isJoyStickPressed = false;
    setPadSprite(joyForward);
    if (Counter == howManyTimesPick) {
        dumperArrow->setActive(true);
        joystick->setActive(false);
        scenes::findByTag("MainCamera")->require<VehicleController>().ChangeCar();
        log("Car Change");
        dumped = true;
    } else {
        fillAgainLabel->setActive(true);
        dumped = false;
    }
}
