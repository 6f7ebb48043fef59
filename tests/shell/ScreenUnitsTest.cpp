// Screen units, the aspect fit and the pointer hit test of 3D buttons.
#include <gtest/gtest.h>

#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "shell/ButtonHitTest.hpp"
#include "shell/ScreenUnits.hpp"
#include "support/TestGame.hpp"

using swim::test_support::TestGame;

namespace {

// Exercises screen scaling, the aspect fit and the pointer hit test against small scenes written
// inline as JSON. A test hands its scene to a TestGame as scene 0, with the screen size in Options
// where it matters, and loads it before asking anything. The ScreenUnits and ButtonHitTest calls
// are static and take no game, so their answers depend on the game that is live at that moment.
// Tests that read fitted transforms or pointer hits also step a frame first. This shared scene
// holds only a main camera, for tests that need no other object.
const char* kEmptyScene = R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";

}  // namespace

TEST(ScreenUnits, ReferenceLengthsScaleWithTheScreen) {
    struct Case {
        int w, h;
        float x, y, wantX, wantY;
    } cases[] = {
        {800, 480, 70, 240, 70.0f, 240.0f},
        {1600, 960, 70, 240, 140.0f, 480.0f},
        {1920, 1080, 800, 480, 1920.0f, 1080.0f},
        {1280, 720, 0, 0, 0.0f, 0.0f},
    };
    // The two axes scale independently from an 800 x 480 reference: at 1920 x 1080, x grows by
    // 1920 / 800 = 2.4 and y by 1080 / 480 = 2.25. A fresh game per row gives the static calls
    // that row's screen size.
    for (const auto& c : cases) {
        TestGame::Options o;
        o.screenWidth = c.w;
        o.screenHeight = c.h;
        TestGame game({{0, kEmptyScene}}, o);
        ASSERT_TRUE(game.load(0));
        EXPECT_FLOAT_EQ(ScreenUnits::getX(c.x), c.wantX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(ScreenUnits::getY(c.y), c.wantY) << c.w << "x" << c.h;
    }
}

TEST(AspectFit, StretchesHorizontallyOnWiderScreens) {
    const char* scene = R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Pad", "position": [2, 1, 3], "scale": [1, 2, 3], "components": [{"type": "ScreenShapeFit"}]},
        {"name": "OnlyScale", "position": [2, 1, 3], "components": [{"type": "ScreenShapeFit", "MultiresPosition": false}]}
    ]})";
    TestGame::Options o;
    o.screenWidth = 1920;
    o.screenHeight = 1080;
    TestGame game({{0, scene}}, o);
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    auto& pad = game.find("Pad")->transform();
    // The factor is the screen's aspect over the reference one: (1920 / 1080) / (800 / 480) =
    // 1.0667, so x = 2 becomes 2.1333 and scale 1 becomes 1.0667. The tolerance covers the rounded
    // literals; y and z must stay exactly as authored.
    EXPECT_NEAR(pad.localPosition().x, 2.1333f, 1e-3f);
    EXPECT_NEAR(pad.localScale().x, 1.0667f, 1e-3f);
    EXPECT_FLOAT_EQ(pad.localPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(pad.localPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(pad.localScale().y, 2.0f);
    EXPECT_FLOAT_EQ(pad.localScale().z, 3.0f);
    // With MultiresPosition off, x keeps its authored 2 on the same wide screen.
    EXPECT_FLOAT_EQ(game.find("OnlyScale")->transform().localPosition().x, 2.0f);
}

TEST(AspectFit, BackgroundSpriteFillsTheOrthographicView) {
    const char* scene = R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographic": true, "orthoHalfHeight": 5}]},
        {"name": "Back", "scale": [7, 7, 7], "components": [
            {"type": "SpriteRenderer", "size": [4, 2]}, {"type": "ScreenShapeFit", "isBackground": true}]},
        {"name": "NoSprite", "scale": [7, 7, 7], "components": [{"type": "ScreenShapeFit", "isBackground": true}]}
    ]})";
    TestGame game({{0, scene}});
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    // View: 10 units high, 10 / 480 * 800 wide; the sprite's bounds at scale 1 are 4 x 2.
    auto s = game.find("Back")->transform().localScale();
    // The expected scale is 16.667 / 4 = 4.1667 by 10 / 2 = 5. It replaces the authored 7 instead
    // of multiplying it, and z becomes 1.
    EXPECT_NEAR(s.x, (10.0f / 480.0f * 800.0f) / 4.0f, 1e-4f);
    EXPECT_NEAR(s.y, 10.0f / 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s.z, 1.0f);
    EXPECT_FLOAT_EQ(game.find("NoSprite")->transform().localScale().x, 7.0f);  // no sprite: untouched
}

// What the stretch divides by must be above 0, or the object would be placed or scaled by
// infinity: such a scene is refused at load.
TEST(AspectFit, SizesOfZeroAreRefusedAtLoad) {
    // Each row pairs the JSON pasted into Pad's component list with the end of the expected log
    // message. In the second row a zero in just one dimension of the sprite is enough for refusal.
    const std::pair<const char*, const char*> rows[] = {
        {R"({"type": "ScreenShapeFit", "DefaultScreenWidth": 0})", "field DefaultScreenWidth: 0 must be greater than 0"},
        {R"({"type": "SpriteRenderer", "size": [4, 0]}, {"type": "ScreenShapeFit", "isBackground": true})",
         R"(field isBackground: the SpriteRenderer on "Pad" has no size to scale to the screen)"},
    };
    for (const auto& [components, expected] : rows) {
        TestGame game({{0, std::string(R"({"objects": [{"name": "Pad", "components": [)") + components + "]}]}"}});
        EXPECT_FALSE(game.load(0)) << components;
        // Both messages name ScreenShapeFit, even where the zero sits in the SpriteRenderer's
        // size.
        EXPECT_TRUE(game.logContains(std::string("object \"Pad\", component ScreenShapeFit, ") + expected)) << game.logText();
    }
}

TEST(HitChecker, TrueOnlyForTheObjectWhoseColliderIsHit) {
    // The camera looks along +z at a button; the button's child has its own collider in front.
    const char* scene = R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "ButtonHitTest"}]},
        {"name": "Side Camera", "position": [20, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Button", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 1]}],
         "children": [{"name": "Cap", "position": [-0.9, 0, -1], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]},
        {"name": "Other", "position": [20, 0, 10], "components": [{"type": "BoxCollider"}]}
    ]})";
    TestGame game({{0, scene}});
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    auto* button = game.find("Button");
    auto* cap = game.find("Button/Cap");
    auto* other = game.find("Other");
    auto& main = *swim::Camera::main();
    auto& side = game.find("Side Camera")->require<swim::Camera>();

    // Projects the object's centre through the given camera and puts the pointer there; the frame
    // is stepped after the raw pointer is set and before any check.
    auto pointAt = [&](swim::SceneObject& o, swim::Camera& cam) {
        swim::Vec3 s = cam.screenPointOf(o.transform().position());
        game.rt().input().raw.pointer = {s.x, s.y};
        game.frames(1);
    };
    pointAt(*button, main);
    EXPECT_TRUE(ButtonHitTest::HitChecker(*button));
    EXPECT_FALSE(ButtonHitTest::HitChecker(*other));
    // The ray through Cap's centre would also meet Button's box behind it, at about x = -0.95
    // where that box reaches to -1, so this checks that only the nearest collider counts.
    pointAt(*cap, main);
    EXPECT_TRUE(ButtonHitTest::HitChecker(*cap));
    EXPECT_FALSE(ButtonHitTest::HitChecker(*button)) << "a child's collider belongs to the child";
    // Other lies straight ahead of the side camera, as Button does of the main one, so the same
    // pointer position means Other through one camera and Button through the other.
    pointAt(*other, side);
    EXPECT_TRUE(ButtonHitTest::HitChecker(*other, side));
    EXPECT_FALSE(ButtonHitTest::HitChecker(*other)) << "through the main camera the pointer is elsewhere";
    game.rt().input().raw.pointer = {5, 5};
    game.frames(1);
    EXPECT_FALSE(ButtonHitTest::HitChecker(*button));
}

// The scene has no ButtonHitTest component, unlike the previous one, whose main camera carries it.
// The call must throw instead of answering false.
TEST(HitChecker, WithoutAMybuttonObjectTheCallIsRefused) {
    TestGame game({{0, kEmptyScene}});
    ASSERT_TRUE(game.load(0));
    swim::SceneObject& cam = *game.find("Main Camera");
    EXPECT_THROW(ButtonHitTest::HitChecker(cam), swim::MissingReference);
}
