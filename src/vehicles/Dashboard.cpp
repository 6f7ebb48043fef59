/*
 * Every frame turns the body's speed, vertical movement included, into the two label texts; all
 * four references must be set.
 */
#include "vehicles/Dashboard.hpp"

#include <algorithm>
#include <cmath>

#include "platform/SceneObject.hpp"

using namespace swim;

void Dashboard::describe(ClassBuilder<Dashboard>& c) {
    c.field("body", &Dashboard::body);
    c.field("wheel", &Dashboard::wheel);
    c.field("speed", &Dashboard::speed);
    c.field("rpm", &Dashboard::rpm);
    c.field("finalDrive", &Dashboard::finalDrive);
    c.field("idle", &Dashboard::idle);
    c.field("redline", &Dashboard::redline);
}
SWIM_COMPONENT(Dashboard);

std::string Dashboard::speedText(float unitsPerSecond) {
    return std::to_string(static_cast<int>(std::lround(std::fabs(unitsPerSecond) * 3.6f))) + " km/h";
}

// Rounded to tens, as a needle is read.
std::string Dashboard::rpmText(float unitsPerSecond, float wheelRadius) const {
    // At 10 units a second and a radius of 0.35 the wheel makes about 273 turns a minute; times 4
    // plus 800 is 1891, shown as 1890 rpm. The floor of 0.01 keeps a zero radius from dividing by
    // zero.
    float wheelTurnsPerMinute = std::fabs(unitsPerSecond) / (2.0f * kPi * std::max(wheelRadius, 0.01f)) * 60.0f;
    float engine = std::clamp(idle + wheelTurnsPerMinute * finalDrive, idle, redline);
    return std::to_string(static_cast<int>(std::lround(engine / 10.0f)) * 10) + " rpm";
}

void Dashboard::update() {
    Vec3 v = body->velocity();
    float unitsPerSecond = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    speed->text = speedText(unitsPerSecond);
    rpm->text = rpmText(unitsPerSecond, wheel->radius);
}
