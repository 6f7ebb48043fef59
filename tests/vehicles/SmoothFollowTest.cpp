// The follow camera: trailing its target with damping, and the five one-shot retarget requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/SceneObject.hpp"
#include "support/TestGame.hpp"
#include "vehicles/SmoothFollow.hpp"

namespace {

using swim::Vec3;
using swim::test_support::TestGame;

// Damping of 1000 a second is clamped to an immediate move, so the camera sits where the rules put it.
std::string followScene(const std::string& camExtra = R"("rotationDamping": 1000, "heightDamping": 1000)",
                        const std::string& camPlacement = R"("position": [0, 0, -20])") {
    // Both parameters are pasted into the JSON as they are, so each must be a list of keys without
    // a trailing comma. The targets stand at different points, so a camera that follows the wrong
    // one misses the expected position.
    return R"({"objects": [
      {"name": "Cam", )" + camPlacement + R"(, "components": [{"type": "Camera"}, {"type": "SmoothFollow",
        "target": "T0", "target2": "T2", "target3": "T3", "target4": "T4", "tankview1": "V1", "tankview2": "V2", )" +
           camExtra + R"(}]},
      {"name": "T0", "position": [0, 0, 0]},
      {"name": "T2", "position": [10, 1, 0], "rotation": [0, 90, 0]},
      {"name": "T3", "position": [0, 2, 10], "rotation": [0, 180, 0]},
      {"name": "T4", "position": [5, 0, 5]},
      {"name": "V1", "position": [-10, 3, 0], "rotation": [0, 270, 0]},
      {"name": "V2", "position": [0, 4, -10]}
    ]})";
}

// Turns a row's number into the static request flag itself, so a table can lower and read flags by
// number. A false flag is a pending request and a true one is armed. n must lie between 1 and 5,
// because the index is not checked.
bool* flag(int n) {
    bool* flags[] = {&SmoothFollow::changecam1, &SmoothFollow::changecam2, &SmoothFollow::changecam3,
                     &SmoothFollow::changecam4, &SmoothFollow::changecam5};
    return flags[n - 1];
}

void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Where an undamped camera stands: `distance` behind the target's heading, `height` above it.
Vec3 behind(const swim::SceneObject& target, float distance, float height) {
    const auto& t = target.transform();
    // Despite its name, back is the target's forward direction from yaw alone, and subtracting it
    // puts the point behind. For T2 at (10, 1, 0) with yaw 90, distance 2.14 and height 0.44 give
    // (7.86, 1.44, 0).
    Vec3 back = swim::Quat::axisAngle({0, 1, 0}, t.angles().y) * Vec3{0, 0, 1};
    Vec3 p = t.position() - back * distance;
    p.y = t.position().y + height;
    return p;
}

struct FollowGame {
    TestGame game;
    SmoothFollow* cam = nullptr;
    // The scene is loaded on construction, so a test that must act before loading builds a
    // TestGame itself. EXPECT is used because ASSERT returns from the function, which a
    // constructor does not allow.
    explicit FollowGame(std::string scene = followScene()) : game({{0, std::move(scene)}}) {
        EXPECT_TRUE(game.load(0)) << game.logText();
        cam = game.find("Cam")->get<SmoothFollow>();
    }
    swim::SceneObject& obj(const char* name) { return *game.find(name); }
    Vec3 camPos() { return game.find("Cam")->transform().position(); }
};

TEST(VehiclesFollowCamera, EachRetargetRequestAppliesItsPresetWithinOneUpdateAndRearms) {
    struct Row {
        int flag;
        const char* target;
        float distance, height;
    };
    const Row rows[] = {
        {1, "T2", 2.14f, 0.44f}, {2, "T3", 1.8f, 1.0f}, {3, "T2", 1.8f, 1.0f}, {4, "V1", 4.05f, 1.87f}, {5, "V2", 4.05f, 1.87f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("changecam" + std::to_string(r.flag));
        // A fresh game for each row brings back T0, 10 and 5. Otherwise rows 2 and 3, or 4 and 5,
        // which share distance and height, could pass on values left by the row before.
        FollowGame g;
        ASSERT_NE(g.cam, nullptr);
        // The request must come after the camera has started, because starting arms all flags and
        // would drop it.
        g.game.frames(2);
        EXPECT_EQ(g.cam->target.get(), &g.obj("T0"));
        expectNear(g.camPos(), behind(g.obj("T0"), 10, 5), "default distance 10 and height 5");

        *flag(r.flag) = false;
        g.game.frames(1);
        EXPECT_EQ(g.cam->target.get(), &g.obj(r.target));
        EXPECT_FLOAT_EQ(g.cam->distance, r.distance);
        EXPECT_FLOAT_EQ(g.cam->height, r.height);
        for (int n = 1; n <= 5; ++n) EXPECT_TRUE(*flag(n)) << "changecam" << n << " is armed again";
        expectNear(g.camPos(), behind(g.obj(r.target), r.distance, r.height), "at the preset view");
        // Position alone does not prove the aim. For the first row this vector is (2.14, -0.44,
        // 0), so the camera has to look slightly down at its target.
        Vec3 toTarget = g.obj(r.target).transform().position() - g.camPos();
        expectNear(g.game.find("Cam")->transform().forward(), toTarget.normalized(), "looking at the target");

        // Elsewhere and asked again later: the same preset again.
        g.cam->changetar3();
        // 7 belongs to no preset, so finding the preset distance again below proves that a
        // repeated request writes it anew.
        g.cam->distance = 7;
        g.game.frames(3);
        EXPECT_EQ(g.cam->target.get(), &g.obj("T4"));
        *flag(r.flag) = false;
        g.game.frames(1);
        EXPECT_EQ(g.cam->target.get(), &g.obj(r.target));
        EXPECT_FLOAT_EQ(g.cam->distance, r.distance);
    }
}

TEST(VehiclesFollowCamera, RequestsOfOneFrameAreTakenInFlagOrderSoTheLaterRowWins) {
    FollowGame g;
    g.game.frames(1);
    // The flags are lowered in the opposite order to the one expected, so the result cannot come
    // from the order of assignment. Request 1 sets T2 with 2.14 and 0.44, then request 4 replaces
    // them with V1, 4.05 and 1.87. Both are used up in the same update.
    SmoothFollow::changecam4 = false;
    SmoothFollow::changecam1 = false;
    g.game.frames(1);
    EXPECT_EQ(g.cam->target.get(), &g.obj("V1"));
    EXPECT_FLOAT_EQ(g.cam->distance, 4.05f);
    EXPECT_FLOAT_EQ(g.cam->height, 1.87f);
    EXPECT_TRUE(SmoothFollow::changecam1);
    EXPECT_TRUE(SmoothFollow::changecam4);
}

TEST(VehiclesFollowCamera, StartingCameraArmsAllFlagsSoOldRequestsAreDropped) {
    // The flags are static and outlive a scene, so they are lowered before load. If they were
    // obeyed, the target would become T3 or V2 instead of T0.
    TestGame game({{0, followScene()}});
    SmoothFollow::changecam2 = false;  // left over from an earlier scene
    SmoothFollow::changecam5 = false;
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    EXPECT_EQ(game.find("Cam")->get<SmoothFollow>()->target.get(), game.find("T0"));
    EXPECT_TRUE(SmoothFollow::changecam2);
    EXPECT_TRUE(SmoothFollow::changecam5);
}

TEST(VehiclesFollowCamera, TargetChangeOperations) {
    FollowGame g;
    // These operations change the target and leave distance and height at 10 and 5, unlike the
    // flag requests, which bring their own.
    struct Row {
        void (SmoothFollow::*op)();
        const char* target;
    };
    const Row rows[] = {{&SmoothFollow::changetar, "T2"}, {&SmoothFollow::changetar2, "T3"}, {&SmoothFollow::changetar3, "T4"}};
    for (const Row& r : rows) {
        (g.cam->*r.op)();
        g.game.frames(1);
        EXPECT_EQ(g.cam->target.get(), &g.obj(r.target));
        expectNear(g.camPos(), behind(g.obj(r.target), 10, 5), r.target);
    }
}

TEST(VehiclesFollowCamera, DampingTurnsTheShortWayAndClimbsByAFractionOfTheFrame) {
    // The camera faces 350 degrees, the target 10: the short way is 20 degrees through north.
    FollowGame g(followScene(R"("rotationDamping": 3, "heightDamping": 2)",
                             R"("position": [0, 0, -10], "rotation": [0, 350, 0])"));
    g.obj("T0").transform().setEulerAngles({0, 10, 0});
    g.game.frames(1);
    // With frames of 1/60 second the fraction is 3/60 = 0.05, so the yaw goes from 350 to 351. The
    // long way round would give 350 - 340 * 0.05 = 333. The height climbs from 0 by 5 * 2/60,
    // about 0.167.
    float f = 3.0f / 60.0f;
    float yaw = 350.0f + 20.0f * f;
    EXPECT_NEAR(g.game.find("Cam")->transform().angles().y, yaw, 1e-2f);
    EXPECT_NEAR(g.camPos().y, 5.0f * (2.0f / 60.0f), 1e-4f);
    // Distance is not damped: the camera stands the full 10 behind along the damped yaw, here at
    // about x 1.56 and z -9.88.
    Vec3 back = swim::Quat::axisAngle({0, 1, 0}, yaw) * Vec3{0, 0, 1};
    EXPECT_NEAR(g.camPos().x, -back.x * 10, 1e-3f);
    EXPECT_NEAR(g.camPos().z, -back.z * 10, 1e-3f);
}

TEST(VehiclesFollowCamera, WithoutRotationDampingTheCameraKeepsItsYawAndFollowsPosition) {
    FollowGame g(followScene(R"("rotationDamping": 0, "heightDamping": 1000)",
                             R"("position": [0, 0, -10], "rotation": [0, 45, 0])"));
    // The target faces 90 while the camera starts at 45, so any turning towards the target would
    // show in both position and yaw.
    g.obj("T0").transform().setEulerAngles({0, 90, 0});
    for (int i = 0; i < 3; ++i) {
        g.obj("T0").transform().setPosition({i * 2.0f, 0, 0});
        g.game.frames(20);
        // Sine and cosine of 45 degrees are both about 0.707. On the last pass the target is at x
        // 4, so the camera belongs at about (-3.07, 5, -7.07).
        float s = std::sqrt(0.5f);
        expectNear(g.camPos(), Vec3{i * 2.0f - s * 10, 5, -s * 10}, "on the 45 degree line behind the target");
        EXPECT_NEAR(g.game.find("Cam")->transform().angles().y, 45.0f, 1e-2f);
    }
}

TEST(VehiclesFollowCamera, NothingHappensWithoutATargetAndAMissingPresetEndsOneUpdate) {
    FollowGame g;
    g.cam->target = {};
    Vec3 before = g.camPos();
    g.game.frames(5);
    EXPECT_EQ(g.camPos(), before);
    EXPECT_FALSE(g.game.logContains("[error]"));

    g.cam->target = g.obj("T0").ref();
    g.cam->target2 = {};
    SmoothFollow::changecam1 = false;
    g.game.frames(5);
    // The request puts the empty target2 into target and that update ends with an error. The
    // remaining four updates find no target and do nothing, as in the first half, so the error is
    // logged once. The flag is armed again despite the failure.
    EXPECT_EQ(g.game.countLog("[error] SmoothFollow on \"Cam\", after frame"), 1) << g.game.logText();
    EXPECT_TRUE(g.cam->target.empty());
    EXPECT_TRUE(SmoothFollow::changecam1);
}

}  // namespace
