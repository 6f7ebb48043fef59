#include "vehicles/SteeringWheel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Device.hpp"
#include "platform/DrivingModes.hpp"
#include "platform/Input.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "vehicles/DrivingShared.hpp"

using namespace swim;

bool SteeringWheel::stopsteer = true;

void SteeringWheel::describe(ClassBuilder<SteeringWheel>& c) {
    c.field("texture_steering", &SteeringWheel::texture_steering);
    c.field("textureWidth", &SteeringWheel::textureWidth);
    c.field("textureHeight", &SteeringWheel::textureHeight);
    c.field("stx", &SteeringWheel::stx);
    c.field("sty", &SteeringWheel::sty);
    c.field("carScript", &SteeringWheel::carScript);
    c.field("p1", &SteeringWheel::p1);
    c.field("angle1", &SteeringWheel::angle1);
    c.field("angle2", &SteeringWheel::angle2);
    c.field("total", &SteeringWheel::total);
    c.field("isMouseUp", &SteeringWheel::isMouseUp);
    c.field("isPaused", &SteeringWheel::isPaused);
    c.field("Platform", &SteeringWheel::Platform);
    c.field("steeringTouchPoint", &SteeringWheel::steeringTouchPoint);
    c.field("accelerometerSteering", &SteeringWheel::accelerometerSteering);
    c.field("steeringWheel", &SteeringWheel::steeringWheel);
    c.field("tiltRange", &SteeringWheel::tiltRange);
    c.field("leftPad", &SteeringWheel::leftPad);
    c.field("rightPad", &SteeringWheel::rightPad);
    c.operation("Pause", &SteeringWheel::Pause);
    c.operation("OnUp", &SteeringWheel::OnUp);
    c.staticField("stopsteer", &stopsteer, true);
}
SWIM_COMPONENT(SteeringWheel);

void SteeringWheel::start() {
    texture_steering = "steering";
    // Sized and placed by the smaller of the two screen ratios, as the level's buttons are, with
    // its top 180 units above the bottom edge: on the 800 x 480 screen the wheel was laid out for
    // that is 30, 300 and the texture less 100, as before; a wheel sized by the width alone grew
    // past the bottom edge of screens wider than 5:3.
    const float W = static_cast<float>(device::screenWidth()), H = static_cast<float>(device::screenHeight());
    const float k = std::min(W / 800.0f, H / 480.0f);
    float size = k * (textureWidth - 100);
    stx = k * 30;
    sty = H - k * 180;
    steeringRect = {stx, sty, size, k * (textureHeight - 100)};
    steeringRect2 = {0, sty - k * 30, k * (textureWidth - 10), k * (textureHeight + 40)};
    if (auto* car = object().get<CarController>()) carScript = car->refAs<CarController>();
    Platform = static_cast<int>(device::platform());
    // The arrow pads mirror GAS and BRAKE: 70 and 180 reference pixels from the left edge.
    if (CarController* car = carScript.get()) {
        if (Camera* hud = car->hcamera.get()) {
            if (SceneObject* l = leftPad.get()) driving::placeAtScreenX(*hud, l->transform(), driving::unitsX(70));
            if (SceneObject* r = rightPad.get()) driving::placeAtScreenX(*hud, r->transform(), driving::unitsX(180));
        }
    }
}

bool SteeringWheel::controlsShown() const {
    CarController* car = carScript.get();
    SceneObject* gas = car ? car->GasPad.get() : nullptr;
    return !gas || gas->activeInTree();
}

Vec2 SteeringWheel::centre() const {
    return {stx + steeringRect.w / 2, static_cast<float>(device::screenHeight()) - sty - steeringRect.h / 2};
}

float SteeringWheel::GetAngleOfLineBetweenTwoPoints(Vec2 a, Vec2 b) {
    return std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
}

bool SteeringWheel::isInBounds(float x, float y) const {
    float ty = static_cast<float>(device::screenHeight()) - y;
    const gui::Rect& r = steeringRect2;
    return x >= r.x && x < r.x + r.w && ty >= r.y && ty < r.y + r.h;
}

void SteeringWheel::Pause(bool val) { isPaused = val; }

void SteeringWheel::updateSteer() { carScript->steer = total / carScript->divider; }

void SteeringWheel::OnDown(float x, float y) {
    isMouseUp = false;
    p1 = {x, y};
    angle1 = GetAngleOfLineBetweenTwoPoints(centre(), p1);
}

void SteeringWheel::OnDrag(float x, float y) {
    float angle = GetAngleOfLineBetweenTwoPoints(centre(), p1);
    angle2 = angle;
    total = std::clamp(total, -kLock, kLock);
    int b = static_cast<int>(angle1);  // truncated toward zero
    int c = static_cast<int>(angle);
    if (b != c) {
        if (b < 0 && c < 0) {
            total += static_cast<float>(std::abs(c) - std::abs(b));
            updateSteer();
        } else if (b >= 1 && c >= 1) {
            total += static_cast<float>(std::abs(b) - std::abs(c));
            updateSteer();
        }
    }
    angle1 = angle;
    p1 = {x, y};
}

void SteeringWheel::OnUp() {
    isMouseUp = true;
    angle1 = angle2;
}

void SteeringWheel::update() {
    if (isPaused) return;
    bool held = driving::levelHeld();
    if (!held && !controlsShown()) {
        // Nobody at the wheel: it takes no finger and no key, and settles back to the centre.
        OnUp();
        returnToCentre();
        return;
    }
    showArrowPads(arrowsStyle() && !held);
    if (accelerometerSteering)
        tiltFrame();
    else if (steeringWheel)
        wheelFrame();
    else
        arrowsFrame();
    if (isMouseUp) returnToCentre();
}

void SteeringWheel::wheelFrame() {
    auto plat = static_cast<device::Platform>(Platform);
    if (plat == device::Platform::Editor) {
        float a = input::axis("horizontal");
        if (a != 0) {
            isMouseUp = false;
            total += kKeyStep * a;
            updateSteer();
        }
        Vec2 m = input::pointerPosition();
        if (input::pointerWentDown(0)) OnDown(m.x, m.y);
        if (input::pointerHeld(0))
            OnDrag(m.x, m.y);
        else if (input::pointerWentUp(0))
            OnUp();
        return;
    }
    int n = input::touchCount();
    if (n == 0) OnUp();
    for (int i = 0; i < n; ++i) {
        input::Touch t = input::touch(i);
        if (t.phase == input::TouchPhase::Began && isInBounds(t.position.x, t.position.y)) {
            OnDown(t.position.x, t.position.y);
            steeringTouchPoint = i;
        }
        if (t.phase == input::TouchPhase::Moved && isInBounds(t.position.x, t.position.y)) {
            OnDrag(t.position.x, t.position.y);
        } else if ((t.phase == input::TouchPhase::Ended || t.phase == input::TouchPhase::Cancelled) &&
                   i == steeringTouchPoint) {
            OnUp();
        }
    }
    // The keys hold the wheel while they are down; let go, it returns like a finger's.
    if (plat == device::Platform::Desktop) turnBy(input::axis("horizontal"));
}

// A held arrow pad turns the wheel as a held key does; let go, it returns to the centre.
void SteeringWheel::arrowsFrame() {
    float push = arrowPush();
    if (push == 0) push = keyPush();
    if (push != 0)
        turnBy(push);
    else
        isMouseUp = true;
}

// The tilt sets the wheel's turn outright; a key, where there is one, turns it instead.
void SteeringWheel::tiltFrame() {
    float push = keyPush();
    if (push != 0) {
        turnBy(push);
        return;
    }
    isMouseUp = false;
    total = driving_modes::tiltShare(input::acceleration().x, tiltRange) * kLock;
    updateSteer();
}

void SteeringWheel::turnBy(float push) {
    if (push == 0) return;
    isMouseUp = false;
    // 8 degrees a frame at 60 frames a second, by the clock, so a key held for a second turns the
    // wheel as far on a slow machine as on a fast one.
    float frames = game_time::delta() * 60.0f;
    total = std::clamp(total + kKeyStep * push * frames, -kLock, kLock);
    updateSteer();
}

float SteeringWheel::keyPush() const {
    auto plat = static_cast<device::Platform>(Platform);
    if (plat != device::Platform::Desktop && plat != device::Platform::Editor) return 0;
    return input::axis("horizontal");
}

float SteeringWheel::arrowPush() {
    float push = 0;
    bool left = false, right = false;
    auto press = [&](Vec2 at) {
        left = left || pressesPad(at, leftPad);
        right = right || pressesPad(at, rightPad);
    };
    if (static_cast<device::Platform>(Platform) == device::Platform::Editor) {
        if (input::pointerHeld(0)) press(input::pointerPosition());
    } else {
        for (int i = 0, n = input::touchCount(); i < n; ++i) {
            input::Touch t = input::touch(i);
            if (t.phase != input::TouchPhase::Ended && t.phase != input::TouchPhase::Cancelled) press(t.position);
        }
    }
    // A held pad leans back, as GAS and BRAKE do.
    for (auto [pad, on] : {std::pair{&leftPad, left}, std::pair{&rightPad, right}})
        if (SceneObject* p = pad->get()) p->transform().setLocalEulerAngles({on ? 30.0f : 0.0f, 0, 0});
    if (left) push -= 1;
    if (right) push += 1;
    return push;
}

bool SteeringWheel::pressesPad(Vec2 screen, const ObjectRef& pad) {
    SceneObject* p = pad.get();
    if (!p || !p->activeInTree()) return false;
    hit = RayHit{};
    return physics::raycast(carScript->hcamera->rayThroughScreenPoint(screen), hit) && hit.object == p;
}

void SteeringWheel::showArrowPads(bool on) {
    for (ObjectRef* pad : {&leftPad, &rightPad})
        if (SceneObject* p = pad->get(); p && p->activeSelf() != on) p->setActive(on);
}

void SteeringWheel::returnToCentre() {
    if (total == 0) return;
    float step = driving::unitsX(14);
    if (total > 0) {
        total -= step;
        if (total < 0) {
            total = 0;
            isMouseUp = false;
        }
    } else {
        total += step;
        if (total > 0) {
            total = 0;
            isMouseUp = false;
        }
    }
    updateSteer();
}

void SteeringWheel::gui() {
    // The level's mode buttons: the car takes their requests here, as the bus's driver does.
    bool tilt = accelerometerSteering, wheel = steeringWheel;
    driving_modes::takeRequests(tilt, wheel);
    if (tilt || wheel || (leftPad.get() && rightPad.get())) {
        accelerometerSteering = tilt;
        steeringWheel = wheel;
    }
    total = std::clamp(total, -kLock, kLock);
    Vec2 pivot{stx + steeringRect.w / 2, sty + steeringRect.h / 2};
    gui::rotateAroundPivot(total, pivot);
    if (stopsteer && !driving::levelHeld() && steeringWheel && !accelerometerSteering && controlsShown())
        gui::drawTexture(steeringRect, texture_steering);
    gui::resetMatrix();  // the rotation is the wheel's alone, not that of what draws after it
}
