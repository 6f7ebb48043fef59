// The vehicle camera package's per-vehicle settings: the follow camera trails its target at the
// distance and height of the enabled settings of the target's vehicle (on the target or the
// nearest object above it that has some), else at its own.
#include <gtest/gtest.h>

#include <string>

#include "platform/SceneObject.hpp"
#include "platform/packages/VehicleCamera.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::Vec3;
using swim::test_support::TestGame;

std::string settings(float distance, float height, bool enabled) {
    return R"({"type": "VehicleCameraSettings", "distance": )" + std::to_string(distance) + R"(, "height": )" +
           std::to_string(height) + R"(, "damping": 1000, "enabled": )" + (enabled ? "true" : "false") + "}";
}

TEST(PackagesVehicleCamera, TheFollowCameraTrailsAtTheSettingsOfTheVehicleItFollows) {
    struct Row {
        const char* what;
        std::string onRig, onBody;  // components of the rig and of the body it carries (the target)
        float distance, height;     // where the camera settles behind and above the body
    };
    const Row rows[] = {
        {"no settings: the camera's own", "", "", 10, 4},
        {"the target's own settings", "", settings(6, 2, true), 6, 2},
        {"switched off: the camera's own", "", settings(6, 2, false), 10, 4},
        {"the rig's settings serve the body it carries", settings(12, 5, true), "", 12, 5},
        {"the nearest settings count", settings(12, 5, true), settings(6, 2, true), 6, 2},
        {"the nearest switched off: the camera's own", settings(12, 5, true), settings(6, 2, false), 10, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string scene = R"({"objects": [
          {"name": "Cam", "components": [{"type": "Camera"},
            {"type": "FollowCamera", "target": "Rig/Body", "distance": 10, "height": 4, "damping": 1000}]},
          {"name": "Rig", "position": [5, 0, 5], "components": [)" + r.onRig + R"(],
           "children": [{"name": "Body", "position": [0, 1, 0], "rotation": [0, 90, 0], "components": [)" +
                            r.onBody + "]}]}]}";
        TestGame game({{0, scene}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        game.frames(3);
        // The body faces +x, so the camera sits `distance` towards -x of it and `height` above.
        Vec3 cam = game.find("Cam")->transform().position();
        EXPECT_NEAR(cam.x, 5 - r.distance, 1e-3f);
        EXPECT_NEAR(cam.y, 1 + r.height, 1e-3f);
        EXPECT_NEAR(cam.z, 5, 1e-3f);
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

// The settings' damping replaces the camera's: slow settings leave the camera behind where the
// camera's own would have caught up.
TEST(PackagesVehicleCamera, TheSettingsDampingIsTheOneUsed) {
    for (bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow settings" : "no settings");
        std::string scene = R"({"objects": [
          {"name": "Cam", "components": [{"type": "Camera"},
            {"type": "FollowCamera", "target": "Body", "distance": 10, "height": 4, "damping": 1000}]},
          {"name": "Body", "components": [)" +
                            std::string(slow ? R"({"type": "VehicleCameraSettings", "distance": 10, "height": 4, "damping": 0.5})" : "") +
                            "]}]}";
        TestGame game({{0, scene}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        game.frames(2);
        float gap = (game.find("Cam")->transform().position() - Vec3{0, 4, -10}).length();
        if (slow) {
            EXPECT_GT(gap, 5.0f);
        } else {
            EXPECT_LT(gap, 1e-3f);
        }
    }
}

}  // namespace
