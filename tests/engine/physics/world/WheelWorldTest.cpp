// Wheels in the physics world by number: a box on four wheels over a floor, and wheels whose
// body goes away or never was.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/world/PhysicsWorld.hpp"
#include "engine/physics/world/VehicleParts.hpp"

namespace {

using swim::Vec3;
using namespace swim::engine;

// Stands a 500 kg hull on four sprung wheels over a floor whose top is at y = 0, and gives each
// test its own world to step in sixtieths of a second. The body has to be added first, because
// addWheel needs its id.
struct Cart {
    PhysicsWorld world;
    BodyId floor = 0, body = 0;
    WheelId wheels[4] = {};

    Cart() {
        BodyDesc f;
        f.shape.size = {50, 1, 50};
        f.owner = 1;
        floor = world.addBody(f, {{0, -0.5f, 0}, {}, {1, 1, 1}});
        RigidBodyDesc d;
        BodyPart hull;
        hull.shape.size = {1.6f, 0.4f, 3};
        hull.owner = 2;
        d.parts = {hull};
        d.dynamics.mass = 500;
        d.owner = 3;
        body = world.addRigidBody(d, {{0, 0.8f, 0}, {}, {1, 1, 1}});
        for (int i = 0; i < 4; ++i) {
            WheelDesc w;
            // Odd numbers go to positive x and the first two to positive z: wheel 0 sits at (-0.7,
            // -0.1, 1.1), wheel 3 at (0.7, -0.1, -1.1).
            w.attach = {i % 2 ? 0.7f : -0.7f, -0.1f, i < 2 ? 1.1f : -1.1f};
            w.radius = 0.3f;
            w.travel = 0.3f;
            w.restLength = 0.15f;
            w.stiffness = 20000;
            w.damping = 2500;
            wheels[i] = world.addWheel(body, w);
        }
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60);
    }
};

TEST(PhysWheels, FourWheelsHoldABodyUpOverTheFloor) {
    Cart c;
    for (WheelId id : c.wheels) EXPECT_NE(id, 0u);
    EXPECT_EQ(c.world.wheelCount(), 4u);
    // Two seconds, for the hull to drop from 0.8 and the springs to settle before anything is
    // measured.
    c.steps(120);
    auto pose = c.world.pose(c.body);
    ASSERT_TRUE(pose);
    // Wheel top 0.1 below the centre, hub 0.15 below it at rest, sagging under 500 kg / 4 wheels.
    float sag = 500 * 9.81f / 4 / 20000;
    // The sag is 1226.25 / 20000, about 0.061, so the centre should rest near 0.55 - 0.061 =
    // 0.489.
    EXPECT_NEAR(pose->position.y, 0.3f + 0.15f + 0.1f - sag, 0.01f);
    for (WheelId id : c.wheels) {
        WheelState st;
        ASSERT_TRUE(c.world.wheelState(id, st));
        EXPECT_TRUE(st.grounded);
        EXPECT_EQ(st.groundOwner, 1u);
        // The tolerance is 98.1 N, about 8% of one wheel's share of 1226.25 N.
        EXPECT_NEAR(st.load, 500 * 9.81f / 4, 500 * 9.81f * 0.02f);
        EXPECT_NEAR(st.point.y, 0, 1e-3f);
    }
}

TEST(PhysWheels, WheelsOfABodyThatLeftOrNeverWasDoNothing) {
    Cart c;
    c.steps(30);
    EXPECT_EQ(c.world.addWheel(9999, WheelDesc{}), 0u) << "no such body";
    EXPECT_EQ(c.world.addWheel(c.floor, WheelDesc{}), 0u) << "scenery takes no wheels";
    c.world.removeBody(c.body);
    c.steps(2);
    WheelState st;
    // A wheel outlives its body: its state can still be read, it just touches nothing.
    ASSERT_TRUE(c.world.wheelState(c.wheels[0], st));
    EXPECT_FALSE(st.grounded);
    // Removed wheels are gone for good; their ids are not handed out again.
    c.world.removeWheel(c.wheels[3]);
    // Removing the same wheel twice must do no harm.
    c.world.removeWheel(c.wheels[3]);
    EXPECT_FALSE(c.world.wheelState(c.wheels[3], st));
    // The three wheels left still count, although their body is gone.
    EXPECT_EQ(c.world.wheelCount(), 3u);
    RigidBodyDesc d;
    BodyId other = c.world.addRigidBody(d, {{0, 3, 0}, {}, {1, 1, 1}});
    WheelId fresh = c.world.addWheel(other, WheelDesc{});
    EXPECT_NE(fresh, 0u);
    for (WheelId old : c.wheels) EXPECT_NE(fresh, old);
    // Settings for a wheel that is gone are ignored.
    c.world.setWheel(c.wheels[3], WheelDesc{});
    c.world.setWheelInput(c.wheels[3], {10, 100, 0});
    c.steps(2);
}

TEST(PhysWheels, BrokenSettingsAreMadeUsable) {
    Cart c;
    const float nan = std::nanf("");
    WheelDesc broken;
    broken.attach = {nan, 0, 0};
    broken.down = {0, 0, 0};
    broken.radius = -1;
    broken.travel = nan;
    broken.stiffness = std::numeric_limits<float>::infinity();
    broken.along.peakGrip = nan;
    broken.across.slideSlip = -3;
    c.world.setWheel(c.wheels[0], broken);
    // The bad input goes to another wheel than the bad settings, so each is tried on its own.
    c.world.setWheelInput(c.wheels[1], {nan, nan, -5});
    c.steps(60);
    auto pose = c.world.pose(c.body);
    ASSERT_TRUE(pose);
    // One NaN in a wheel's force would spread to the body and from there to the other wheels, so
    // all of them are checked.
    EXPECT_TRUE(std::isfinite(pose->position.y));
    for (WheelId id : c.wheels) {
        WheelState st;
        ASSERT_TRUE(c.world.wheelState(id, st));
        EXPECT_TRUE(std::isfinite(st.spin) && std::isfinite(st.length) && std::isfinite(st.load));
    }
}

}  // namespace
