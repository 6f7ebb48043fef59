// The HUD's layout by screen shape: each item keeps its distance from its edge (or the middle) in
// units of the 800 x 480 layout, scaled as canvases scale; a resized screen moves it again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "shell/ScreenEdgeLayout.hpp"
#include "support/TestGame.hpp"

using swim::Vec2;
using swim::Vec3;
using swim::test_support::TestGame;

TEST(ScreenEdgeLayout, ItemsKeepTheirDistanceFromTheirEdges) {
    struct Case {
        const char* what;
        Vec2 design, anchor;
        float w, h;
        Vec2 want;
    } cases[] = {
        {"the layout's own screen changes nothing", {741, 431}, {-1, -1}, 800, 480, {741, 431}},
        {"a twice-as-big screen of that shape doubles everything", {34, 404}, {-1, -1}, 1600, 960, {68, 808}},
        {"top right on 21:9: 59 and 49 from the corner, times 1.5", {741, 431}, {-1, -1}, 1680, 720, {1591.5f, 646.5f}},
        {"top left on 21:9", {34, 404}, {-1, -1}, 1680, 720, {51, 606}},
        {"bottom middle on 21:9 keeps to the middle", {400, 49}, {-1, -1}, 1680, 720, {840, 73.5f}},
        {"the middle third of the height keeps to the middle", {80, 285}, {-1, -1}, 1024, 768, {102.4f, 441.6f}},
        {"top right on 4:3: the screen's extra height lies below", {741, 431}, {-1, -1}, 1024, 768, {948.48f, 705.28f}},
        {"a given anchor wins over the thirds", {512, 431}, {1, 1}, 1680, 720, {1248, 646.5f}},
        {"a given anchor along one axis only", {512, 100}, {1, -1}, 1680, 720, {1248, 150}},
    };
    for (const Case& c : cases) {
        Vec2 p = ScreenEdgeLayout::placed(c.design, c.anchor, c.w, c.h);
        EXPECT_NEAR(p.x, c.want.x, 0.01f) << c.what;
        EXPECT_NEAR(p.y, c.want.y, 0.01f) << c.what;
    }
}

namespace {

// A HUD rig as the levels have it: a camera far above the world keeping the 5:3 width, and a
// group at its own place holding two buttons (top right, bottom left) 10 in front of it.
const char* kRig = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "HUD", "position": [0, 500, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "farClip": 40, "depth": 5, "clearDepthOnly": true,
                   "minAspect": 1.6667}]},
  {"name": "controllers", "position": [0, 500, 0],
   "components": [{"type": "ScreenEdgeLayout", "camera": "HUD"}],
   "children": [
     {"name": "Group", "children": [
       {"name": "pause", "position": [8.2, 4.6, 10], "components": [{"type": "BoxCollider"}]},
       {"name": "icon", "position": [-6.6, -3.2, 10], "components": [{"type": "BoxCollider"}]}]}]}
]})";

Vec2 seen(TestGame& g, const char* path) {
    Vec3 s = g.find("HUD")->require<swim::Camera>().screenPointOf(g.find(path)->transform().position());
    return {s.x, s.y};
}

// Where an item designed at world (x, y) 10 in front of the HUD camera sits on the 800 x 480 layout.
Vec2 design(float x, float y) {
    const float unit = 240.0f / (10.0f * std::tan(30.0f * swim::kDeg2Rad));
    return {400 + x * unit, 240 + y * unit};
}

}  // namespace

TEST(ScreenEdgeLayout, PlacesTheRigsButtonsForTheScreenAndAgainWhenItIsResized) {
    TestGame::Options o;
    o.screenWidth = 1680;
    o.screenHeight = 720;
    TestGame g({{0, kRig}}, o);
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    for (auto [w, h] : {std::pair{1680, 720}, std::pair{1024, 768}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        if (w != 1680) {
            g.rt().setScreen(w, h);
            g.frames(1);
        }
        Vec2 pause = seen(g, "controllers/Group/pause"), icon = seen(g, "controllers/Group/icon");
        Vec2 wantPause = ScreenEdgeLayout::placed(design(8.2f, 4.6f), {-1, -1}, float(w), float(h));
        Vec2 wantIcon = ScreenEdgeLayout::placed(design(-6.6f, -3.2f), {-1, -1}, float(w), float(h));
        EXPECT_NEAR(pause.x, wantPause.x, 0.5f);
        EXPECT_NEAR(pause.y, wantPause.y, 0.5f);
        EXPECT_NEAR(icon.x, wantIcon.x, 0.5f);
        EXPECT_NEAR(icon.y, wantIcon.y, 0.5f);
        // Still 10 in front of the camera.
        EXPECT_NEAR(g.find("controllers/Group/pause")->transform().position().z, 10, 1e-3);
    }
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}
