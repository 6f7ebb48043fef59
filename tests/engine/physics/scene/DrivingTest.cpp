// Cars on wheels: the driving test scene's car (a body box, a cabin and four wheels on child
// objects) on flat ground, down a slope, against a wall and a parked car; the contact hook the
// collision rules hear.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Wheels.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::Vec3;
using swim::test_support::TestGame;

constexpr float kPi = 3.14159265358979f;

// Logs every first touch as "touch <collider's object>#<its tag> of <touched object> by <own object>".
class DriveTestTouches : public swim::Component {
public:
    bool throwOnTouch = false;
    static void describe(swim::ClassBuilder<DriveTestTouches>& c) {
        c.field("throwOnTouch", &DriveTestTouches::throwOnTouch);
    }
    void contactBegan(const swim::Contact& c) override {
        std::string part = c.colliderObject ? c.colliderObject->name() + "#" + c.colliderObject->tag() : "-";
        swim::log("touch " + part + " of " + (c.object ? c.object->name() : "-") + " by " + object().name());
        lastNormal = c.normal;
        lastSpeed = c.relativeSpeed;
        if (c.collider) lastCollider = c.collider;
        if (throwOnTouch) throw std::runtime_error("rule broke");
    }
    Vec3 lastNormal{};
    float lastSpeed = 0;
    swim::Collider* lastCollider = nullptr;
};
SWIM_COMPONENT(DriveTestTouches);

std::string drivingScene() {
    std::ifstream in(std::string(SWIM_SOURCE_DIR) + "/tests/scenes/driving_test.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test scene with extra settings on the rear wheels' CarWheel components.
std::string drivingSceneWithRearWheels(const nlohmann::json& settings) {
    nlohmann::json scene = nlohmann::json::parse(drivingScene());
    for (auto& o : scene["objects"])
        if (o["name"] == "Car")
            for (auto& child : o["children"])
                if (child["name"] == "WheelRL" || child["name"] == "WheelRR")
                    for (auto& [key, value] : settings.items()) child["components"][0][key] = value;
    return scene.dump();
}

// The test scene's car, with the game's controls.
struct Car {
    explicit Car(const std::string& scene = drivingScene()) : game({{0, scene}}) { find(); }
    TestGame game;
    swim::SceneObject* car = nullptr;
    swim::RigidBody* body = nullptr;
    swim::CarWheel* wheels[4] = {};  // front left, front right, rear left, rear right

    void find() {
        if (!game.load(0)) return;
        car = game.find("Car");
        body = &car->require<swim::RigidBody>();
        const char* names[4] = {"Car/WheelFL", "Car/WheelFR", "Car/WheelRL", "Car/WheelRR"};
        for (int i = 0; i < 4; ++i) wheels[i] = &game.find(names[i])->require<swim::CarWheel>();
    }
    bool ready() const { return car && wheels[3]; }
    // Drive torque on the rear wheels, brakes on all four, steering on the front ones.
    void controls(float drive, float brake, float steer) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->driveTorque = i >= 2 ? drive : 0;
            wheels[i]->brakingTorque = brake;
            wheels[i]->steering = i < 2 ? steer : 0;
        }
    }
    void seconds(float s) { game.frames(int(std::lround(s * 60))); }
    Vec3 position() const { return car->transform().position(); }
    float speed() const { return body->velocity().length(); }
    float forwardSpeed() const { return dot(body->velocity(), car->transform().forward()); }
    // Heading in degrees, clockwise from +z seen from above (towards +x, the car's right at start).
    float heading() const {
        Vec3 f = car->transform().forward();
        return std::atan2(f.x, f.z) * 180 / kPi;
    }
    float upright() const { return car->transform().up().y; }
    // Settled on its wheels where it was put.
    void settle() { seconds(1.5f); }
};

TEST(PhysDriving, TheCarRestsOnItsWheelsLevelAndStill) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    EXPECT_GT(c.upright(), 0.999f);
    EXPECT_LT(c.speed(), 0.02f);
    for (auto* w : c.wheels) {
        EXPECT_TRUE(w->onGround());
        EXPECT_NEAR(w->turnsPerMinute(), 0, 1);
        // The hub is one radius above the ground, within its travel below the wheel's place.
        Vec3 hub;
        swim::Quat turn;
        w->hubPose(hub, turn);
        EXPECT_NEAR(hub.y, 0.35f, 0.01f) << w->object().name();
        float below = w->transform().position().y - hub.y;
        EXPECT_GT(below, -0.15f);
        EXPECT_LT(below, 0.15f);
    }
    // The hull stays clear of the ground: only the wheels hold it up.
    EXPECT_GT(c.position().y - 0.3f, 0.2f);
    EXPECT_FALSE(c.game.logContains("[error]")) << c.game.logText();
}

TEST(PhysDriving, FullTorqueReachesATopSpeedAndStaysUpright) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    c.controls(600, 0, 0);
    c.seconds(5);
    float early = c.forwardSpeed();
    EXPECT_GT(early, 10.0f) << "it accelerates";
    c.seconds(45);
    float v50 = c.forwardSpeed();
    c.seconds(10);
    float v60 = c.forwardSpeed();
    EXPECT_GT(v50, 2 * early);
    EXPECT_NEAR(v60, v50, 0.01f * v50) << "the speed levels off";
    EXPECT_LT(v60, 80.0f);
    EXPECT_GT(c.upright(), 0.995f);
    EXPECT_NEAR(c.position().x, 0, 0.5f) << "straight ahead";
    EXPECT_NEAR(c.heading(), 0, 1);
}

TEST(PhysDriving, BrakesStopTheCarWithinADistance) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    c.controls(600, 0, 0);
    while (c.forwardSpeed() < 20 && c.position().z < 2000) c.seconds(0.1f);
    ASSERT_GE(c.forwardSpeed(), 20.0f);
    float from = c.position().z;
    // The game's brake: half the body's mass in newton metres on each wheel.
    c.controls(0, 500, 0);
    c.seconds(8);
    EXPECT_LT(c.speed(), 0.05f);
    float travelled = c.position().z - from;
    // 4 x 500 / 0.35 newtons on 1000 kg: about 5.7 m/s², 35 m from 20 m/s.
    EXPECT_GT(travelled, 25.0f);
    EXPECT_LT(travelled, 50.0f);
    EXPECT_GT(c.upright(), 0.995f);
    // Held by the brakes, it stays.
    Vec3 stopped = c.position();
    c.seconds(2);
    EXPECT_LT(distance(stopped, c.position()), 0.02f);
    for (auto* w : c.wheels) EXPECT_NEAR(w->turnsPerMinute(), 0, 1);
}

TEST(PhysDriving, SteeringTurnsTheWayItSays) {
    struct Case {
        float steer;
        int turn;  // +1 right (clockwise seen from above), -1 left, 0 straight
    };
    for (Case k : {Case{15, 1}, Case{-15, -1}, Case{0, 0}}) {
        Car c;
        ASSERT_TRUE(c.ready()) << c.game.logText();
        c.settle();
        c.controls(300, 0, 0);
        while (c.forwardSpeed() < 8) c.seconds(0.1f);
        c.controls(100, 0, k.steer);
        c.seconds(2);
        float heading = c.heading();
        if (k.turn == 0) {
            EXPECT_NEAR(heading, 0, 0.5f);
        } else {
            EXPECT_GT(heading * k.turn, 20.0f) << "steer " << k.steer;
            EXPECT_GT(c.position().x * k.turn, 1.0f) << "steer " << k.steer;
        }
        // The front wheels' models turn with the steering: their axle points the new way.
        Vec3 hub;
        swim::Quat turn;
        c.wheels[0]->hubPose(hub, turn);
        Vec3 axle = turn * Vec3{1, 0, 0};
        float wheelHeading = std::atan2(-axle.z, axle.x) * 180 / kPi;
        float bodyHeading = heading;
        EXPECT_NEAR(wheelHeading - bodyHeading, k.steer, 1.0f) << "steer " << k.steer;
        EXPECT_GT(c.upright(), 0.98f) << "steer " << k.steer;
    }
}

TEST(PhysDriving, FullLockAtSpeedDoesNotRollTheCar) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    c.controls(600, 0, 0);
    while (c.forwardSpeed() < 25) c.seconds(0.1f);
    c.controls(600, 0, 30);
    for (int i = 0; i < 8; ++i) {
        c.seconds(0.5f);
        EXPECT_GT(c.upright(), 0.9f) << "after " << (i + 1) * 0.5f << " s";
    }
    int grounded = 0;
    for (auto* w : c.wheels) grounded += w->onGround() ? 1 : 0;
    EXPECT_GE(grounded, 3);
}

TEST(PhysDriving, TurnsPerMinuteFollowTheWheelsSpeed) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    c.controls(200, 0, 0);
    for (float target : {5.0f, 12.0f, 20.0f}) {
        while (c.forwardSpeed() < target) c.seconds(0.05f);
        float expected = c.forwardSpeed() / (2 * kPi * 0.35f) * 60;
        for (auto* w : c.wheels) EXPECT_NEAR(w->turnsPerMinute(), expected, 0.02f * expected) << w->object().name();
    }
    // Backwards, the wheels turn backwards.
    c.controls(0, 500, 0);
    c.seconds(6);
    c.controls(-300, 0, 0);
    c.seconds(2);
    ASSERT_LT(c.forwardSpeed(), -1.0f);
    float expected = c.forwardSpeed() / (2 * kPi * 0.35f) * 60;
    EXPECT_NEAR(c.wheels[2]->turnsPerMinute(), expected, 0.03f * std::fabs(expected));
    // The models roll with them: the hub's turn about the axle moves on.
    Vec3 hub;
    swim::Quat a, b;
    c.wheels[2]->hubPose(hub, a);
    c.game.frames(1);
    c.wheels[2]->hubPose(hub, b);
    EXPECT_LT(std::fabs(dot(Vec3{a.x, a.y, a.z}, Vec3{b.x, b.y, b.z}) + a.w * b.w), 0.99999f);
}

TEST(PhysDriving, TheCarRollsDownASlope) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    // On the slope, facing down it (it falls towards +z at 8 degrees).
    swim::RayHit hit;
    ASSERT_TRUE(swim::physics::raycast({{100, 50, -10}, {0, -1, 0}}, hit));
    ASSERT_EQ(hit.object, c.game.find("Slope"));
    c.car->transform().setPosition(hit.point + hit.normal * 1.0f);
    c.car->transform().setEulerAngles({8, 0, 0});
    c.game.frames(30);
    float z0 = c.position().z;
    c.seconds(1);
    float v1 = c.forwardSpeed();
    c.seconds(1);
    float v2 = c.forwardSpeed();
    EXPECT_GT(v1, 0.3f) << "it rolls forwards, downhill";
    EXPECT_GT(v2, v1 + 0.3f) << "faster and faster";
    EXPECT_GT(c.position().z, z0 + 1.0f);
    EXPECT_GT(c.upright(), 0.98f);

    // Brakes hold it on the slope.
    c.controls(0, 900, 0);
    c.seconds(3);
    Vec3 held = c.position();
    c.seconds(2);
    EXPECT_LT(distance(held, c.position()), 0.05f);
}

TEST(PhysDriving, ACarAgainstAWallStops) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    // 20 units short of the wall (its near face at z = 29.5), driving at it.
    c.car->transform().setPosition({-100, 1.0f, 7.4f});
    c.settle();
    c.controls(600, 0, 0);
    c.seconds(8);
    EXPECT_LT(c.position().z + 2.1f, 29.6f) << "the bonnet stays at the wall";
    EXPECT_GT(c.position().z + 2.1f, 29.0f) << "it reached the wall";
    EXPECT_LT(c.speed(), 0.3f) << "pushing, but not moving";
    EXPECT_GT(c.upright(), 0.98f);
}

TEST(PhysDriving, TheFirstTouchOfAWallOrACarReachesTheScriptsOnce) {
    struct Case {
        const char* place;
        Vec3 start;
        const char* line;  // the touched collider's object and tag, and the touched object
    };
    for (Case k : {Case{"wall", {-100, 1.0f, 7.4f}, "touch Wall#wall of Wall by Car"},
                   Case{"parked car", {-140, 1.0f, 7.4f}, "touch Bumper#bumper of Parked by Car"}}) {
        Car c;
        ASSERT_TRUE(c.ready()) << c.game.logText();
        auto& rules = c.car->add<DriveTestTouches>();
        c.game.find("Parked")->add<DriveTestTouches>();
        c.car->transform().setPosition(k.start);
        c.settle();
        EXPECT_EQ(c.game.countLog(" by Car"), 0) << k.place << ": the ground under the wheels is no touch\n"
                                                << c.game.logText();
        c.controls(600, 0, 0);
        c.seconds(4);
        // The hull and the cabin may both touch: the car hears one first touch.
        EXPECT_EQ(c.game.countLog(k.line), 1) << k.place << "\n" << c.game.logText();
        EXPECT_LT(rules.lastNormal.z, -0.9f) << k.place << ": from what it hit back to the car";
        EXPECT_GT(rules.lastSpeed, 1.0f) << k.place;
        ASSERT_NE(rules.lastCollider, nullptr);
        EXPECT_EQ(&rules.lastCollider->object(), c.game.find(std::string(k.place) == "wall" ? "Wall" : "Parked/Bumper"));
    }
}

TEST(PhysDriving, BothCarsHearATouchAndAFreshTouchIsHeardAgain) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.car->add<DriveTestTouches>();
    c.game.find("Parked")->add<DriveTestTouches>();
    c.car->transform().setPosition({-140, 1.0f, 7.4f});
    c.settle();
    c.controls(600, 0, 0);
    c.seconds(4);
    EXPECT_EQ(c.game.countLog("touch Bumper#bumper of Parked by Car"), 1) << c.game.logText();
    // The parked car hears the player's car's front, the hull (its own object's collider).
    EXPECT_EQ(c.game.countLog(" of Car by Parked"), 1) << c.game.logText();
    // Backed off and driven in again: a new first touch.
    c.controls(-600, 0, 0);
    c.seconds(1.5f);
    c.controls(0, 500, 0);
    c.seconds(1.5f);
    c.controls(600, 0, 0);
    c.seconds(3);
    EXPECT_EQ(c.game.countLog("touch Bumper#bumper of Parked by Car"), 2) << c.game.logText();
}

TEST(PhysDriving, ACarPressedOnAWallDoesNotTouchItAgainWhenItsBodyChanges) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.car->add<DriveTestTouches>();
    c.car->transform().setPosition({-100, 1.0f, 7.4f});
    c.settle();
    c.controls(600, 0, 0);
    c.seconds(4);
    ASSERT_EQ(c.game.countLog("touch Wall#wall of Wall by Car"), 1) << c.game.logText();
    // A driver's script moves the centre of mass while braking and back, frame after frame, and
    // switches interpolation on: the body is rebuilt, the touch goes on.
    for (int i = 0; i < 60; ++i) {
        c.body->centerOfMass = i % 2 ? Vec3{0, -0.2f, 0} : Vec3{0, -0.4f, 0.3f};
        c.body->interpolate = i > 30;
        c.controls(i % 2 ? 600 : 0, i % 2 ? 0 : 500, 0);
        c.game.frames(1);
    }
    EXPECT_EQ(c.game.countLog("touch Wall#wall of Wall by Car"), 1) << c.game.logText();
}

TEST(PhysDriving, AFaultInTheContactHookIsCaughtAndReported) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    auto& rules = c.car->add<DriveTestTouches>();
    rules.throwOnTouch = true;
    c.car->transform().setPosition({-100, 1.0f, 7.4f});
    c.settle();
    c.controls(600, 0, 0);
    c.seconds(4);
    EXPECT_EQ(c.game.countLog("touch Wall#wall of Wall by Car"), 1);
    EXPECT_TRUE(c.game.logContains("contact began")) << c.game.logText();
    EXPECT_TRUE(c.game.logContains("rule broke")) << c.game.logText();
    EXPECT_LT(c.position().z + 2.1f, 29.6f) << "the game went on";
}

TEST(PhysDriving, AWheelWithoutACarOrTakenOffItHoldsNothingUp) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    auto* scene = dynamic_cast<swim::engine::PhysicsScene*>(c.game.rt().physics());
    EXPECT_EQ(scene->world()->wheelCount(), 4u);
    // Switched off, a wheel leaves the car: the corner sinks onto the hull.
    c.wheels[0]->setEnabled(false);
    c.seconds(2);
    EXPECT_EQ(scene->world()->wheelCount(), 3u);
    EXPECT_FALSE(c.wheels[0]->onGround());
    EXPECT_EQ(c.wheels[0]->turnsPerMinute(), 0.0f);
    EXPECT_LT(c.upright(), 0.999f) << "tilted onto its front left corner";
    c.wheels[0]->setEnabled(true);
    c.seconds(2);
    EXPECT_GT(c.upright(), 0.999f);
    // Without its rigid body, the car's wheels are on nothing.
    c.body->setEnabled(false);
    c.game.frames(2);
    for (auto* w : c.wheels) EXPECT_FALSE(w->onGround());
    c.body->setEnabled(true);
    c.seconds(2);
    for (auto* w : c.wheels) EXPECT_TRUE(w->onGround());
    EXPECT_FALSE(c.game.logContains("[error]")) << c.game.logText();
}

// A wheel's car is kept between steps; putting the wheel (or an object above it) under another
// parent, or taking the car's rigid body away, makes it look again.
TEST(PhysDriving, AWheelPutUnderAnotherParentLeavesItsCarAndComesBack) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    auto* scene = dynamic_cast<swim::engine::PhysicsScene*>(c.game.rt().physics());
    swim::SceneObject& wheel = c.wheels[0]->object();
    wheel.setParent(nullptr);
    c.seconds(2);
    EXPECT_EQ(scene->world()->wheelCount(), 3u) << "on no car at the top of the scene";
    EXPECT_FALSE(c.wheels[0]->onGround());
    EXPECT_LT(c.upright(), 0.999f) << "tilted onto its front left corner";
    wheel.setParent(c.car);
    c.seconds(2);
    EXPECT_EQ(scene->world()->wheelCount(), 4u);
    EXPECT_TRUE(c.wheels[0]->onGround());
    EXPECT_GT(c.upright(), 0.999f);
    c.body->setEnabled(false);
    c.game.frames(2);
    EXPECT_EQ(scene->world()->wheelCount(), 0u);
    c.body->setEnabled(true);
    c.seconds(2);
    EXPECT_EQ(scene->world()->wheelCount(), 4u);
    EXPECT_FALSE(c.game.logContains("[error]")) << c.game.logText();
}

TEST(PhysDriving, AWheelChangedWhileDrivingTakesItsNewSizeAndTheOthersKeepTheirs) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    float low = c.position().y;
    Vec3 hub;
    swim::Quat turn;
    c.wheels[1]->hubPose(hub, turn);
    float frontRightHub = hub.y;
    // Bigger rear wheels lift the back of the car by about the difference in radius.
    for (int i = 2; i < 4; ++i) c.wheels[i]->radius += 0.2f;
    c.seconds(2);
    EXPECT_GT(c.position().y, low + 0.05f);
    EXPECT_LT(c.upright(), 0.999f) << "the back stands higher than the front";
    // The front wheels keep their size: their hubs stay near the ground.
    c.wheels[1]->hubPose(hub, turn);
    EXPECT_NEAR(hub.y, frontRightHub, 0.06f);
    // Back to their old size, the car settles level again.
    for (int i = 2; i < 4; ++i) c.wheels[i]->radius -= 0.2f;
    c.seconds(2);
    EXPECT_NEAR(c.position().y, low, 0.01f);
    EXPECT_GT(c.upright(), 0.999f);
}

TEST(PhysDriving, BrokenWheelSettingsDoNotBreakTheWorld) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    const float nan = std::nanf("");
    c.wheels[0]->radius = nan;
    c.wheels[1]->springRate = -5;
    c.wheels[1]->suspensionTravel = nan;
    c.wheels[2]->restPoint = -std::numeric_limits<float>::infinity();
    c.wheels[2]->driveTorque = std::numeric_limits<float>::infinity();
    c.wheels[3]->steering = nan;
    c.wheels[3]->brakingTorque = -100;
    c.seconds(2);
    Vec3 p = c.position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    for (auto* w : c.wheels) {
        EXPECT_TRUE(std::isfinite(w->turnsPerMinute()));
        Vec3 hub;
        swim::Quat turn;
        w->hubPose(hub, turn);
        EXPECT_TRUE(std::isfinite(hub.y) && std::isfinite(turn.w) && std::isfinite(turn.y)) << w->object().name();
    }
}

TEST(PhysDriving, ACarParkedAsleepOnASlopeRollsWhenItsBrakesLetGo) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    swim::RayHit hit;
    ASSERT_TRUE(swim::physics::raycast({{100, 50, -10}, {0, -1, 0}}, hit));
    c.car->transform().setPosition(hit.point + hit.normal * 1.0f);
    c.car->transform().setEulerAngles({8, 0, 0});
    c.controls(0, 900, 0);
    c.seconds(6);  // long enough for the body to fall asleep
    Vec3 parked = c.position();
    c.seconds(1);
    ASSERT_LT(distance(parked, c.position()), 0.01f);
    c.controls(0, 0, 0);
    c.seconds(2);
    EXPECT_GT(c.position().z, parked.z + 1.0f);
}

}  // namespace

namespace {

// z of the car over frames of 1/120 s: two frames to a physics step.
std::vector<float> halfStepTrack(bool interpolate) {
    Car c;
    if (!c.ready()) return {};
    c.settle();
    c.controls(400, 0, 0);
    c.seconds(2);
    c.body->interpolate = interpolate;
    std::vector<float> z;
    for (int i = 0; i < 12; ++i) {
        c.game.frames(1, 1.0 / 120);
        z.push_back(c.position().z);
    }
    return z;
}

TEST(PhysDriving, AnInterpolatedBodyIsDrawnBetweenItsSteps) {
    std::vector<float> plain = halfStepTrack(false), smooth = halfStepTrack(true);
    ASSERT_EQ(plain.size(), 12u);
    ASSERT_EQ(smooth.size(), 12u);
    int still = 0;
    for (size_t i = 1; i < plain.size(); ++i) still += plain[i] == plain[i - 1] ? 1 : 0;
    EXPECT_GE(still, 5) << "without interpolation it moves only on frames with a step";
    float first = smooth[2] - smooth[1];
    ASSERT_GT(first, 0.0f);
    for (size_t i = 2; i < smooth.size(); ++i) {
        float moved = smooth[i] - smooth[i - 1];
        EXPECT_NEAR(moved, first, 0.3f * first) << "frame " << i << ": even half steps";
    }
}

TEST(PhysDriving, AnInterpolatedBodyIsDrawnOneStepBehindWhileItsBodyLeads) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.body->interpolate = true;
    c.settle();
    c.controls(400, 0, 0);
    c.seconds(3);
    float v = c.forwardSpeed();
    ASSERT_GT(v, 5.0f);
    // Frames of whole steps: the pose before the last step; rays meet the body where it is.
    Vec3 drawn = c.position();
    swim::RayHit hit;
    ASSERT_TRUE(swim::physics::raycast({drawn + Vec3{0, 0, 10}, {0, 0, -1}}, hit));
    EXPECT_EQ(hit.object, c.car);
    float front = drawn.z + 2.1f;
    EXPECT_NEAR(hit.point.z - front, v / 60, 0.2f * v / 60);
    // Switched off, it is drawn where it is again after the next step.
    c.body->interpolate = false;
    c.game.frames(1);
    ASSERT_TRUE(swim::physics::raycast({c.position() + Vec3{0, 0, 10}, {0, 0, -1}}, hit));
    EXPECT_NEAR(hit.point.z - (c.position().z + 2.1f), 0, 0.01f);
}

}  // namespace

namespace {

// Speed after 2 s of full torque from rest.
float speedAfterTwoSeconds(Car& c) {
    c.settle();
    c.controls(600, 0, 0);
    c.seconds(2);
    return c.forwardSpeed();
}

TEST(PhysDriving, TyreGripFromTheSceneFileLimitsTheDrive) {
    float full = 0;
    {
        Car grippy;
        ASSERT_TRUE(grippy.ready()) << grippy.game.logText();
        full = speedAfterTwoSeconds(grippy);
    }
    // Rear tyres with a fifth of the grip along: full torque spins them.
    Car c(drivingSceneWithRearWheels({{"gripAlong.scale", 0.2}, {"gripAlong.slideGrip", 0.4}}));
    ASSERT_TRUE(c.ready()) << c.game.logText();
    EXPECT_FLOAT_EQ(c.wheels[2]->gripAlong.scale, 0.2f);
    EXPECT_FLOAT_EQ(c.wheels[3]->gripAlong.slideGrip, 0.4f);
    EXPECT_FLOAT_EQ(c.wheels[0]->gripAlong.scale, 1.0f);
    float slippery = speedAfterTwoSeconds(c);
    float rolling = slippery / (2 * kPi * 0.35f) * 60;
    EXPECT_GT(c.wheels[2]->turnsPerMinute(), 1.5f * rolling) << "the rear wheels spin";
    EXPECT_NEAR(c.wheels[0]->turnsPerMinute(), rolling, 0.03f * rolling) << "the front ones roll";
    // Sliding at 0.2 x 0.4 of the load, against the full grip's 1.
    EXPECT_LT(slippery, 0.25f * full);
    EXPECT_GT(slippery, 0.5f);
}

TEST(PhysDriving, AKinematicCarStaysWithItsWheelsWhereTheyWere) {
    Car c;
    ASSERT_TRUE(c.ready()) << c.game.logText();
    c.settle();
    c.controls(600, 0, 0);
    c.seconds(2);
    float spinning = c.wheels[2]->turnsPerMinute();
    ASSERT_GT(spinning, 100.0f);
    Vec3 hub;
    swim::Quat turn;
    c.wheels[2]->hubPose(hub, turn);
    float hubBelow = c.wheels[2]->transform().position().y - hub.y;
    // Frozen as a failed level does, with the gas still on.
    c.body->setKinematic(true);
    Vec3 at = c.position();
    c.seconds(2);
    EXPECT_EQ(c.position(), at);
    EXPECT_FALSE(c.wheels[2]->onGround());
    EXPECT_LT(c.wheels[2]->turnsPerMinute(), spinning) << "the gas does not spin a frozen car's wheels up";
    c.wheels[2]->hubPose(hub, turn);
    EXPECT_NEAR(c.wheels[2]->transform().position().y - hub.y, hubBelow, 1e-4f) << "the wheels do not drop";
    // Dynamic again, it drives on.
    c.body->setKinematic(false);
    c.seconds(1);
    EXPECT_GT(c.forwardSpeed(), 1.0f);
    EXPECT_TRUE(c.wheels[2]->onGround());
}

}  // namespace

namespace {

TEST(PhysDriving, LightAndHeavyCarsStandDriveAndBrake) {
    for (float mass : {1.0f, 50.0f, 5000.0f, 20000.0f}) {
        nlohmann::json scene = nlohmann::json::parse(drivingScene());
        for (auto& o : scene["objects"])
            if (o["name"] == "Car") o["components"][1]["mass"] = mass;
        Car c(scene.dump());
        ASSERT_TRUE(c.ready()) << c.game.logText();
        c.settle();
        // Stiff springs under a light cart are softened to what it can take; a heavy one sags
        // onto its bump stops.
        EXPECT_GT(c.position().y, 0.3f) << mass << " kg";
        EXPECT_LT(c.position().y, 0.8f) << mass << " kg";
        EXPECT_GT(c.upright(), 0.999f) << mass << " kg";
        EXPECT_LT(c.speed(), 0.3f) << mass << " kg";
        // The game's torques scale with the car's mass.
        c.controls(0.3f * mass, 0, 0);
        c.seconds(3);
        EXPECT_GT(c.forwardSpeed(), 1.0f) << mass << " kg";
        EXPECT_GT(c.upright(), 0.99f) << mass << " kg";
        c.controls(0, 0.5f * mass, 10);
        c.seconds(3);
        EXPECT_LT(c.speed(), 0.05f) << mass << " kg";
        EXPECT_GT(c.upright(), 0.99f) << mass << " kg";
    }
}

}  // namespace
