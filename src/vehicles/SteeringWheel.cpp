#include "vehicles/SteeringWheel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/SceneObject.hpp"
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
    auto plat = static_cast<device::Platform>(Platform);
    if (plat == device::Platform::Editor) {
        float a = input::axis("horizontal");
        if (a != 0) {
            isMouseUp = false;
            total += 8 * a;
            updateSteer();
        }
        Vec2 m = input::pointerPosition();
        if (input::pointerWentDown(0)) OnDown(m.x, m.y);
        if (input::pointerHeld(0))
            OnDrag(m.x, m.y);
        else if (input::pointerWentUp(0))
            OnUp();
    } else {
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
        if (plat == device::Platform::Desktop) {
            // The keys hold the wheel while they are down; let go, it returns like a finger's.
            float a = input::axis("horizontal");
            if (a != 0) {
                isMouseUp = false;
                total = std::clamp(total + 8 * a, -kLock, kLock);
                updateSteer();
            }
        }
    }
    if (isMouseUp) returnToCentre();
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
    total = std::clamp(total, -kLock, kLock);
    Vec2 pivot{stx + steeringRect.w / 2, sty + steeringRect.h / 2};
    gui::rotateAroundPivot(total, pivot);
    if (stopsteer && !driving::levelHeld()) gui::drawTexture(steeringRect, texture_steering);
    gui::resetMatrix();  // the rotation is the wheel's alone, not that of what draws after it
}
