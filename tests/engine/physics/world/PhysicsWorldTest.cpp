/*
 * Checks a PhysicsWorld from the outside: small scenes are built with the helpers below, bodies
 * are moved, and the answers are compared with numbers worked out by hand. Ray casts are expected
 * to reflect a change at once, while trigger events are read after a step() that follows it.
 * Trigger events are turned into one string per step, so a missing, extra or reordered event fails
 * the same comparison. Each test makes its own worlds, so none depends on another having run.
 * Broken numbers and stale ids are fed in as well, and two tests run a whole scene twice and
 * compare the logs.
 */
#include "engine/physics/world/PhysicsWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace swim::engine {
namespace {

// Infinity serves two purposes here: as a ray length it means no limit and is valid, while in
// poses, sizes and time steps it is bad input.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Rays against convex shapes land within a few hundredths of a millimetre; leave some room.
constexpr float kDistTol = 5e-4f;
// Applies to each component of a unit normal, so it is a plain number and not a length.
constexpr float kNormalTol = 1e-3f;

// The size is the full edge length, so a unit box reaches 0.5 to either side of its centre. The
// centre is in the object's own space and is scaled and turned with the pose.
ShapeDesc box(Vec3 size, Vec3 center = {}) {
    ShapeDesc s;
    s.kind = ShapeKind::Box;
    s.size = size;
    s.center = center;
    return s;
}

// The fields a sphere has no use for keep the defaults of ShapeDesc.
ShapeDesc sphere(float radius, Vec3 center = {}) {
    ShapeDesc s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

// The height is measured from tip to tip with the caps included, and the direction picks the long
// axis: 0 is x, 1 is y, 2 is z. With radius 0.5 and height 2 the straight part is 1 long.
ShapeDesc capsule(float radius, float height, int direction) {
    ShapeDesc s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

// The scale has to default to ones, because a zero scale is one of the broken poses tried further
// down.
Pose at(Vec3 position, Quat rotation = {}, Vec3 scale = {1, 1, 1}) { return {position, rotation, scale}; }

// The defaults give solid, static scenery on layer 0. The owner is the number that rays and events
// report back, so tests give bodies different owners when they must tell them apart.
BodyDesc body(ShapeDesc shape, uint64_t owner, BodyKind kind = BodyKind::Static, bool trigger = false,
              uint32_t layer = 0) {
    BodyDesc d;
    d.shape = shape;
    d.kind = kind;
    d.isTrigger = trigger;
    d.layer = layer;
    d.owner = owner;
    return d;
}

// Writes the trigger's owner first and the visitor's second, with a space after every event.
// Expected strings therefore end in a space, and a step without events gives an empty string.
std::string describe(const std::vector<TriggerEvent>& events) {
    std::string out;
    for (const TriggerEvent& e : events)
        out += (e.enter ? "enter(" : "exit(") + std::to_string(e.trigger) + "," + std::to_string(e.other) + ") ";
    return out;
}

// A tolerance of 0 asks for equal components, which the character test uses to compare a stored
// pose with a returned one.
void expectNear(Vec3 actual, Vec3 expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// ---------------------------------------------------------------------------------------------
// Ray casts

struct RayCase {
    const char* name;
    ShapeDesc shape;
    Pose pose;
    Vec3 origin;
    Vec3 direction;
    // Measured in world units along the normalised direction. The table of misses fills this and
    // the normal with zeros and does not read them.
    float distance;
    Vec3 normal;
};

// Covers how scale, rotation and centre offset combine for the three shape kinds, using one
// collider and one ray per row.
TEST(PhysicsWorldRay, HitsEveryShapeWithScaleRotationAndOffset) {
    const float r2 = std::sqrt(0.5f);
    // The distances follow from the scaled shape. A box centre at y = 1 under scale 2 and position
    // 1 lands at 1 + 1 * 2 = 3, its top is at 4, and a ray from 10 travels 6. A sphere of radius
    // 0.5 under scale (1, 3, 2) takes the 3, giving 5 - 1.5 = 3.5. For the rounded end of the x
    // capsule the cap centre is at x = 0.5, so a ray at 0.95 is 0.45 off it and meets the surface
    // at y = sqrt(0.25 - 0.2025) = sqrt(0.0475).
    const RayCase cases[] = {
        {"unit box from above", box({1, 1, 1}), at({}), {0, 5, 0}, {0, -1, 0}, 4.5f, {0, 1, 0}},
        {"scaled box along x", box({2, 1, 4}), at({}, {}, {1, 2, 0.5f}), {-5, 0, 0}, {1, 0, 0}, 4.0f, {-1, 0, 0}},
        {"scaled box along -z", box({2, 1, 4}), at({}, {}, {1, 2, 0.5f}), {0, 0, 5}, {0, 0, -1}, 4.0f, {0, 0, 1}},
        {"mirrored box", box({1, 1, 1}), at({}, {}, {-2, 1, 1}), {-5, 0, 0}, {1, 0, 0}, 4.0f, {-1, 0, 0}},
        {"box centre offset scales", box({1, 1, 1}, {0, 1, 0}), at({0, 1, 0}, {}, {2, 2, 2}), {0, 10, 0},
         {0, -1, 0}, 6.0f, {0, 1, 0}},
        {"long box turned upright", box({4, 1, 1}), at({}, Quat::axisAngle({0, 0, 1}, 90)), {-5, 1.5f, 0},
         {1, 0, 0}, 4.5f, {-1, 0, 0}},
        {"long box turned upright, top", box({4, 1, 1}), at({}, Quat::axisAngle({0, 0, 1}, 90)), {0, 5, 0},
         {0, -1, 0}, 3.0f, {0, 1, 0}},
        {"box turned 45 degrees, diagonal ray", box({1, 1, 1}), at({}, Quat::axisAngle({0, 1, 0}, 45)),
         {-5, 0, -5}, {1, 0, 1}, 5 * std::sqrt(2.0f) - 0.5f, {-r2, 0, -r2}},
        {"box away from origin", box({1, 1, 1}), at({10, 0, 20}), {10, 0, 10}, {0, 0, 1}, 9.5f, {0, 0, -1}},
        {"sphere takes largest scale", sphere(0.5f), at({}, {}, {1, 3, 2}), {0, 0, -5}, {0, 0, 1}, 3.5f,
         {0, 0, -1}},
        {"sphere offset turned with object", sphere(0.5f, {1, 0, 0}), at({}, Quat::axisAngle({0, 1, 0}, 90)),
         {0, 5, -1}, {0, -1, 0}, 4.5f, {0, 1, 0}},
        {"capsule y, stretched, cap", capsule(0.5f, 2, 1), at({}, {}, {1, 2, 1}), {0, 5, 0}, {0, -1, 0}, 3.0f,
         {0, 1, 0}},
        {"capsule y, stretched, side", capsule(0.5f, 2, 1), at({}, {}, {1, 2, 1}), {-5, 1.4f, 0}, {1, 0, 0}, 4.5f,
         {-1, 0, 0}},
        {"capsule x, radius from z scale, end", capsule(0.5f, 3, 0), at({}, {}, {1, 1, 2}), {-5, 0, 0},
         {1, 0, 0}, 3.5f, {-1, 0, 0}},
        {"capsule x, radius from z scale, side", capsule(0.5f, 3, 0), at({}, {}, {1, 1, 2}), {0, 5, 0},
         {0, -1, 0}, 4.0f, {0, 1, 0}},
        {"capsule z turned upright", capsule(0.5f, 4, 2), at({}, Quat::axisAngle({1, 0, 0}, 90)), {0, 5, 0},
         {0, -1, 0}, 3.0f, {0, 1, 0}},
        {"capsule z turned upright, side", capsule(0.5f, 4, 2), at({}, Quat::axisAngle({1, 0, 0}, 90)),
         {-5, 1.2f, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
        {"capsule x, rounded end", capsule(0.5f, 2, 0), at({}), {0.95f, 5, 0}, {0, -1, 0},
         5 - std::sqrt(0.0475f), {0.9f, std::sqrt(0.0475f) * 2, 0}},
        {"capsule shorter than its caps is a ball", capsule(1, 1, 1), at({}), {0, 5, 0}, {0, -1, 0}, 4.0f,
         {0, 1, 0}},
        {"direction is normalised", box({1, 1, 1}), at({}), {0, 5, 0}, {0, -7, 0}, 4.5f, {0, 1, 0}},
    };
    // A new world per row keeps the shapes of earlier rows out of the ray's way.
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.addBody(body(c.shape, 42), c.pose);
        auto hit = world.raycast(c.origin, c.direction, 100);
        // The hit is dereferenced below, so this must be an ASSERT. It leaves the whole test,
        // which means later rows do not run after a miss.
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->owner, 42u);
        EXPECT_NEAR(hit->distance, c.distance, kDistTol);
        expectNear(hit->normal, c.normal, kNormalTol);
        // The expected point has to use the unit direction too: for the row with direction (0, -7,
        // 0) the distance is still 4.5, not 4.5 / 7.
        Vec3 dir = c.direction.normalized();
        expectNear(hit->point, c.origin + dir * c.distance, kDistTol);
    }
}

TEST(PhysicsWorldRay, MissesWhenPassingBesideOrPointingAway) {
    // The rows pass close by on purpose. At the capsule's end the ray is 0.48 along x and 0.3
    // along z from the cap centre, and 0.2304 + 0.09 = 0.3204 is more than 0.5 squared, although
    // the point lies within the capsule's bounding box. The scaled sphere has radius 1 and the ray
    // runs at x = 1.05.
    const RayCase cases[] = {
        {"beside a box", box({1, 1, 1}), at({}), {0.6f, 5, 0}, {0, -1, 0}, 0, {}},
        {"pointing away", box({1, 1, 1}), at({}), {0, 5, 0}, {0, 1, 0}, 0, {}},
        {"inside the bounds, past the rounded end", capsule(0.5f, 2, 0), at({}), {0.98f, 5, 0.3f}, {0, -1, 0}, 0,
         {}},
        {"beside a scaled sphere", sphere(0.5f), at({}, {}, {2, 2, 2}), {1.05f, 5, 0}, {0, -1, 0}, 0, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.addBody(body(c.shape, 1), c.pose);
        EXPECT_FALSE(world.raycast(c.origin, c.direction, 100).has_value());
    }
}

// The box's top is 4.5 below the ray's start, so lengths just under and just over that must give
// different answers.
TEST(PhysicsWorldRay, MaxDistanceStopsShort) {
    PhysicsWorld world;
    world.addBody(body(box({1, 1, 1}), 7), at({}));
    struct Case {
        float maxDistance;
        bool hit;
    };
    // Infinity counts as a valid length. Zero, negative and NaN lengths give no hit and must not
    // be taken as unlimited.
    const Case cases[] = {{4.0f, false}, {4.49f, false}, {4.51f, true}, {100.0f, true}, {kInf, true},
                          {0.0f, false}, {-1.0f, false}, {kNaN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxDistance);
        auto hit = world.raycast({0, 5, 0}, {0, -1, 0}, c.maxDistance);
        // Comparing first means the block below dereferences the hit only when the row expects
        // one.
        ASSERT_EQ(hit.has_value(), c.hit);
        if (hit) {
            EXPECT_NEAR(hit->distance, 4.5f, kDistTol);
        }
    }
}

TEST(PhysicsWorldRay, InfiniteRayReachesFarAwayBody) {
    PhysicsWorld world;
    world.addBody(body(box({1, 1, 1}), 7), at({0, 0, 5000}));
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, kInf);
    ASSERT_TRUE(hit.has_value());
    // Floats near 5000 are about 0.0005 apart, which is as large as kDistTol, so this check needs
    // the wider tolerance.
    EXPECT_NEAR(hit->distance, 4999.5f, 1e-3f);
}

// The nearest box is the second one added, so neither the first nor the last body added can pass
// for the right answer.
TEST(PhysicsWorldRay, ReturnsNearestOfSeveral) {
    PhysicsWorld world;
    world.addBody(body(box({1, 1, 1}), 1), at({0, -3, 0}));
    world.addBody(body(box({1, 1, 1}), 2), at({0, 0, 0}));
    world.addBody(body(box({1, 1, 1}), 3), at({0, -6, 0}));
    auto hit = world.raycast({0, 5, 0}, {0, -1, 0}, kInf);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->owner, 2u);
    EXPECT_NEAR(hit->distance, 4.5f, kDistTol);
}

// A collider that holds the ray's start is passed over entirely, with no hit at distance 0 and
// none on the way out. The ray starts at y = 0.1 and the next box has its top at -4.5, hence 4.6.
TEST(PhysicsWorldRay, StartingInsideAColliderSkipsIt) {
    for (ShapeDesc shape : {box({1, 1, 1}), sphere(0.5f), capsule(0.5f, 2, 1)}) {
        // Casting to int prints the shape kind as a number in the failure message.
        SCOPED_TRACE(int(shape.kind));
        PhysicsWorld world;
        world.addBody(body(shape, 1), at({}));
        world.addBody(body(box({1, 1, 1}), 2), at({0, -5, 0}));
        auto hit = world.raycast({0, 0.1f, 0}, {0, -1, 0}, kInf);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->owner, 2u);
        EXPECT_NEAR(hit->distance, 4.6f, kDistTol);
    }
}

// One ray goes down through three stacked boxes, and the mask and the trigger flag decide which is
// the first that counts.
TEST(PhysicsWorldRay, FiltersByLayerMaskAndTriggers) {
    PhysicsWorld world;
    // Stacked under the ray, top to bottom: layer-2 box, layer-3 trigger, layer-0 box.
    world.addBody(body(box({1, 1, 1}), 3, BodyKind::Static, false, 2), at({0, 4, 0}));
    world.addBody(body(box({1, 1, 1}), 2, BodyKind::Static, true, 3), at({0, 2, 0}));
    world.addBody(body(box({1, 1, 1}), 1, BodyKind::Static, false, 0), at({0, 0, 0}));
    struct Case {
        const char* name;
        uint32_t mask;
        bool hitTriggers;
        uint64_t owner;  // 0 = no hit
    };
    // The owner tells which box was met: 3 at the top, 2 for the trigger in the middle, 1 at the
    // bottom. kDefaultLayers leaves out layer 2, so the ray passes the top box in the first two
    // rows. A trigger needs both its layer in the mask and the flag set.
    const Case cases[] = {
        {"default layers skip layer 2, trigger hit", kDefaultLayers, true, 2},
        {"default layers without triggers", kDefaultLayers, false, 1},
        {"every layer", 0xFFFFFFFFu, true, 3},
        {"only layer 0", 1u << 0, true, 1},
        {"only the trigger's layer, triggers skipped", 1u << 3, false, 0},
        {"only the trigger's layer", 1u << 3, true, 2},
        {"empty mask", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = world.raycast({0, 10, 0}, {0, -1, 0}, kInf, c.mask, c.hitTriggers);
        // Zero can stand for no hit because none of the three bodies has owner 0.
        if (c.owner == 0) {
            EXPECT_FALSE(hit.has_value());
        } else {
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->owner, c.owner);
        }
    }
}

// No step() is called in this test, so setPose() itself has to make the new place visible to rays,
// for static and kinematic bodies alike.
TEST(PhysicsWorldRay, SeesMovedBodiesWithoutAStep) {
    for (BodyKind kind : {BodyKind::Static, BodyKind::Kinematic}) {
        SCOPED_TRACE(kind == BodyKind::Static ? "static" : "kinematic");
        PhysicsWorld world;
        BodyId id = world.addBody(body(box({1, 1, 1}), 5, kind), at({0, 0, 0}));
        world.setPose(id, at({20, 0, 0}));
        // The old place must be empty as well; a body left in the ray lookup at its former
        // position would still be hit here.
        EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, kInf).has_value());
        auto hit = world.raycast({20, 5, 0}, {0, -1, 0}, kInf);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, 4.5f, kDistTol);

        // A new scale rebuilds the shape: the top face moves from y=0.5 to y=2.
        world.setPose(id, at({20, 0, 0}, {}, {4, 4, 4}));
        hit = world.raycast({20, 5, 0}, {0, -1, 0}, kInf);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, 3.0f, kDistTol);
    }
}

// ---------------------------------------------------------------------------------------------
// Triggers

TEST(PhysicsWorldTrigger, KinematicEntersAndLeavesStaticTrigger) {
    // The frames below share this world, so the events of a row depend on where the row before it
    // left the ball.
    PhysicsWorld world;
    world.addBody(body(box({2, 2, 2}), 10, BodyKind::Static, true), at({}));
    BodyId mover = world.addBody(body(sphere(0.5f), 20, BodyKind::Kinematic), at({-10, 0, 0}));

    struct Frame {
        Vec3 position;
        const char* events;
    };
    // The trigger reaches 1 from the origin on each axis and the ball has radius 0.5. At (1.35,
    // 1.35, 1.35) the ball's centre is 0.35 from the corner on each axis, about 0.61 in a straight
    // line, so it stays clear. At x = -1.2 it reaches to -0.7 and overlaps. An event is due when
    // the overlap changes, so moving about inside reports nothing.
    const Frame frames[] = {
        {{-10, 0, 0}, ""},
        {{-3, 0, 0}, ""},
        {{-1.55f, 0, 0}, ""},          // 5 cm gap: bounds overlap, shapes apart
        {{1.35f, 1.35f, 1.35f}, ""},   // bounds overlap at the corner, shapes do not touch
        {{-1.2f, 0, 0}, "enter(10,20) "},
        {{0, 0, 0}, ""},
        {{0.3f, 0.2f, 0}, ""},
        {{10, 0, 0}, "exit(10,20) "},
        {{10, 0, 0}, ""},
        {{0, 0, 0}, "enter(10,20) "},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << f.position.x << "," << f.position.y << "," << f.position.z);
        world.setPose(mover, at(f.position));
        world.step(1.0f / 60);
        // A row with an empty string also proves that the events of the step before were cleared.
        EXPECT_EQ(describe(world.triggerEvents()), f.events);
    }
}

// A pair reports when at least one side is a trigger and at least one side is not static. Every
// trigger in such a pair gives its own event, so two triggers give two events with the owners
// swapped.
TEST(PhysicsWorldTrigger, WhichPairsReport) {
    struct Case {
        const char* name;
        BodyKind kindA;
        bool triggerA;
        BodyKind kindB;
        bool triggerB;
        const char* events;  // A is owner 1, B owner 2, A added first
    };
    const Case cases[] = {
        {"static trigger on static scenery", BodyKind::Static, true, BodyKind::Static, false, ""},
        {"two static triggers", BodyKind::Static, true, BodyKind::Static, true, ""},
        {"two static solids", BodyKind::Static, false, BodyKind::Static, false, ""},
        {"two kinematic solids", BodyKind::Kinematic, false, BodyKind::Kinematic, false, ""},
        {"kinematic solid and static solid", BodyKind::Kinematic, false, BodyKind::Static, false, ""},
        {"kinematic trigger on static scenery", BodyKind::Kinematic, true, BodyKind::Static, false,
         "enter(1,2) "},
        {"kinematic solid in static trigger", BodyKind::Kinematic, false, BodyKind::Static, true, "enter(2,1) "},
        {"kinematic trigger in kinematic solid", BodyKind::Kinematic, true, BodyKind::Kinematic, false,
         "enter(1,2) "},
        {"kinematic trigger in static trigger", BodyKind::Kinematic, true, BodyKind::Static, true,
         "enter(1,2) enter(2,1) "},
        {"two kinematic triggers", BodyKind::Kinematic, true, BodyKind::Kinematic, true,
         "enter(1,2) enter(2,1) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.addBody(body(box({2, 2, 2}), 1, c.kindA, c.triggerA), at({}));
        // The ball's centre lies inside the box in every row, so an empty result comes from the
        // kinds and flags and not from a gap between the shapes.
        world.addBody(body(sphere(0.5f), 2, c.kindB, c.triggerB), at({0.5f, 0, 0}));
        world.step(1.0f / 60);
        EXPECT_EQ(describe(world.triggerEvents()), c.events);
        world.step(1.0f / 60);
        EXPECT_EQ(describe(world.triggerEvents()), "") << "overlap that persists reports nothing";
    }
}

// Moving a static body does not make it count as a mover. After the move the trigger spans y = 0
// to 1 and the scenery's top is at 0.5, so they do overlap and still nothing may be reported.
TEST(PhysicsWorldTrigger, StaticTriggerMovedOntoScenerySaysNothing) {
    PhysicsWorld world;
    world.addBody(body(box({4, 1, 4}), 1), at({}));
    BodyId trigger = world.addBody(body(box({1, 1, 1}), 2, BodyKind::Static, true), at({0, 10, 0}));
    world.step(1.0f / 60);
    world.setPose(trigger, at({0, 0.5f, 0}));
    world.step(1.0f / 60);
    EXPECT_TRUE(world.triggerEvents().empty()) << describe(world.triggerEvents());
}

// The exit must name both owners even though one of the bodies is already gone when the step runs,
// so the pair's owners have to outlive the body.
TEST(PhysicsWorldTrigger, RemovingEitherSideGivesExit) {
    for (bool removeTrigger : {false, true}) {
        SCOPED_TRACE(removeTrigger ? "remove trigger" : "remove visitor");
        PhysicsWorld world;
        BodyId trigger = world.addBody(body(box({2, 2, 2}), 10, BodyKind::Static, true), at({}));
        BodyId visitor = world.addBody(body(sphere(0.5f), 20, BodyKind::Kinematic), at({}));
        world.step(1.0f / 60);
        ASSERT_EQ(describe(world.triggerEvents()), "enter(10,20) ");

        world.removeBody(removeTrigger ? trigger : visitor);
        // The count drops at once, while the exit waits for the next step.
        EXPECT_EQ(world.bodyCount(), 1u);
        world.step(1.0f / 60);
        EXPECT_EQ(describe(world.triggerEvents()), "exit(10,20) ");
        world.step(1.0f / 60);
        EXPECT_EQ(describe(world.triggerEvents()), "");
    }
}

// Disabling ends an overlap and enabling begins it afresh, whichever side is switched. The body
// keeps its id through it all.
TEST(PhysicsWorldTrigger, DisabledBodiesTakePartInNothing) {
    PhysicsWorld world;
    BodyId trigger = world.addBody(body(box({2, 2, 2}), 10, BodyKind::Static, true), at({}));
    BodyId visitor = world.addBody(body(sphere(0.5f), 20, BodyKind::Kinematic), at({}));
    world.step(1.0f / 60);
    ASSERT_EQ(describe(world.triggerEvents()), "enter(10,20) ");

    world.setEnabled(visitor, false);
    world.step(1.0f / 60);
    EXPECT_EQ(describe(world.triggerEvents()), "exit(10,20) ");
    world.setPose(visitor, at({0.2f, 0, 0}));  // moving while disabled wakes nothing
    world.step(1.0f / 60);
    EXPECT_EQ(describe(world.triggerEvents()), "");

    // The visitor was moved to x = 0.2 while disabled and is still inside the trigger, so enabling
    // it alone is enough to give an enter.
    world.setEnabled(visitor, true);
    world.step(1.0f / 60);
    EXPECT_EQ(describe(world.triggerEvents()), "enter(10,20) ");

    world.setEnabled(trigger, false);
    world.step(1.0f / 60);
    EXPECT_EQ(describe(world.triggerEvents()), "exit(10,20) ");
    world.setEnabled(trigger, true);
    world.setEnabled(trigger, true);  // twice is the same as once
    world.step(1.0f / 60);
    EXPECT_EQ(describe(world.triggerEvents()), "enter(10,20) ");
    EXPECT_EQ(world.bodyCount(), 2u);
}

// Within the exits and within the enters, events are sorted by the trigger's id and then by the
// visitor's id.
TEST(PhysicsWorldTrigger, EventsComeInIdOrderExitsFirst) {
    PhysicsWorld world;
    // Triggers added in reverse owner order so owner order and id order differ.
    world.addBody(body(box({2, 2, 2}), 300, BodyKind::Static, true), at({0, 0, 0}));
    world.addBody(body(box({2, 2, 2}), 100, BodyKind::Static, true), at({10, 0, 0}));
    BodyId a = world.addBody(body(sphere(0.5f), 7, BodyKind::Kinematic), at({0, 0, 0}));
    BodyId b = world.addBody(body(sphere(0.5f), 5, BodyKind::Kinematic), at({0, 0.5f, 0}));
    world.step(1.0f / 60);
    // Owner 7 comes before owner 5 because its body was added first. Sorting by owner would swap
    // the two.
    EXPECT_EQ(describe(world.triggerEvents()), "enter(300,7) enter(300,5) ");
    // Both balls change triggers between two steps, so a single event list has to hold two exits
    // and two enters.
    world.setPose(a, at({10, 0, 0}));
    world.setPose(b, at({10, 0.5f, 0}));
    world.step(1.0f / 60);
    EXPECT_EQ(describe(world.triggerEvents()), "exit(300,7) exit(300,5) enter(100,7) enter(100,5) ");
}

// ---------------------------------------------------------------------------------------------
// Ids, bad input, repeatability

TEST(PhysicsWorldBodies, StaleIdsTouchNothing) {
    PhysicsWorld world;
    BodyId old = world.addBody(body(box({1, 1, 1}), 1), at({}));
    world.removeBody(old);
    // The new body takes the same place as the removed one, which is where a world that reused ids
    // would show it.
    BodyId fresh = world.addBody(body(box({1, 1, 1}), 2), at({}));
    EXPECT_NE(old, fresh);

    world.removeBody(old);
    world.setEnabled(old, false);
    world.setPose(old, at({50, 0, 0}));
    // Covers zero, a number not handed out so far, and the largest id, which would run past the
    // end of any table it indexed unchecked.
    for (BodyId unknown : {BodyId(0), BodyId(999), std::numeric_limits<BodyId>::max()}) {
        world.removeBody(unknown);
        world.setEnabled(unknown, false);
        world.setPose(unknown, at({50, 0, 0}));
    }
    EXPECT_EQ(world.bodyCount(), 1u);
    // The hit on owner 2 at the origin shows that none of the calls above removed, disabled or
    // moved the new body.
    auto hit = world.raycast({0, 5, 0}, {0, -1, 0}, kInf);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->owner, 2u);
}

TEST(PhysicsWorldBodies, DisabledBodyIsSkippedByRaysUntilEnabled) {
    PhysicsWorld world;
    BodyId id = world.addBody(body(box({1, 1, 1}), 1), at({}));
    world.setEnabled(id, false);
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, kInf).has_value());
    // A pose set while the body is disabled must be kept and used once it is enabled, so the body
    // turns up at x = 3 and not at its old place.
    world.setPose(id, at({3, 0, 0}));
    world.setEnabled(id, true);
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, kInf).has_value());
    EXPECT_TRUE(world.raycast({3, 5, 0}, {0, -1, 0}, kInf).has_value()) << "enabled where it was moved";
    world.removeBody(id);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_FALSE(world.raycast({3, 5, 0}, {0, -1, 0}, kInf).has_value());
}

// Bad shapes and poses still give a body with a usable id, so callers need not handle a failed
// add. The test pairs every bad shape with every bad pose for both kinds: 6 * 6 * 2 = 72 bodies.
TEST(PhysicsWorldBodies, BrokenDescriptionsStillMakeBodies) {
    ShapeDesc nanBox = box({kNaN, 1, 1}, {kNaN, 0, 0});
    ShapeDesc negativeBox = box({-1, 0, -5});
    ShapeDesc hugeBox = box({kInf, 1e30f, 1});
    ShapeDesc badSphere = sphere(-3);
    ShapeDesc badCapsule = capsule(kNaN, -1, 7);
    ShapeDesc badKind = box({1, 1, 1});
    // A value outside the enum, so code that switches over the kind needs an answer for the case
    // no label matches.
    badKind.kind = static_cast<ShapeKind>(99);
    const Pose poses[] = {
        at({kNaN, 0, 0}),
        at({kInf, -kInf, 1e30f}),
        at({}, {0, 0, 0, 0}),
        at({}, {kNaN, 0, 0, 1}),
        at({}, {}, {0, 0, 0}),
        at({}, {}, {kNaN, kInf, -1e30f}),
    };

    PhysicsWorld world;
    size_t added = 0;
    for (const ShapeDesc& shape : {nanBox, negativeBox, hugeBox, badSphere, badCapsule, badKind}) {
        for (const Pose& pose : poses) {
            for (BodyKind kind : {BodyKind::Static, BodyKind::Kinematic}) {
                // The count of bodies so far doubles as the owner, every third body is a trigger,
                // and layer 99 lies outside a 32-bit mask.
                BodyDesc d = body(shape, added, kind, added % 3 == 0, 99);
                BodyId id = world.addBody(d, pose);
                EXPECT_NE(id, 0u);
                // Setting the same pose again sends the broken values through the update path as
                // well as the add path.
                world.setPose(id, pose);
                ++added;
            }
        }
    }
    EXPECT_EQ(world.bodyCount(), added);
    // There is nothing to compare here: stepping over this scene with bad time steps passes by
    // finishing.
    for (float dt : {kNaN, -1.0f, 0.0f, kInf, 1.0f / 60}) world.step(dt);

    // Broken rays return nothing rather than garbage.
    EXPECT_FALSE(world.raycast({kNaN, 0, 0}, {0, -1, 0}, 10).has_value());
    EXPECT_FALSE(world.raycast({0, 0, 0}, {kNaN, 0, 0}, 10).has_value());
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, kInf).has_value());
    EXPECT_FALSE(world.raycast({1e30f, 0, 0}, {1, 0, 0}, kInf).has_value());

    // A second world, so that none of the broken bodies above can stand in the ray's way.
    PhysicsWorld clean;
    clean.addBody(body(box({1, 1, 1}), 1), at({}));
    // The square of 1e30 overflows a float to infinity, so a plain length calculation would turn
    // this direction into zero.
    auto hit = clean.raycast({0, 5, 0}, {0, -1e30f, 0}, kInf);
    ASSERT_TRUE(hit.has_value()) << "a huge direction still normalises";
    EXPECT_NEAR(hit->distance, 4.5f, kDistTol);
}

TEST(PhysicsWorldBodies, BrokenPoseUpdateKeepsLastGoodPose) {
    PhysicsWorld world;
    BodyId id = world.addBody(body(box({1, 1, 1}), 1, BodyKind::Kinematic), at({5, 0, 0}));
    // Position, rotation and scale are all broken here, so no part of this pose may replace the
    // good one at x = 5.
    world.setPose(id, at({kNaN, kNaN, kNaN}, {0, 0, 0, 0}, {kNaN, 1, 1}));
    world.step(1.0f / 60);
    auto hit = world.raycast({5, 5, 0}, {0, -1, 0}, kInf);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 4.5f, kDistTol);
}

// Layer 40 has no bit in a 32-bit mask. The body must be found through bit 0 and must not be found
// when every bit but 0 is set.
TEST(PhysicsWorldBodies, BadLayerFallsBackToLayerZero) {
    PhysicsWorld world;
    world.addBody(body(box({1, 1, 1}), 1, BodyKind::Static, false, 40), at({}));
    EXPECT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, kInf, 1u << 0).has_value());
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, kInf, ~1u).has_value());
}

// Runs one scene twice in fresh worlds and compares the logs as text, so a result that hung on
// addresses or hash order could show up as a difference.
TEST(PhysicsWorldBodies, SameCallsGiveSameResults) {
    auto run = [] {
        PhysicsWorld world;
        std::vector<BodyId> movers;
        // Twelve boxes stand 3 apart along x, from 0 to 33, and the even ones are triggers.
        for (int i = 0; i < 12; ++i)
            world.addBody(body(box({2, 2, 2}), 100 + i, BodyKind::Static, i % 2 == 0), at({i * 3.0f, 0, 0}));
        for (int i = 0; i < 6; ++i)
            movers.push_back(world.addBody(body(capsule(0.4f, 1.5f, i % 3), 200 + i, BodyKind::Kinematic, i == 2),
                                           at({0, 0, i * 0.5f})));
        std::string log;
        for (int frame = 0; frame < 120; ++frame) {
            for (size_t m = 0; m < movers.size(); ++m) {
                // Adding the index puts the movers at different phases, so they cross the row at
                // different times. Their x runs between 18 - 17 = 1 and 18 + 17 = 35.
                float t = frame * 0.05f + m;
                world.setPose(movers[m], at({18 + 17 * std::sin(t), 0.5f * std::cos(t * 3), m * 0.5f},
                                            Quat::axisAngle({0, 1, 0}, frame * 7.0f)));
            }
            // The id stays in the list, so from the next frame on setPose() is called with a stale
            // id, which must change nothing.
            if (frame == 60) world.removeBody(movers[1]);
            world.step(1.0f / 60);
            log += describe(world.triggerEvents());
            // The ray's start moves 0.3 per frame along the row, so the log also records hit
            // owners and distances from x = 0 to 35.7.
            if (auto hit = world.raycast({frame * 0.3f, 5, 0}, {0, -1, 0}, kInf))
                log += std::to_string(hit->owner) + ":" + std::to_string(hit->distance) + " ";
        }
        return log;
    };
    std::string first = run();
    // Two empty logs would be equal too, so this makes sure that something happened in the scene.
    EXPECT_NE(first.find("enter("), std::string::npos) << "the scenario should produce trigger events";
    EXPECT_EQ(first, run());
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies and character capsules

BodyPart part(ShapeDesc shape, uint64_t owner, uint32_t layer = 0) {
    BodyPart p;
    p.shape = shape;
    p.owner = owner;
    p.layer = layer;
    return p;
}

// The owner given here belongs to the body as a whole and is the one movedBodies() reports.
RigidBodyDesc rigid(std::vector<BodyPart> parts, uint64_t owner, bool kinematic = false) {
    RigidBodyDesc d;
    d.parts = std::move(parts);
    d.owner = owner;
    d.dynamics.kinematic = kinematic;
    return d;
}

// The height is the full height with both caps, so a character of height 2 whose centre is at y =
// 1.02 ends 0.02 above a floor at y = 0.
CharacterDesc character(float radius, float height, uint64_t owner) {
    CharacterDesc d;
    d.radius = radius;
    d.height = height;
    d.owner = owner;
    return d;
}

// The parts keep their own owner and layer while they share the body's pose, and each part has its
// own overlap with a trigger.
TEST(PhysicsWorldRigid, PartsAreNamedByRaysAndTriggers) {
    PhysicsWorld world;
    // Two boxes side by side as one kinematic body; the right one on layer 3.
    BodyId pair = world.addRigidBody(
        rigid({part(box({1, 1, 1}, {-1, 0, 0}), 11), part(box({1, 1, 1}, {1, 0, 0}), 12, 3)}, 10, true), at({}));
    world.addBody(body(box({1, 1, 1}), 1), at({0, -5, 0}));  // something under the gap
    world.addBody(body(box({1, 1, 1}), 2, BodyKind::Static, true), at({2, 0, 0}));  // touches part 12 only

    struct Ray {
        const char* name;
        float x;
        uint32_t mask;
        uint64_t owner;
    };
    // The parts span x = -1.5 to -0.5 and 0.5 to 1.5, so x = 0 falls through the gap to the box
    // below. That box ends at x = 0.5, so with layer 3 masked out the ray at 1.2 finds nothing.
    const Ray rays[] = {
        {"left part", -1, kDefaultLayers, 11},
        {"right part", 1.2f, kDefaultLayers, 12},
        {"right part's layer left out", 1.2f, ~(1u << 3), 0},
        {"between the parts", 0, kDefaultLayers, 1},
    };
    for (const Ray& r : rays) {
        SCOPED_TRACE(r.name);
        // Triggers are left out because the trigger spans x = 1 to 3 and its top at y = 1 is above
        // the right part, so it would be hit first at x = 1.2. The length 12 is enough for the
        // lower box, 9.5 away.
        auto hit = world.raycast({r.x, 5, 0}, {0, -1, 0}, 12, r.mask, false);
        EXPECT_EQ(hit ? hit->owner : 0u, r.owner);
    }

    world.step(1.0f / 60);
    EXPECT_EQ(describe(world.triggerEvents()), "enter(2,12) ");
    world.setPose(pair, at({2, 0, 0}));  // now both parts touch the trigger
    world.step(1.0f / 60);
    // The right part was inside before the move and still is, at x = 2.5 to 3.5, so only the left
    // part enters.
    EXPECT_EQ(describe(world.triggerEvents()), "enter(2,11) ");
    // The right part leaves the body: its overlap ends, the other goes on.
    world.setParts(pair, {part(box({1, 1, 1}, {-1, 0, 0}), 11)}, false);
    world.step(1.0f / 60);
    EXPECT_EQ(describe(world.triggerEvents()), "exit(2,12) ");
    // The count is of bodies: the pair, the box below and the trigger. Taking a part away does not
    // change it.
    EXPECT_EQ(world.bodyCount(), 3u);
}

// Takes one crate from falling to held still and back to falling, then checks where it comes to
// rest.
TEST(PhysicsWorldRigid, FallsRestsAndStopsWhenMadeKinematic) {
    PhysicsWorld world;
    world.addBody(body(box({20, 1, 20}), 1), at({0, -0.5f, 0}));
    // The centre of mass sits at the object's origin, below the box: it lands and stays upright.
    BodyId crate = world.addRigidBody(rigid({part(box({1, 1, 1}, {0, 0.5f, 0}), 2)}, 3), at({0, 4, 0}));
    EXPECT_EQ(world.kind(crate), BodyKind::Dynamic);
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    ASSERT_EQ(world.movedBodies().size(), 1u);
    EXPECT_EQ(world.movedBodies()[0].owner, 3u);
    // A copy taken in mid-air, after half a second, as the height the crate must hold while it is
    // kinematic.
    Pose falling = *world.pose(crate);
    EXPECT_LT(falling.position.y, 3.0f);
    EXPECT_LT(world.velocity(crate).y, -4.0f);

    Dynamics stop;
    stop.kinematic = true;
    // Switching to kinematic also drops the speed gathered in the fall, so the crate does not
    // carry it on when it becomes dynamic again.
    world.setDynamics(crate, stop);
    EXPECT_EQ(world.kind(crate), BodyKind::Kinematic);
    EXPECT_EQ(world.velocity(crate).length(), 0.0f);
    world.setVelocity(crate, {0, -10, 0});  // no effect on a kinematic body
    world.addForce(crate, {0, -1000, 0});
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    EXPECT_TRUE(world.movedBodies().empty());
    EXPECT_NEAR(world.pose(crate)->position.y, falling.position.y, 1e-5f);

    // The default dynamics are not kinematic, so the crate starts falling again from where it was
    // held. Two seconds are enough for it to land and settle.
    world.setDynamics(crate, Dynamics{});
    for (int i = 0; i < 120; ++i) world.step(1.0f / 60);
    Pose rest = *world.pose(crate);
    // The box reaches from 0 to 1 above the object's origin, so with its bottom on the floor the
    // origin itself is at y = 0.
    EXPECT_NEAR(rest.position.y, 0.0f, 0.02f);
    EXPECT_GT((rest.rotation * Vec3{0, 1, 0}).y, 0.999f);
    // A ray finds the box's top, which is 1 above the object's origin.
    auto hit = world.raycast({0, 5, 0}, {0, -1, 0}, kInf);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->owner, 2u);
    EXPECT_NEAR(hit->point.y, 1.0f, 0.02f);
}

// Moves one character through a row of cases, checking where it ends, which colliders it met and
// whether it stands on something.
TEST(PhysicsWorldCharacter, SlidesAndReportsEachColliderOnce) {
    PhysicsWorld world;
    world.addBody(body(box({20, 1, 20}), 1), at({0, -0.5f, 0}));
    world.addBody(body(box({1, 4, 20}), 2), at({3.5f, 2, 0}));             // wall, face at x = 3
    world.addBody(body(box({1, 1, 1}), 3, BodyKind::Static, true), at({-3, 1, 0}));  // trigger
    BodyId own = world.addBody(body(box({1, 1, 1}), 4), at({0, 1, 0}));    // the character's own collider
    BodyId c = world.addCharacter(character(0.5f, 2, 9), {0, 1.02f, 0});
    MoveSettings settings;
    std::vector<MoveHit> hits;
    // The box owned by 4 surrounds the character's start and also blocks the way back to x = -3,
    // so the cases below depend on this list.
    std::vector<BodyId> ignore{own};

    struct Case {
        const char* name;
        Vec3 delta;
        Vec3 centre;
        const char* hits;  // owners, in order
        bool grounded;
    };
    // Each case starts where the one before it ended, so the order matters. The wall's face at x =
    // 3 stops a capsule of radius 0.5 with 0.02 to spare, at 2.48, while the movement along z goes
    // on. The last case goes from 2.48 by -5.48 to -3. Grounded is expected only where the move
    // itself presses down on the floor, so the sideways moves give false.
    const Case cases[] = {
        {"into the wall and along it", {5, 0, 1}, {2.48f, 1.02f, 1}, "2 ", false},
        {"down onto the floor", {0, -1, 0}, {2.48f, 1.02f, 1}, "1 ", true},
        {"down into the floor and the wall", {1, -1, -1}, {2.48f, 1.02f, 0}, "1 2 ", true},
        {"back through the trigger", {-5.48f, 0, 0}, {-3, 1.02f, 0}, "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The same list is passed each time and must hold only this move's hits, as the last case
        // shows by expecting none after a case with two.
        MoveResult r = world.moveCharacter(c, k.delta, settings, &hits, &ignore);
        expectNear(r.centre, k.centre, 0.01f);
        // The move writes its result straight into the body's pose, without a step and without
        // rounding.
        expectNear(world.pose(c)->position, r.centre, 0);
        std::string owners;
        for (const MoveHit& h : hits) owners += std::to_string(h.owner) + " ";
        EXPECT_EQ(owners, k.hits);
        EXPECT_EQ(r.grounded, k.grounded);
        EXPECT_EQ(r.touched, !hits.empty());
    }
    // The character already stands in the trigger after the last move, but the enter is reported
    // by the step.
    world.step(1.0f / 60);
    EXPECT_EQ(describe(world.triggerEvents()), "enter(3,9) ");

    // Without the ignore list its own collider is in the way.
    MoveResult blocked = world.moveCharacter(c, {6, 0, 0}, settings, &hits);
    EXPECT_LT(blocked.centre.x, -1.0f);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].owner, 4u);
}

// Characters built, moved, resized and placed with broken numbers must keep finite positions, and
// calls that do not fit the body must have no effect.
TEST(PhysicsWorldCharacter, BrokenValuesAndStaleIds) {
    PhysicsWorld world;
    world.addBody(body(box({20, 1, 20}), 1), at({0, -0.5f, 0}));
    const CharacterDesc descs[] = {character(kNaN, 2, 1), character(0.5f, kNaN, 2), character(0, 0, 3),
                                   character(-1, -1, 4), character(kInf, kInf, 5)};
    std::vector<BodyId> ids;
    for (const CharacterDesc& d : descs) ids.push_back(world.addCharacter(d, {kNaN, kInf, 0}));
    // All the settings given here are unusable, including for the one good move of (0, -1, 0)
    // below.
    MoveSettings broken{kNaN, kInf, -1};
    for (BodyId id : ids) {
        for (Vec3 d : {Vec3{kNaN, 0, 0}, Vec3{kInf, -kInf, 0}, Vec3{1e30f, 0, 0}, Vec3{0, -1, 0}}) {
            MoveResult r = world.moveCharacter(id, d, broken);
            // Only finiteness is asked for, since no particular position is right for such input.
            EXPECT_TRUE(std::isfinite(r.centre.x) && std::isfinite(r.centre.y) && std::isfinite(r.centre.z));
        }
        world.setCharacterSize(id, kNaN, -3);
        world.setPose(id, at({kNaN, 0, 0}));
    }
    world.step(1.0f / 60);

    // Calls for the wrong kind of body, or none, do nothing.
    BodyId scenery = world.addBody(body(box({1, 1, 1}), 7), at({0, 5, 0}));
    world.setParts(scenery, {}, true);
    world.setDynamics(scenery, Dynamics{});
    world.setCharacterSize(scenery, 1, 1);
    world.setVelocity(scenery, {1, 0, 0});
    EXPECT_EQ(world.moveCharacter(scenery, {1, 0, 0}, {}).touched, false);
    EXPECT_EQ(world.kind(scenery), BodyKind::Static);
    // A stale id gives an empty result from pose() and kind(), so callers must check before they
    // dereference.
    for (BodyId stale : {BodyId(0), BodyId(9999)}) {
        EXPECT_FALSE(world.pose(stale).has_value());
        EXPECT_FALSE(world.kind(stale).has_value());
        EXPECT_EQ(world.moveCharacter(stale, {1, 0, 0}, {}).touched, false);
    }
    world.removeBody(ids[0]);
    EXPECT_FALSE(world.pose(ids[0]).has_value());
    BodyId fresh = world.addRigidBody(rigid({}, 8), at({5, 3, 0}));  // no parts: keeps a place, meets nothing
    EXPECT_GT(fresh, scenery) << "ids only grow";
    EXPECT_FALSE(world.raycast({5, 10, 0}, {0, -1, 0}, 6).has_value());
    world.step(1.0f / 60);
    // One floor, five characters less the one removed, the scenery box and the body without parts:
    // 1 + 5 - 1 + 2 = 7.
    EXPECT_EQ(world.bodyCount(), 1 + ids.size() - 1 + 2);
}

// The same check for the solver: falling bodies that can collide with each other and a walking
// character, run twice and compared.
TEST(PhysicsWorldRigid, SameCallsGiveSameResults) {
    auto run = [] {
        PhysicsWorld world;
        std::string log;
        world.addBody(body(box({30, 1, 30}), 1), at({0, -0.5f, 0}));
        // The trigger covers x = -2 to 2 and y = 0 to 2, where the falling bodies come down and
        // the character passes through.
        world.addBody(body(box({4, 2, 4}), 2, BodyKind::Static, true), at({0, 1, 0}));
        std::vector<BodyId> falling;
        // Spheres and boxes alternate, each starting higher, further along x and more turned than
        // the last, so that they land at different times.
        for (int i = 0; i < 6; ++i)
            falling.push_back(world.addRigidBody(
                rigid({part(i % 2 ? sphere(0.4f) : box({0.6f, 0.6f, 0.6f}), 100 + i)}, 200 + i),
                at({(i - 3) * 0.7f, 2 + i * 1.1f, 0.1f * i}, Quat::axisAngle({1, 0, 1}, i * 20.0f))));
        // Starts 8 to the left and is asked to go 0.1 per frame, so 150 frames allow up to 15
        // units, enough to get past the trigger.
        BodyId walker = world.addCharacter(character(0.4f, 1.8f, 300), {-8, 0.95f, 0});
        MoveSettings settings;
        for (int frame = 0; frame < 150; ++frame) {
            // The character moves before the step, so the events of a frame already count its new
            // place.
            MoveResult r = world.moveCharacter(walker, {0.1f, -0.05f, 0.01f}, settings);
            world.step(1.0f / 60);
            log += describe(world.triggerEvents());
            log += std::to_string(r.centre.x) + " ";
        }
        // The final positions are logged as well, since two runs could give the same events and
        // still end differently.
        for (BodyId id : falling) {
            Pose p = *world.pose(id);
            log += std::to_string(p.position.x) + "," + std::to_string(p.position.y) + " ";
        }
        return log;
    };
    std::string first = run();
    EXPECT_NE(first.find("enter(2,300)"), std::string::npos) << first;
    // The closing bracket is left out on purpose: the prefix matches any of the part owners 100 to
    // 105, since which one enters does not matter here.
    EXPECT_NE(first.find("enter(2,10"), std::string::npos) << first;
    EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace swim::engine
