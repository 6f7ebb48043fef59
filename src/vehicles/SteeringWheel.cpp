#include "vehicles/SteeringWheel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/SceneObject.hpp"
#include "vehicles/DrivingShared.hpp"

using namespace swim;

bool Rotation::stopsteer = true;

void Rotation::describe(ClassBuilder<Rotation>& c) {
    c.field("texture_steering", &Rotation::texture_steering);
    c.field("textureWidth", &Rotation::textureWidth);
    c.field("textureHeight", &Rotation::textureHeight);
    c.field("stx", &Rotation::stx);
    c.field("sty", &Rotation::sty);
    c.field("carScript", &Rotation::carScript);
    c.field("p1", &Rotation::p1);
    c.field("angle1", &Rotation::angle1);
    c.field("angle2", &Rotation::angle2);
    c.field("total", &Rotation::total);
    c.field("isMouseUp", &Rotation::isMouseUp);
    c.field("isPaused", &Rotation::isPaused);
    c.field("Platform", &Rotation::Platform);
    c.field("steeringTouchPoint", &Rotation::steeringTouchPoint);
    c.operation("Pause", &Rotation::Pause);
    c.operation("OnUp", &Rotation::OnUp);
    c.staticField("stopsteer", &stopsteer, true);
}
SWIM_COMPONENT(Rotation);

void Rotation::start() {
    using driving::unitsX;
    using driving::unitsY;
    texture_steering = "steering";
    stx = unitsX(30);
    sty = unitsY(300);
    steeringRect = {stx, sty, unitsX(textureWidth - 100), unitsX(textureHeight - 100)};
    steeringRect2 = {0, sty - 30, unitsX(textureWidth - 10), unitsY(textureHeight + 40)};
    if (auto* car = object().get<CarController>()) carScript = car->refAs<CarController>();
    Platform = static_cast<int>(device::platform());
}

Vec2 Rotation::centre() const {
    return {stx + steeringRect.w / 2, static_cast<float>(device::screenHeight()) - sty - steeringRect.h / 2};
}

float Rotation::GetAngleOfLineBetweenTwoPoints(Vec2 a, Vec2 b) {
    return std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
}

bool Rotation::isInBounds(float x, float y) const {
    float ty = static_cast<float>(device::screenHeight()) - y;
    const gui::Rect& r = steeringRect2;
    return x >= r.x && x < r.x + r.w && ty >= r.y && ty < r.y + r.h;
}

void Rotation::Pause(bool val) { isPaused = val; }

void Rotation::updateSteer() { carScript->steer = total / carScript->divider; }

void Rotation::OnDown(float x, float y) {
    isMouseUp = false;
    p1 = {x, y};
    angle1 = GetAngleOfLineBetweenTwoPoints(centre(), p1);
}

void Rotation::OnDrag(float x, float y) {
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

void Rotation::OnUp() {
    isMouseUp = true;
    angle1 = angle2;
}

void Rotation::update() {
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

void Rotation::returnToCentre() {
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

void Rotation::gui() {
    total = std::clamp(total, -kLock, kLock);
    Vec2 pivot{stx + steeringRect.w / 2, sty + steeringRect.h / 2};
    gui::rotateAroundPivot(total, pivot);
    if (stopsteer && !driving::levelHeld()) gui::drawTexture(steeringRect, texture_steering);
    gui::resetMatrix();  // the rotation is the wheel's alone, not that of what draws after it
}
