// The HUD's speed and engine revolutions, read from the car's physics.
#include <gtest/gtest.h>

#include <string>

#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "support/TestGame.hpp"
#include "vehicles/Dashboard.hpp"

using swim::test_support::TestGame;

TEST(Dashboard, SpeedInKilometresAnHourAndTheEngineFromTheRoadSpeed) {
    Dashboard d;
    struct Case {
        float unitsPerSecond, radius;
        const char* speed;
        const char* rpm;
    } cases[] = {
        {0, 0.4f, "0 km/h", "800 rpm"},             // at rest: the idle
        {10, 0.4f, "36 km/h", "1750 rpm"},          // 10 / (2 pi 0.4) * 60 = 238.7 turns, times 4, plus 800
        {15, 0.4f, "54 km/h", "2230 rpm"},          // the car's top speed
        {-5, 0.4f, "18 km/h", "1280 rpm"},          // reversing reads as a speed too
        {15, 0.8f, "54 km/h", "1520 rpm"},          // bigger wheels turn more slowly
        {200, 0.4f, "720 km/h", "6500 rpm"},        // the engine stops at its redline
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dashboard::speedText(c.unitsPerSecond), c.speed) << c.unitsPerSecond;
        // Speed text needs no instance, but the revolutions come from d, whose untouched defaults
        // must yield the 800 idle, the factor of 4 and the 6500 limit.
        EXPECT_EQ(d.rpmText(c.unitsPerSecond, c.radius), c.rpm) << c.unitsPerSecond << " on " << c.radius;
    }
}

TEST(Dashboard, TheLabelsFollowTheCarEveryFrame) {
    // Both labels start with placeholder text, so a reading of zero or idle proves the component
    // wrote it. With gravity off the car stays at rest until the test gives it a velocity.
    const char* scene = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Car", "position": [0, 5, 0],
       "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "mass": 1000, "useGravity": false}],
       "children": [{"name": "Wheel", "components": [{"type": "CarWheel", "radius": 0.4}]}]},
      {"name": "Speed", "components": [{"type": "TextLabel", "text": "km/h"},
         {"type": "Dashboard", "body": "Car", "wheel": "Car/Wheel", "speed": "Speed", "rpm": "Rpm"}]},
      {"name": "Rpm", "components": [{"type": "TextLabel", "text": "rpm"}]}
    ]})";
    TestGame g({{0, scene}});
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    auto text = [&](const char* p) { return g.find(p)->require<swim::TextLabel>().text; };
    EXPECT_EQ(text("Speed"), "0 km/h");
    EXPECT_EQ(text("Rpm"), "800 rpm");
    // Motion along z at 10 with the 0.4 wheel repeats the second row of the table above, so one
    // further frame must show the same two texts.
    g.find("Car")->require<swim::RigidBody>().setVelocity({0, 0, 10});
    g.frames(1);
    EXPECT_EQ(text("Speed"), "36 km/h");
    EXPECT_EQ(text("Rpm"), "1750 rpm");
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}
