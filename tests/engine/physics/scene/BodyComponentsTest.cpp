// Rigid bodies and character controllers in a running game: falling, resting, stopping, triggers,
// walls, ledges, controller hits and run-time size changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::Vec3;
using swim::test_support::TestGame;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Logs "<object> entered <other>", "<object> left <other>" and "<object> hit <other> <normal>".
class PhysTestRecorder : public swim::Component {
public:
    static void describe(swim::ClassBuilder<PhysTestRecorder>&) {}
    void triggerEntered(swim::SceneObject& other) override { swim::log(object().name() + " entered " + other.name()); }
    void triggerExited(swim::SceneObject& other) override { swim::log(object().name() + " left " + other.name()); }
    void controllerHit(swim::SceneObject& other, Vec3, Vec3 normal) override {
        // Two decimals, and no "-0.00".
        auto round2 = [](float v) {
            float r = std::round(v * 100) / 100;
            return r == 0 ? 0.0f : r;
        };
        char n[64];
        std::snprintf(n, sizeof n, "%.2f %.2f %.2f", round2(normal.x), round2(normal.y), round2(normal.z));
        swim::log(object().name() + " hit " + other.name() + " " + n);
        lastNormal = normal;
    }
    Vec3 lastNormal{};
};
SWIM_COMPONENT(PhysTestRecorder);

// Moves its object's character controller by `step` every frame, from update() or, with
// `beforeSteps`, from the physics-step hook.
class PhysTestWalker : public swim::Component {
public:
    Vec3 step{};
    bool beforeSteps = false;
    static void describe(swim::ClassBuilder<PhysTestWalker>& c) {
        c.field("step", &PhysTestWalker::step);
        c.field("beforeSteps", &PhysTestWalker::beforeSteps);
    }
    void update() override {
        if (!beforeSteps) object().require<swim::CharacterController>().move(step);
    }
    void physicsStep() override {
        if (beforeSteps) object().require<swim::CharacterController>().move(step);
    }
};
SWIM_COMPONENT(PhysTestWalker);

swim::engine::PhysicsWorld& worldOf(TestGame& game) {
    auto* scene = dynamic_cast<swim::engine::PhysicsScene*>(game.rt().physics());
    return *scene->world();
}

// The world's body behind a collider, rigid body or controller (0 while it has none).
swim::engine::BodyId bodyOf(TestGame& game, const swim::Component& component) {
    auto* scene = dynamic_cast<swim::engine::PhysicsScene*>(game.rt().physics());
    return scene->bodyOf(component);
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A 20 x 1 x 20 floor whose top is at y = 0, then the given objects.
std::string withFloor(const std::string& objects) {
    return R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0],
                             "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})" +
           (objects.empty() ? std::string() : ", " + objects) + "]}";
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies

TEST(PhysRigidBody, FallsOntoTheFloorAndRestsOnIt) {
    struct Case {
        const char* name;
        const char* object;  // named "Body", dropped from y = 3
        float restY;         // its object's y at rest
    };
    const Case cases[] = {
        {"unit box", R"({"type": "BoxCollider"})", 0.5f},
        {"flat box", R"({"type": "BoxCollider", "size": [2, 0.4, 2]})", 0.2f},
        {"sphere", R"({"type": "SphereCollider", "radius": 0.25})", 0.25f},
        {"box whose centre is above its origin", R"({"type": "BoxCollider", "center": [0, 0.5, 0]})", 0.0f},
        {"box and sphere as one body", R"({"type": "BoxCollider"}, {"type": "SphereCollider", "center": [0, 1, 0]})",
         0.5f},
        {"heavy box with drag", R"({"type": "BoxCollider"})", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string extra = std::string(c.name) == "heavy box with drag" ? R"(, "mass": 50, "drag": 0.5)" : "";
        TestGame game({{0, withFloor(R"({"name": "Body", "position": [0, 3, 0], "components": [)" +
                                     std::string(c.object) + R"(, {"type": "RigidBody")" + extra + "}]}")}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        swim::SceneObject* body = game.find("Body");
        EXPECT_EQ(worldOf(game).bodyCount(), 2u) << "the object's colliders make one body";

        game.frames(20);
        float falling = body->transform().position().y;
        EXPECT_LT(falling, 3.0f - 0.1f) << "it falls";
        game.frames(100);  // 2 s in all
        Vec3 p = body->transform().position();
        EXPECT_NEAR(p.y, c.restY, 0.02f);
        EXPECT_NEAR(p.x, 0, 0.01f);
        EXPECT_NEAR(p.z, 0, 0.01f);
        Vec3 up = body->transform().up();
        EXPECT_GT(up.y, 0.999f) << "it lands flat and stays upright";
        EXPECT_LT(body->require<swim::RigidBody>().velocity().length(), 0.05f);
        EXPECT_NEAR(game.find("Floor")->transform().position().y, -0.5f, 1e-6f) << "the floor stays put";

        // Rays find the body where it lies, and name the collider that was hit.
        swim::RayHit hit;
        ASSERT_TRUE(swim::physics::raycast({{0, 10, 0}, {0, -1, 0}}, hit));
        EXPECT_EQ(hit.object, body);
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(&hit.collider->object(), body);
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

TEST(PhysRigidBody, TurningKinematicStopsItWhereItIsAndTurningBackDropsIt) {
    struct Case {
        const char* name;
        bool byCall;  // setKinematic(), or the isKinematic field set by a script
    };
    for (const Case& c : {Case{"setKinematic", true}, Case{"isKinematic field", false}}) {
        SCOPED_TRACE(c.name);
        TestGame game({{0, withFloor(R"(
            {"name": "Body", "position": [0, 10, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"},
                                                                  {"type": "PhysTestRecorder"}]},
            {"name": "Zone", "position": [5, 5, 0], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "PhysTestRecorder"}]})")}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        swim::SceneObject* body = game.find("Body");
        auto& rb = body->require<swim::RigidBody>();

        game.frames(30);
        EXPECT_LT(rb.velocity().y, -3.0f) << "falling after half a second";
        if (c.byCall) {
            rb.setKinematic(true);
            EXPECT_EQ(rb.velocity().length(), 0.0f) << "stopped at once";
        } else {
            rb.isKinematic = true;
        }
        // Where it is at the moment it stops (a field set by a script applies at the next step).
        Vec3 stopped = body->transform().position();
        EXPECT_GT(stopped.y, 5.0f);
        game.frames(60);
        Vec3 still = body->transform().position();
        EXPECT_NEAR(still.y, stopped.y, 1e-4f);
        EXPECT_NEAR(still.x, 0, 1e-4f);
        EXPECT_EQ(rb.velocity().length(), 0.0f);

        // Still a body: the game moves it into a trigger and both sides hear of it.
        body->transform().setPosition({5, 5, 0});
        game.frames(2);
        EXPECT_EQ(game.countLog("Zone entered Body"), 1) << game.logText();
        EXPECT_EQ(game.countLog("Body entered Zone"), 1) << game.logText();
        EXPECT_NEAR(body->transform().position().y, 5.0f, 1e-4f) << "kinematic: it stays where it was put";

        if (c.byCall)
            rb.setKinematic(false);
        else
            rb.isKinematic = false;
        game.frames(180);
        EXPECT_NEAR(body->transform().position().y, 0.5f, 0.02f) << "dynamic again: it falls to the floor";
        EXPECT_EQ(game.countLog("Zone left Body"), 1) << game.logText();
    }
}

TEST(PhysRigidBody, SphereDroppedIntoATriggerEntersItOnce) {
    TestGame game({{0, withFloor(R"(
        {"name": "Pool", "tag": "pool", "position": [0, 1, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]}, {"type": "PhysTestRecorder"}]},
        {"name": "Ball", "position": [0.5, 6, 0], "components": [
            {"type": "SphereCollider", "radius": 0.3}, {"type": "RigidBody"}, {"type": "PhysTestRecorder"}]})")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(30);
    EXPECT_EQ(game.countLog("entered"), 0) << game.logText();
    game.frames(150);  // falls through the trigger onto the floor inside it, and rests there
    EXPECT_EQ(game.countLog("Pool entered Ball"), 1) << game.logText();
    EXPECT_EQ(game.countLog("Ball entered Pool"), 1) << game.logText();
    EXPECT_EQ(game.countLog("left"), 0) << game.logText();
    EXPECT_NEAR(game.find("Ball")->transform().position().y, 0.3f, 0.02f) << "the trigger did not hold it up";
}

TEST(PhysRigidBody, GravityDragAndVelocity) {
    struct Case {
        const char* name;
        const char* fields;
        Vec3 push;           // velocity given at the start
        Vec3 velocityAfter;  // after 1 s
    };
    const float e2 = std::exp(-2.0f);
    const Case cases[] = {
        {"no gravity keeps its speed", R"("useGravity": false)", {3, 0, 0}, {3, 0, 0}},
        {"drag slows it by e^-drag a second", R"("useGravity": false, "drag": 2)", {3, 0, 0}, {3 * e2, 0, 0}},
        {"gravity pulls it down", R"("drag": 0)", {0, 0, 0}, {0, -9.81f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game({{0, R"({"objects": [{"name": "Body", "position": [0, 100, 0], "components": [
                                 {"type": "SphereCollider"}, {"type": "RigidBody", )" +
                               std::string(c.fields) + "}]}]}"}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        auto& rb = game.find("Body")->require<swim::RigidBody>();
        rb.setVelocity(c.push);
        game.frames(60);
        Vec3 v = rb.velocity();
        EXPECT_NEAR(v.x, c.velocityAfter.x, 0.05f);
        EXPECT_NEAR(v.y, c.velocityAfter.y, 0.05f);
        EXPECT_NEAR(v.z, c.velocityAfter.z, 0.05f);
    }
}

TEST(PhysRigidBody, ScriptMovesTeleportTheBody) {
    TestGame game({{0, R"({"objects": [
        {"name": "Drifter", "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "useGravity": false}]},
        {"name": "Carried", "position": [0, 0, 10], "components": [
            {"type": "BoxCollider"}, {"type": "RigidBody", "isKinematic": true}]}
    ]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* drifter = game.find("Drifter");
    auto& rb = drifter->require<swim::RigidBody>();
    rb.setVelocity({0, 0, -2});
    game.frames(30);
    EXPECT_NEAR(drifter->transform().position().z, -1.0f, 0.01f);

    // A dynamic body put somewhere else keeps its speed from there.
    drifter->transform().setPosition({20, 0, 0});
    game.frames(30);
    Vec3 p = drifter->transform().position();
    EXPECT_NEAR(p.x, 20, 0.01f);
    EXPECT_NEAR(p.z, -1.0f, 0.01f);
    EXPECT_NEAR(rb.velocity().z, -2.0f, 0.01f);

    // A kinematic body goes where it is put, and rays see it there at once.
    swim::SceneObject* carried = game.find("Carried");
    carried->transform().setPosition({-20, 0, 0});
    swim::RayHit hit;
    ASSERT_TRUE(swim::physics::raycast({{-20, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.object, carried);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_FALSE(swim::physics::raycast({{0, 10, 10}, {0, -1, 0}}, hit));
}

TEST(PhysRigidBody, CollidersJoinAndLeaveTheBodyWithIt) {
    TestGame game({{0, withFloor(R"(
        {"name": "Crate", "position": [0, 3, 0], "components": [
            {"type": "BoxCollider"}, {"type": "BoxCollider", "center": [1, 0, 0]},
            {"type": "SphereCollider", "isTrigger": true, "radius": 2}, {"type": "RigidBody"}]},
        {"name": "Lift", "position": [8, 2, 0], "components": [{"type": "PhysicsBody"}, {"type": "BoxCollider"}]})")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* crate = game.find("Crate");
    auto& world = worldOf(game);
    // Floor, lift, the crate's two solid boxes as one body, and its trigger on its own.
    EXPECT_EQ(world.bodyCount(), 4u);
    auto& rb = crate->require<swim::RigidBody>();
    auto* trigger = crate->get<swim::SphereCollider>();
    EXPECT_NE(bodyOf(game, rb), 0u);
    EXPECT_EQ(bodyOf(game, *crate->get<swim::BoxCollider>()), bodyOf(game, rb));
    EXPECT_NE(bodyOf(game, *trigger), bodyOf(game, rb));
    EXPECT_EQ(world.kind(bodyOf(game, *trigger)), swim::engine::BodyKind::Kinematic) << "it moves with the crate";
    EXPECT_EQ(world.kind(bodyOf(game, *game.find("Lift")->get<swim::BoxCollider>())), swim::engine::BodyKind::Kinematic);

    game.frames(120);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    // The trigger followed the crate down: a ray without triggers misses it, one with them hits.
    swim::RayHit hit;
    ASSERT_TRUE(swim::physics::raycast({{-1.9f, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, trigger);
    EXPECT_NEAR(hit.point.y, crate->transform().position().y + std::sqrt(4 - 1.9f * 1.9f), 0.01f);

    // Without its rigid body the crate's colliders are scenery of their own where it lies.
    swim::engine::BodyId before = bodyOf(game, rb);
    rb.setEnabled(false);
    EXPECT_EQ(world.bodyCount(), 5u);
    EXPECT_EQ(bodyOf(game, rb), 0u);
    crate->transform().setPosition({0, 5, 0});
    game.frames(30);
    EXPECT_NEAR(crate->transform().position().y, 5.0f, 1e-5f) << "scenery does not fall";
    rb.setEnabled(true);
    EXPECT_EQ(world.bodyCount(), 4u);
    EXPECT_NE(bodyOf(game, rb), before) << "ids are never handed out twice";
    game.frames(120);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);

    // One collider leaves: the body goes on with the other.
    crate->get<swim::BoxCollider>()->setEnabled(false);
    EXPECT_EQ(world.bodyCount(), 4u);
    swim::scenes::destroy(*crate);
    game.frames(1);
    EXPECT_EQ(world.bodyCount(), 2u);
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

// ---------------------------------------------------------------------------------------------
// Character controllers

// The controller stands on the floor at the origin (capsule 2 high, centre 1 above the object);
// a wall 1 thick fills x 3..4.
std::string walledRoom(const std::string& controllerExtra = "", const std::string& more = "") {
    return withFloor(R"(
        {"name": "Wall", "position": [3.5, 2, 0], "components": [{"type": "BoxCollider", "size": [1, 4, 40]}]},
        {"name": "Player", "position": [0, 0.02, 0], "components": [
            {"type": "CharacterController", "center": [0, 1, 0])" +
                     controllerExtra + R"(},
            {"type": "PhysTestRecorder"}]})" +
                     more);
}

TEST(PhysController, StopsAtWallsAndSlidesAlongThem) {
    struct Case {
        const char* name;
        Vec3 step;  // per move; 60 moves
        Vec3 end;   // object position afterwards
        int wallHits;
    };
    const float stopX = 3 - 0.5f - 0.02f;  // wall face, less radius and skin
    const Case cases[] = {
        {"straight at the wall", {0.1f, 0, 0}, {stopX, 0.02f, 0}, 36},
        {"diagonally: slides along it", {0.1f, 0, 0.1f}, {stopX, 0.02f, 6}, 36},
        {"diagonally and down: slides and stays on the floor", {0.1f, -0.1f, -0.05f}, {stopX, 0.02f, -3}, 36},
        {"away from the wall", {-0.1f, 0, 0}, {-6, 0.02f, 0}, 0},
        {"along the floor, never touching", {0, 0, 0.1f}, {0, 0.02f, 6}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game({{0, walledRoom()}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        swim::SceneObject* player = game.find("Player");
        auto& cc = player->require<swim::CharacterController>();
        for (int i = 0; i < 60; ++i) {
            cc.move(c.step);
            if (i % 4 == 0) game.frames(1);
        }
        Vec3 p = player->transform().position();
        EXPECT_NEAR(p.x, c.end.x, 0.01f);
        EXPECT_NEAR(p.y, c.end.y, 0.01f);
        EXPECT_NEAR(p.z, c.end.z, 0.01f);
        // One hit for the wall per move that ran into it, with the wall's object and its normal.
        EXPECT_NEAR(game.countLog("Player hit Wall -1.00 0.00 0.00"), c.wallHits, 2) << game.logText();
        EXPECT_EQ(game.countLog("Player hit Wall"), game.countLog("Player hit Wall -1.00 0.00 0.00"));
        EXPECT_EQ(cc.isGrounded(), c.step.y < 0);
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

TEST(PhysController, OneHitPerColliderPerMove) {
    TestGame game({{0, walledRoom()}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto& cc = game.find("Player")->require<swim::CharacterController>();
    // One long move into the wall, slanting down into the floor: the slides meet both more than
    // once, but each is reported once.
    EXPECT_TRUE(cc.move({8, -2, 1}));
    EXPECT_EQ(game.countLog("Player hit Wall"), 1) << game.logText();
    EXPECT_EQ(game.countLog("Player hit Floor 0.00 1.00 0.00"), 1) << game.logText();
    EXPECT_TRUE(cc.isGrounded());
    // Nothing in the way: no hit, not grounded.
    game.clearLog();
    EXPECT_FALSE(cc.move({-1, 0, 0}));
    EXPECT_EQ(game.countLog("hit"), 0) << game.logText();
    EXPECT_FALSE(cc.isGrounded());
}

TEST(PhysController, ClimbsLowLedgesOnly) {
    struct Case {
        const char* name;
        float ledge;  // height of a step whose face is at x = 1
        float stepOffset;
        bool climbs;
    };
    // The capsule's round bottom reaches over the ledge's edge before its side meets the face, and
    // a little way up a low edge it rolls over it; the step offset climbs higher ones.
    const Case cases[] = {
        {"low step", 0.2f, 0.3f, true},
        {"step as high as the offset allows", 0.28f, 0.3f, true},
        {"step above the rounded part", 0.4f, 0.45f, true},
        {"too high", 0.5f, 0.3f, false},
        {"no stepping", 0.4f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ledge = R"({"name": "Ledge", "position": [3, )" + std::to_string(c.ledge / 2) +
                            R"(, 0], "components": [{"type": "BoxCollider", "size": [4, )" + std::to_string(c.ledge) +
                            R"(, 4]}]})";
        TestGame game({{0, withFloor(ledge + R"(, {"name": "Player", "position": [0, 0.02, 0], "components": [
            {"type": "CharacterController", "center": [0, 1, 0], "stepOffset": )" +
                                     std::to_string(c.stepOffset) + "}]}")}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        swim::SceneObject* player = game.find("Player");
        auto& cc = player->require<swim::CharacterController>();
        float lastX = 0;
        for (int i = 0; i < 30; ++i) {
            lastX = player->transform().position().x;
            cc.move({0.1f, -0.05f, 0});
        }
        Vec3 p = player->transform().position();
        if (c.climbs) {
            EXPECT_GT(p.x, 2.5f);
            EXPECT_NEAR(p.y, c.ledge + 0.02f, 0.01f) << "standing on top";
        } else {
            EXPECT_LT(p.x, 1.0f - 0.3f);
            EXPECT_NEAR(p.x, lastX, 1e-3f) << "held at the face, not creeping";
            EXPECT_NEAR(p.y, 0.02f, 0.01f);
        }
        EXPECT_TRUE(cc.isGrounded());
    }
}

TEST(PhysController, EntersAndLeavesTriggersOnceOnBothSides) {
    struct Case {
        const char* name;
        bool beforeSteps;  // the walker moves in the physics-step hook instead of the frame hook
    };
    for (const Case& c : {Case{"moved between steps", false}, Case{"moved before each step", true}}) {
        SCOPED_TRACE(c.name);
        std::string walker = R"(, {"type": "PhysTestWalker", "step": [0.05, 0, 0], "beforeSteps": )" +
                             std::string(c.beforeSteps ? "true" : "false") + "}";
        TestGame game({{0, withFloor(R"(
            {"name": "Pool", "tag": "pool", "position": [4, 1, 0], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "PhysTestRecorder"}]},
            {"name": "Player", "position": [0, 0.02, 0], "components": [
                {"type": "CharacterController", "center": [0, 1, 0]}, {"type": "PhysTestRecorder"})" +
                                     walker + "]}")}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        swim::SceneObject* player = game.find("Player");
        game.frames(30);  // x = 1.5: the capsule is 0.5 short of the pool
        EXPECT_EQ(game.countLog("entered"), 0) << game.logText();
        game.frames(60);  // x = 4.5: well inside
        EXPECT_EQ(game.countLog("Pool entered Player"), 1) << game.logText();
        EXPECT_EQ(game.countLog("Player entered Pool"), 1) << game.logText();
        EXPECT_EQ(game.countLog("hit Pool"), 0) << "triggers do not stop it";
        EXPECT_NEAR(player->transform().position().x, 4.5f, 0.06f);
        game.frames(60);  // x = 7.5: out the far side
        EXPECT_EQ(game.countLog("Pool left Player"), 1) << game.logText();
        EXPECT_EQ(game.countLog("Player left Pool"), 1) << game.logText();
        EXPECT_EQ(game.countLog("entered"), 2) << game.logText();
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

TEST(PhysController, HeightChangesRebuildTheCapsule) {
    struct Case {
        float from, to;
    };
    const Case cases[] = {{1.35f, 2.27f}, {2.27f, 1.35f}, {2.0f, 1.35f}, {1.35f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // Floating, so the capsule grows both ways around its centre (y = 5).
        TestGame game({{0, R"({"objects": [{"name": "Player", "position": [0, 4, 0], "components": [
            {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": )" +
                               std::to_string(c.from) + "}]}]}"}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        swim::SceneObject* player = game.find("Player");
        auto& cc = player->require<swim::CharacterController>();
        auto topFromAbove = [&]() -> float {
            swim::RayHit hit;
            if (!swim::physics::raycast({{0, 20, 0}, {0, -1, 0}}, hit)) return kNaN;
            EXPECT_EQ(hit.object, player) << "rays hit the controller";
            EXPECT_EQ(hit.collider, nullptr);
            return 20 - hit.distance;
        };
        auto bottomFromBelow = [&]() -> float {
            swim::RayHit hit;
            if (!swim::physics::raycast({{0, -20, 0}, {0, 1, 0}}, hit)) return kNaN;
            return hit.distance - 20;
        };
        EXPECT_NEAR(topFromAbove(), 5 + c.from / 2, 1e-3f);

        // A script changes the height; the next physics step uses it.
        cc.height = c.to;
        game.frames(1);
        EXPECT_NEAR(topFromAbove(), 5 + c.to / 2, 1e-3f);
        EXPECT_NEAR(bottomFromBelow(), 5 - c.to / 2, 1e-3f);

        // And so does the next move, between steps.
        cc.height = c.from;
        cc.move({0, 0, 0});
        EXPECT_NEAR(topFromAbove(), 5 + c.from / 2, 1e-3f);
    }
}

TEST(PhysController, TallerCapsuleStandsOnTheFloor) {
    TestGame game({{0, withFloor(R"({"name": "Player", "position": [0, 0.02, 0], "components": [
        {"type": "CharacterController", "center": [0, 0.675, 0], "height": 1.35}]})")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* player = game.find("Player");
    auto& cc = player->require<swim::CharacterController>();
    cc.height = 2.27f;  // now reaching 0.44 into the floor
    cc.move({0, -0.1f, 0});
    EXPECT_TRUE(cc.isGrounded());
    // Pushed up out of the floor: its bottom rests on it again.
    float bottom = player->transform().position().y + 0.675f - 2.27f / 2;
    EXPECT_NEAR(bottom, 0.02f, 0.01f);
    swim::RayHit hit;
    ASSERT_TRUE(swim::physics::raycast({{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_NEAR(10 - hit.distance, bottom + 2.27f, 1e-3f);
}

TEST(PhysController, DisabledControllersAndBrokenValues) {
    TestGame game({{0, walledRoom()}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* player = game.find("Player");
    auto& cc = player->require<swim::CharacterController>();
    auto& world = worldOf(game);
    EXPECT_EQ(world.bodyCount(), 3u);

    // Disabled: out of the world; moves do nothing.
    cc.setEnabled(false);
    EXPECT_EQ(world.bodyCount(), 2u);
    EXPECT_EQ(bodyOf(game, cc), 0u);
    EXPECT_FALSE(cc.move({1, 0, 0}));
    EXPECT_NEAR(player->transform().position().x, 0, 1e-6f);
    swim::RayHit hit;
    ASSERT_TRUE(swim::physics::raycast({{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.object, game.find("Floor"));
    cc.setEnabled(true);
    EXPECT_EQ(world.bodyCount(), 3u);

    // Broken sizes and moves leave it somewhere finite, still blocked by the wall.
    const float sizes[][2] = {{kNaN, 2}, {0.5f, kNaN}, {0, 0}, {-1, -5}, {kInf, 1}, {0.5f, 2}};
    const Vec3 moves[] = {{kNaN, 0, 0}, {kInf, 0, 0}, {1e30f, -1e30f, 0}, {0.1f, 0, 0}};
    for (auto& size : sizes) {
        cc.radius = size[0];
        cc.height = size[1];
        for (Vec3 m : moves) {
            cc.move(m);
            ASSERT_TRUE(finite(player->transform().position()));
        }
        game.frames(1);
    }
    EXPECT_LT(player->transform().position().x, 3.0f) << "never through the wall";
    cc.skinWidth = kNaN;
    cc.slopeLimit = kInf;
    cc.stepOffset = -3;
    cc.center = {kNaN, 0, 0};
    cc.move({0.1f, -0.1f, 0});
    game.frames(2);

    // Destroyed with its object; a scene load after that starts clean.
    swim::scenes::destroy(*player);
    game.frames(1);
    EXPECT_EQ(world.bodyCount(), 2u);
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

TEST(PhysRigidBody, BrokenValuesDoNotBreakTheWorld) {
    TestGame game({{0, withFloor(R"({"name": "Body", "position": [0, 2, 0], "components": [
        {"type": "BoxCollider", "size": [0, 0, 0]}, {"type": "RigidBody", "mass": 0, "drag": -4}]})")},
                   {1, withFloor("")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* body = game.find("Body");
    auto& rb = body->require<swim::RigidBody>();
    rb.addForce({kNaN, 0, 0});
    rb.setVelocity({kInf, 0, 0});
    rb.mass = kNaN;
    rb.drag = kInf;
    rb.angularDrag = kNaN;
    rb.centerOfMass = {kInf, 0, 0};
    game.frames(10);
    EXPECT_TRUE(finite(body->transform().position()));
    rb.mass = -1;
    rb.centerOfMass = {};
    rb.addForce({0, 1e30f, 0});
    game.frames(10);
    EXPECT_TRUE(finite(body->transform().position()));
    EXPECT_TRUE(finite(rb.velocity()));

    // The scene goes; its bodies with it.
    swim::scenes::load(1);
    game.frames(2);
    EXPECT_EQ(worldOf(game).bodyCount(), 1u);
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

// A script that moves a body's object to NaN or infinity (a broken division, say) is stopped
// there: the object goes back to where its body is, one error line names the component, and the
// NaN never reaches the body, its neighbours or the state dump.
TEST(PhysRigidBody, AnObjectMovedToNoNumberGoesBackToItsBodyWithOneError) {
    TestGame game({{0, withFloor(R"({"name": "Body", "position": [0, 2, 0], "components": [
        {"type": "BoxCollider"}, {"type": "RigidBody", "isKinematic": true}]},
      {"name": "Post", "position": [3, 1, 0], "components": [{"type": "BoxCollider"}]})")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);
    swim::SceneObject* body = game.find("Body");
    swim::SceneObject* post = game.find("Post");
    for (int i = 0; i < 30; ++i) {
        body->transform().setPosition({kNaN, 2, 0});
        post->transform().setPosition({3, kInf, 0});
        game.frames(1);
        ASSERT_TRUE(finite(body->transform().position())) << i;
        ASSERT_TRUE(finite(post->transform().position())) << i;
    }
    EXPECT_NEAR(swim::distance(body->transform().position(), {0, 2, 0}), 0, 1e-4f);
    EXPECT_NEAR(swim::distance(post->transform().position(), {3, 1, 0}), 0, 1e-4f);
    EXPECT_EQ(game.countLog("[error] RigidBody on \"Body\": its object was moved to a position or rotation that is no number"), 1)
        << game.logText();
    EXPECT_EQ(game.countLog("[error] BoxCollider on \"Post\": its object was moved"), 1) << game.logText();
    EXPECT_EQ(game.errorTimes("RigidBody on \"Body\": its object was moved"), 30);

    // A sound move afterwards is taken as ever.
    body->transform().setPosition({1, 2, 0});
    game.frames(1);
    swim::RayHit hit;
    ASSERT_TRUE(swim::physics::raycast({{1, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.object, body);
}

}  // namespace
