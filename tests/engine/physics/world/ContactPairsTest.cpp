// Touches between solid colliders as the world reports them after each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/world/PhysicsWorld.hpp"

namespace swim::engine {
namespace {

std::string describe(const std::vector<ContactEvent>& events) {
    std::string out;
    for (const ContactEvent& e : events)
        out += (e.began ? "began(" : "ended(") + std::to_string(e.a) + "," + std::to_string(e.b) + ") ";
    return out;
}

// A 20 x 1 x 20 floor (owner 1) with its top at y = 0.
void addFloor(PhysicsWorld& world) {
    BodyDesc floor;
    floor.shape.size = {20, 1, 20};
    floor.owner = 1;
    world.addBody(floor, {{0, -0.5f, 0}, {}, {1, 1, 1}});
}

TEST(PhysicsWorldContacts, ABodyLandingAndLeavingBeginsAndEndsOneTouch) {
    PhysicsWorld world;
    addFloor(world);
    RigidBodyDesc box;
    box.parts.push_back({});  // a unit box, owner 10
    box.parts[0].owner = 10;
    box.owner = 9;
    BodyId id = world.addRigidBody(box, {{0, 1, 0}, {}, {1, 1, 1}});
    std::string seen;
    ContactEvent landing;
    for (int i = 0; i < 120; ++i) {
        world.step(1.0f / 60.0f);
        for (const ContactEvent& e : world.contactEvents())
            if (e.began) landing = e;
        seen += describe(world.contactEvents());
    }
    // The floor's body came first, so it is side a; the box's collider, not its body, is named.
    EXPECT_EQ(seen, "began(1,10) ");
    EXPECT_NEAR(landing.normal.y, -1.0f, 1e-3f) << "from the box down to the floor";
    EXPECT_NEAR(landing.point.y, 0.0f, 0.05f) << "on the box's bottom face";

    world.removeBody(id);
    world.step(1.0f / 60.0f);
    EXPECT_EQ(describe(world.contactEvents()), "ended(1,10) ");
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(world.contactEvents().empty());
}

TEST(PhysicsWorldContacts, ABodyOfSeveralPartsNamesThePartThatTouches) {
    PhysicsWorld world;
    addFloor(world);
    // A bar 0.2 thick with a ball of radius 0.5 under one end: only the ball meets the floor.
    RigidBodyDesc bar;
    bar.parts.resize(2);
    bar.parts[0].shape.size = {3, 0.2f, 0.5f};
    bar.parts[0].owner = 20;
    bar.parts[1].shape.kind = ShapeKind::Sphere;
    bar.parts[1].shape.radius = 0.5f;
    bar.parts[1].placed = true;
    bar.parts[1].offset = {1.5f, -0.6f, 0};
    bar.parts[1].owner = 21;
    bar.dynamics.kinematic = true;  // held still above the floor, the ball sunk in a little
    world.addRigidBody(bar, {{0, 1.05f, 0}, {}, {1, 1, 1}});
    // Kinematic bodies do not meet scenery in the step; a dynamic ball under the bar's other end
    // does meet the bar.
    RigidBodyDesc ball;
    ball.parts.resize(1);
    ball.parts[0].shape.kind = ShapeKind::Sphere;
    ball.parts[0].shape.radius = 0.3f;
    ball.parts[0].owner = 30;
    ball.dynamics.useGravity = false;
    world.addRigidBody(ball, {{-1.2f, 0.7f, 0}, {}, {1, 1, 1}});
    world.step(1.0f / 60.0f);
    EXPECT_EQ(describe(world.contactEvents()), "began(20,30) ") << "the bar's plank, not its ball";
}

// A kinematic platform moved while nothing could meet it (its broad-phase entry is then left
// alone): rays find it where it is, a character that joins stands on it there, and a box
// dropped onto it later lands on it there too, not where
// it stood when the world last saw something that could touch it; once the box is gone the
// platform moves on and a box dropped where it was falls through to the floor.
TEST(PhysicsWorldContacts, AKinematicColliderMovedWhileNothingCouldMeetItIsMetWhereItIs) {
    PhysicsWorld world;
    addFloor(world);
    BodyDesc platform;
    platform.kind = BodyKind::Kinematic;
    platform.shape.size = {2, 0.2f, 2};
    platform.owner = 5;
    BodyId id = world.addBody(platform, {{-6, 2, 0}, {}, {1, 1, 1}});
    for (int x = -6; x <= 6; ++x) {
        world.setPose(id, {{float(x), 2, 0}, {}, {1, 1, 1}});
        world.step(1.0f / 60.0f);
        auto down = world.raycast({float(x), 5, 0}, {0, -1, 0}, 10, kDefaultLayers, false);
        ASSERT_TRUE(down) << "at x = " << x;
        EXPECT_EQ(down->owner, 5u) << "at x = " << x;
        EXPECT_NEAR(down->distance, 2.9f, 1e-4f) << "at x = " << x;
    }
    // A character that joins now, before any step, stands on the platform at x = 6.
    CharacterDesc walker;
    walker.radius = 0.3f;
    walker.height = 1.0f;
    walker.owner = 7;
    BodyId character = world.addCharacter(walker, {6, 3, 0});
    std::vector<MoveHit> hits;
    MoveResult fall = world.moveCharacter(character, {0, -2, 0}, MoveSettings{}, &hits);
    EXPECT_TRUE(fall.grounded);
    EXPECT_NEAR(fall.centre.y, 2.6f, 0.05f) << "on the platform's top at y = 2.1";
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].owner, 5u);
    world.removeBody(character);
    auto dropBox = [&](float x) {
        RigidBodyDesc box;
        box.parts.push_back({});
        box.parts[0].shape.size = {0.5f, 0.5f, 0.5f};
        box.parts[0].owner = 10;
        box.owner = 9;
        return world.addRigidBody(box, {{x, 3, 0}, {}, {1, 1, 1}});
    };
    BodyId box = dropBox(6);
    std::string seen;
    for (int i = 0; i < 90; ++i) {
        world.step(1.0f / 60.0f);
        seen += describe(world.contactEvents());
    }
    EXPECT_EQ(seen, "began(5,10) ") << "it lands on the platform at x = 6";
    EXPECT_NEAR(world.pose(box)->position.y, 2.35f, 0.05f);
    world.removeBody(box);
    world.step(1.0f / 60.0f);
    world.setPose(id, {{-6, 2, 0}, {}, {1, 1, 1}});
    world.step(1.0f / 60.0f);
    box = dropBox(6);
    seen.clear();
    for (int i = 0; i < 120; ++i) {
        world.step(1.0f / 60.0f);
        seen += describe(world.contactEvents());
    }
    EXPECT_EQ(seen, "began(1,10) ") << "the platform left: it falls to the floor";
    EXPECT_NEAR(world.pose(box)->position.y, 0.25f, 0.05f);
}

}  // namespace
}  // namespace swim::engine
