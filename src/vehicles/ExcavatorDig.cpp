/*
 * Runs one dig at a time from a press to either a refill prompt or the hand-over to the dumper.
 * watchPad takes the press, counts it, sets status and starts SwitchVehicle, which waits out the
 * clip. Meanwhile swing moves the body each frame, guided by status and swing_, and clears status
 * itself at the top. isJoyStickPressed blocks new presses until SwitchVehicle resumes, and dumped
 * carries over from one load to the next.
 */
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

void ExcavatorDig::describe(ClassBuilder<ExcavatorDig>& c) {
    c.field("pictimeCal", &ExcavatorDig::pictimeCal);
    c.field("howManyTimesPick", &ExcavatorDig::howManyTimesPick);
    c.field("Counter", &ExcavatorDig::Counter);
    c.field("status", &ExcavatorDig::status);
    c.field("yamount", &ExcavatorDig::yamount);
    c.field("dumped", &ExcavatorDig::dumped);
    c.field("isJoyStickPressed", &ExcavatorDig::isJoyStickPressed);
    c.field("isjoystickup", &ExcavatorDig::isjoystickup);
    c.field("hcamera", &ExcavatorDig::hcamera);
    c.field("joystick", &ExcavatorDig::joystick);
    c.field("joyForward", &ExcavatorDig::joyForward);
    c.field("joyReverse", &ExcavatorDig::joyReverse);
    c.field("excavatorbody", &ExcavatorDig::excavatorbody);
    c.field("excavatorinsand", &ExcavatorDig::excavatorinsand);
    c.field("sandindumper", &ExcavatorDig::sandindumper);
    c.field("sandpar", &ExcavatorDig::sandpar);
    c.field("fillAgainLabel", &ExcavatorDig::fillAgainLabel);
    c.field("fillAgainLabelPos", &ExcavatorDig::fillAgainLabelPos);
    c.field("dumperArrow", &ExcavatorDig::dumperArrow);
    c.sequence("SwitchVehicle", &ExcavatorDig::SwitchVehicle);
}
SWIM_COMPONENT(ExcavatorDig);

void ExcavatorDig::start() {
    if (SceneObject* p = sandpar.get()) p->setActive(false);
    const int scene = scenes::currentIndex();
    // The sign is tested before the cast, since a negative index would become a huge size_t.
    if (scene >= 0 && static_cast<size_t>(scene) < pictimeCal.size()) {
        howManyTimesPick = pictimeCal[static_cast<size_t>(scene)];
    } else {
        // A scene the table does not cover still needs its one load before the hand-over.
        logError("ExcavatorDig on \"" + object().path() + "\": field pictimeCal has no entry for scene " +
                 std::to_string(scene) + "; one load is required");
        howManyTimesPick = 1;
    }
    // Kept so that each press can put the label back where it started.
    fillAgainLabelPos = fillAgainLabel->transform().localPosition();
    swing_ = 0;
    yamount = 0;
    isjoystickup = true;
    dumped = false;
}

void ExcavatorDig::update() {
    // The swing runs before the pad is read, so a press moves the body from the next frame on.
    swing();
    watchPad();
}

void ExcavatorDig::swing() {
    Transform& body = excavatorbody->transform();
    // The 0.7 limit lies above kSwingTop, so the turn-round below comes first and ends the swing
    // out.
    if (status && swing_ <= 0.7) {
        excavatorinsand->setActive(true);
        swing_ += kStep;
        yamount = static_cast<float>(swing_);
        if (swing_ > kSwingTop) {
            // The swing out is complete: the bucket empties into the dumper, whose heap grows
            // with every load after the first.
            if (Counter >= 2 && !dumped) {
                // The first load only shows the heap. A heap of y scale 1 grows to 1.5 on the
                // second load and 2 on the third.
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
        // yamount is added to the present rotation, not set as an angle: steps of 0.005, 0.010 and
        // 0.015 turn the body 0.03 degrees in all.
        body.rotate({0, yamount, 0});
    }
    // Not an else: in the frame that reaches the top, status has just been cleared and the first
    // step back follows at once. The swing rests once swing_ drops below zero.
    if (!status && swing_ >= 0) {
        swing_ -= kStep;
        yamount = static_cast<float>(swing_);
        body.rotate({0, -yamount, 0});
    }
}

void ExcavatorDig::setPadSprite(const std::string& sprite) {
    if (auto* s = joystick->get<SpriteRenderer>()) s->sprite = sprite;
}

// The pad is pressed when the pointer goes down on it; on a desktop the dig key presses it too,
// while it is on screen.
bool ExcavatorDig::padPressed() {
    SceneObject* pad = joystick.get();
    if (input::pointerWentDown(0)) {
        hit = RayHit{};
        if (physics::raycast(hcamera->rayThroughScreenPoint(input::pointerPosition()), hit) && pad &&
            hit.object == pad)
            return true;
    }
    // A key needs no ray to hit the pad, so its visibility is checked here; otherwise the key
    // would still dig after the hand-over hides the pad.
    return device::platform() == device::Platform::Desktop && input::keyWentDown(kDigKey) && pad &&
           pad->activeInTree();
}

void ExcavatorDig::watchPad() {
    // A press during a dig is dropped, not queued; taking it would raise Counter again and start a
    // second SwitchVehicle.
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
    // Set before the sequence starts, because SwitchVehicle reads it for its wait.
    switchAfter_ = dig.clipLength(kDigClip);
    startSequence("SwitchVehicle");
}

Sequence ExcavatorDig::SwitchVehicle() {
    co_await wait(switchAfter_);
    isJoyStickPressed = false;
    setPadSprite(joyForward);
    // Counter was raised at the press, so it includes this load: with three required, loads one
    // and two prompt and the third hands over.
    if (Counter == howManyTimesPick) {
        dumperArrow->setActive(true);
        joystick->setActive(false);
        scenes::findByTag("MainCamera")->require<DiggerToDumperHandover>().ChangeCar();
        log("Car Change");
        dumped = true;
    } else {
        fillAgainLabel->setActive(true);
        // Cleared so that the next swing out may raise the heap again.
        dumped = false;
    }
}
