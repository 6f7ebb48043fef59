// Cameras: screen points and rays agree with each other and with the physics world.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::Vec2;
using swim::Vec3;
using swim::test_support::TestGame;

class CoreTestPressProbe : public swim::Component {
public:
    static void describe(swim::ClassBuilder<CoreTestPressProbe>&) {}
    void pressed() override { swim::log("pressed " + object().name()); }
};
SWIM_COMPONENT(CoreTestPressProbe);

struct CameraSetup {
    const char* name;
    std::string camera;  // the Camera component's fields
    Vec3 position, rotation;
    int screenWidth = 800, screenHeight = 480;
};

const CameraSetup kSetups[] = {
    {"perspective at the origin", R"("fieldOfView": 60)", {0, 0, 0}, {0, 0, 0}},
    {"perspective moved and turned", R"("fieldOfView": 45, "nearClip": 0.1)", {3, 2, -10}, {15, -30, 5}},
    {"perspective, portrait screen", R"("fieldOfView": 70, "nearClip": 1)", {-1, 4, 2}, {40, 170, 0}, 480, 800},
    {"orthographic", R"("orthographic": true, "orthoHalfHeight": 5)", {0, 0, -5}, {0, 0, 0}},
    {"orthographic turned", R"("orthographic": true, "orthoHalfHeight": 12, "nearClip": 0.5)", {5, 8, -3},
     {30, 45, 10}},
    {"perspective keeping a 5:3 width on 4:3", R"("fieldOfView": 60, "minAspect": 1.6667)", {1, 2, 3}, {10, 20, 0},
     1024, 768},
    {"orthographic keeping a 5:3 width on 4:3", R"("orthographic": true, "orthoHalfHeight": 5, "minAspect": 1.6667)",
     {0, 0, -5}, {0, 0, 0}, 1024, 768},
};

std::string vec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A camera tagged MainCamera and a box, which the tests place in front of it.
std::string cameraScene(const CameraSetup& s) {
    return R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": )" +
           vec(s.position) + R"(, "rotation": )" + vec(s.rotation) + R"(,
         "components": [{"type": "Camera", )" +
           s.camera + R"(}]},
        {"name": "Box", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "CoreTestPressProbe"}]}
    ]})";
}

std::unique_ptr<TestGame> startCameraGame(const CameraSetup& s) {
    TestGame::Options options;
    options.screenWidth = s.screenWidth;
    options.screenHeight = s.screenHeight;
    auto game = std::make_unique<TestGame>(std::map<int, swim::test_support::FileText>{{0, cameraScene(s)}}, options);
    EXPECT_TRUE(game->load(0)) << game->logText();
    return game;
}

TEST(CoreCamera, ScreenPointsAndRaysRoundTrip) {
    for (const CameraSetup& s : kSetups) {
        SCOPED_TRACE(s.name);
        auto game = startCameraGame(s);
        swim::Camera* cam = swim::Camera::main();
        ASSERT_NE(cam, nullptr);
        const float w = static_cast<float>(s.screenWidth), h = static_cast<float>(s.screenHeight);
        const Vec2 points[] = {{0, 0}, {w, h}, {w * 0.5f, h * 0.5f}, {w, 0}, {123, 77}, {w * 0.9f, h * 0.2f}};
        for (Vec2 p : points) {
            SCOPED_TRACE("screen point " + std::to_string(p.x) + ", " + std::to_string(p.y));
            // screen -> world -> screen, at several distances in front
            for (float depth : {1.0f, 7.5f, 300.0f}) {
                Vec3 world = cam->screenToWorldPoint({p.x, p.y, depth});
                Vec3 back = cam->screenPointOf(world);
                EXPECT_NEAR(back.x, p.x, 0.02f);
                EXPECT_NEAR(back.y, p.y, 0.02f);
                EXPECT_NEAR(back.z, depth, depth * 1e-4f);
            }
            // Every point along the ray lands on the same screen point, in front of the camera.
            swim::Ray ray = cam->rayThroughScreenPoint(p);
            EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-4f);
            EXPECT_GT(swim::dot(ray.direction, cam->transform().forward()), 0.0f);
            for (float t : {0.0f, 2.0f, 50.0f}) {
                Vec3 s3 = cam->screenPointOf(ray.origin + ray.direction * t);
                EXPECT_NEAR(s3.x, p.x, 0.02f) << "t = " << t;
                EXPECT_NEAR(s3.y, p.y, 0.02f) << "t = " << t;
                EXPECT_GT(s3.z, 0.0f);
            }
            // The ray starts on the near plane.
            Vec3 o = cam->screenPointOf(ray.origin);
            EXPECT_NEAR(o.z, cam->nearClip, 1e-3f);
        }
    }
}

// A camera with a least shape keeps the width of its view on narrower screens (it grows taller)
// and its height on wider ones; its drawing matrix agrees with its screen points.
TEST(CoreCamera, AViewWithALeastShapeKeepsItsWidthOnNarrowerScreens) {
    struct Case {
        const char* name;
        std::string camera;
        int w, h;
        float halfWidth, halfHeight;  // of the view, 10 units ahead
    };
    const float t = std::tan(30.0f * swim::kDeg2Rad) * 10;  // half height at 60 degrees
    const Case cases[] = {
        {"perspective, its own shape", R"("fieldOfView": 60, "minAspect": 1.6667)", 800, 480, t * 800 / 480, t},
        {"perspective, 4:3", R"("fieldOfView": 60, "minAspect": 1.6667)", 1024, 768, t * 1.6667f, t * 1.6667f * 0.75f},
        {"perspective, 16:10", R"("fieldOfView": 60, "minAspect": 1.6667)", 1280, 800, t * 1.6667f, t * 1.6667f / 1.6f},
        {"perspective, 21:9", R"("fieldOfView": 60, "minAspect": 1.6667)", 2520, 1080, t * 2520 / 1080, t},
        {"perspective without a least shape, 4:3", R"("fieldOfView": 60)", 1024, 768, t * 1024 / 768, t},
        {"orthographic, 4:3", R"("orthographic": true, "orthoHalfHeight": 5, "minAspect": 1.6667)", 1024, 768,
         5 * 1.6667f, 5 * 1.6667f * 0.75f},
        {"orthographic, 16:9", R"("orthographic": true, "orthoHalfHeight": 5, "minAspect": 1.6667)", 1920, 1080,
         5 * 1920.0f / 1080, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = startCameraGame({c.name, c.camera, {0, 0, 0}, {0, 0, 0}, c.w, c.h});
        swim::Camera* cam = swim::Camera::main();
        ASSERT_NE(cam, nullptr);
        Vec3 corner = cam->screenToWorldPoint({float(c.w), float(c.h), 10});
        EXPECT_NEAR(corner.x, c.halfWidth, 2e-3f * c.halfWidth);
        EXPECT_NEAR(corner.y, c.halfHeight, 2e-3f * c.halfHeight);
        // The matrix the renderer draws with puts that corner at the corner of the picture.
        swim::Mat4 m = cam->projectionMatrix() * cam->viewMatrix();
        float clip[4];
        for (int row = 0; row < 4; ++row)
            clip[row] = m.at(row, 0) * corner.x + m.at(row, 1) * corner.y + m.at(row, 2) * corner.z + m.at(row, 3);
        EXPECT_NEAR(clip[0] / clip[3], 1.0f, 1e-3f);
        EXPECT_NEAR(clip[1] / clip[3], 1.0f, 1e-3f);
    }
}

TEST(CoreCamera, ARayThroughTheScreenPointOfABoxHitsThatBox) {
    for (const CameraSetup& s : kSetups) {
        SCOPED_TRACE(s.name);
        auto game = startCameraGame(s);
        swim::Camera* cam = swim::Camera::main();
        ASSERT_NE(cam, nullptr);
        swim::SceneObject* box = game->find("Box");
        // Put the box 12 units in front of the camera, off the centre of the view.
        Vec3 centre = cam->screenToWorldPoint({s.screenWidth * 0.3f, s.screenHeight * 0.65f, 12});
        box->transform().setPosition(centre);

        Vec3 sp = cam->screenPointOf(centre);
        ASSERT_GT(sp.z, 0.0f);
        swim::RayHit hit;
        swim::Ray ray = cam->rayThroughScreenPoint({sp.x, sp.y});
        ASSERT_TRUE(swim::physics::raycast(ray, hit)) << "the ray missed";
        EXPECT_EQ(hit.object, box);
        EXPECT_LT(swim::distance(ray.origin + ray.direction * hit.distance, hit.point), 1e-3f);
        EXPECT_LT(swim::distance(hit.point, centre), 0.9f) << "the hit is on the box's surface";

        // A point far from the box on screen misses it.
        swim::RayHit miss;
        EXPECT_FALSE(swim::physics::raycast(cam->rayThroughScreenPoint({s.screenWidth * 0.8f, s.screenHeight * 0.2f}), miss));

        // Tapping there presses the box.
        game->frames(1);
        game->tapAt({sp.x, sp.y});
        EXPECT_EQ(game->countLog("pressed Box"), 1) << game->logText();
        game->tapAt({s.screenWidth * 0.8f, s.screenHeight * 0.2f});
        EXPECT_EQ(game->countLog("pressed Box"), 1);
    }
}

}  // namespace
