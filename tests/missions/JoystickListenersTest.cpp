// The swimmer's joystick animation: controller heights by level, the stroke and the idle float,
// and the water effects left behind on each release.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Scene.hpp"
#include "missions/SwimmerJoystickListener.hpp"
#include "missions/Lifetime.hpp"
#include "platform/Animation.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/packages/Joystick.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::Vec3;
using swim::joystick::VirtualJoystick;
using swim::test_support::FileText;
using swim::test_support::TestGame;

// Swimmer starts at height 1.0 in swimidle, the baseline the tests measure changes against. Splash
// is moved and turned so that an effect copy keeping its template's own pose can be told from one
// that takes Splash's. The templates hang under a parent, so they are not scene roots, and the
// water template's Lifetime is disabled so that the original does not run out. The two sticks
// differ in joystickName.
constexpr const char* kPool = R"({"objects": [
  {"name": "Swimmer", "components": [
    {"type": "CharacterController", "height": 1.0},
    {"type": "Animator", "defaultState": "swimidle",
     "clips": [{"name": "swimming", "length": 1, "loop": true}, {"name": "swimidle", "length": 1, "loop": true}]}]},
  {"name": "Splash", "position": [3, 0, 4], "rotation": [0, 45, 0],
   "components": [{"type": "SwimmerJoystickListener", "selectPizzaBoy": "Swimmer", "water": "Templates/water",
                   "WP": "Templates/WP", "WP1": "Templates/WP1", "WP2": "Templates/WP2", "WP3": "Templates/WP3"}]},
  {"name": "Templates", "position": [0, -5, 0], "children": [
    {"name": "water", "components": [{"type": "Lifetime", "enabled": false, "seconds": 0.5}]},
    {"name": "WP"}, {"name": "WP1"}, {"name": "WP2"}, {"name": "WP3"}]},
  {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [{"type": "VirtualJoystick", "joystickName": "Move_Turn_Joystick", "keyboard": false}]},
    {"name": "Other", "components": [{"type": "VirtualJoystick", "joystickName": "Look_Joystick", "keyboard": false}]}]}
]})";

// A scene with a joystick but no swimmer, to load after the pool.
constexpr const char* kDeck = R"({"objects": [
  {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [{"type": "VirtualJoystick", "joystickName": "Move_Turn_Joystick", "keyboard": false}]}]}
]})";

// The same pool stands under six scene numbers, so a difference in behaviour between them can only
// come from the number. Scene 20 holds the deck without a swimmer.
std::map<int, FileText> poolScenes() {
    std::map<int, FileText> scenes;
    for (int i : {3, 5, 6, 10, 11, 14}) scenes.emplace(i, kPool);
    scenes.emplace(20, kDeck);
    return scenes;
}

// Each instance starts its own game, so log counts and effect copies begin at zero. The helpers
// look objects up by name on every call, which keeps them usable after a scene change, but
// height() and state() need a scene that contains Swimmer.
struct PoolGame {
    TestGame game{poolScenes()};
    bool load(int scene) {
        // The result is kept before the extra frame runs, so the caller still learns whether the
        // load itself succeeded.
        bool ok = game.load(scene);
        game.frames(1);
        return ok;
    }
    VirtualJoystick& stick(const char* name = "Stick") {
        return game.find(std::string("Controls/") + name)->require<VirtualJoystick>();
    }
    // Sets the axis and runs one frame so that the effects can be checked at once. The stick stays
    // pushed until release() is called.
    void push(swim::Vec2 axis, const char* name = "Stick") {
        stick(name).force(axis);
        game.frames(1);
    }
    void release(const char* name = "Stick") {
        stick(name).release();
        game.frames(1);
    }
    float height() { return game.find("Swimmer")->require<swim::CharacterController>().height; }
    std::string state() { return game.find("Swimmer")->require<swim::Animator>().state(); }
    // Effect copies: objects at the scene root named like a template.
    int copies(const std::string& name = "") {
        int n = 0;
        // Only roots are searched, so the originals under Templates never count. An object already
        // destroyed may still be listed, hence the skip.
        for (const auto& root : game.rt().scene()->roots()) {
            if (root->destroyed()) continue;
            const std::string& r = root->name();
            bool effect = r == "water" || r == "WP" || r == "WP1" || r == "WP2" || r == "WP3";
            if (effect && (name.empty() || r == name)) ++n;
        }
        return n;
    }
};

TEST(MissionsSwimmerJoystick, ControllerHeightWhilePushedByLevelAndAfterRelease) {
    struct Row {
        int scene;
        float pushed;
    };
    // Scenes 6 and 10 raise the controller to 2.27, the others to 2.0.
    const Row rows[] = {{3, 2.0f}, {5, 2.0f}, {6, 2.27f}, {10, 2.27f}, {11, 2.0f}, {14, 2.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE("scene " + std::to_string(r.scene));
        PoolGame g;
        ASSERT_TRUE(g.load(r.scene)) << g.game.logText();
        EXPECT_FLOAT_EQ(g.height(), 1.0f);
        // A light push of 0.3 must already give the full height, so the height does not scale with
        // the axis.
        g.push({0, 0.3f});
        EXPECT_FLOAT_EQ(g.height(), r.pushed);
        EXPECT_EQ(g.state(), "swimming");
        EXPECT_EQ(g.game.countLog("level failed"), 1);
        g.push({0, -1});
        EXPECT_EQ(g.game.countLog("level failed"), 2) << "one line for every move event";
        g.release();
        // Release sets 1.35 and does not restore the 1.0 the scene started with.
        EXPECT_FLOAT_EQ(g.height(), 1.35f);
        EXPECT_EQ(g.state(), "swimidle");
        EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
    }
}

// Hiding or switching off the joystick while it is pushed (the race does it at the finish) is no
// release: the stroke, the height and the water stay as they were.
TEST(MissionsSwimmerJoystick, AJoystickThatGoesAwayWhilePushedIsNoRelease) {
    struct Row {
        const char* how;
        void (*goAway)(PoolGame&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers and get the game as
    // an argument.
    const Row rows[] = {
        {"controls hidden", [](PoolGame& g) { g.game.find("Controls")->setActive(false); }},
        {"joystick hidden", [](PoolGame& g) { g.game.find("Controls/Stick")->setActive(false); }},
        {"joystick switched off", [](PoolGame& g) { g.stick().setEnabled(false); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        PoolGame g;
        ASSERT_TRUE(g.load(3));
        g.push({0, 1});
        r.goAway(g);
        // Several frames pass so that a release reported late would show up too.
        g.game.frames(3);
        EXPECT_EQ(g.state(), "swimming");
        EXPECT_FLOAT_EQ(g.height(), 2.0f);
        EXPECT_EQ(g.copies(), 0);
        EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
    }
}

TEST(MissionsSwimmerJoystick, SidewaysPushKeepsTheAnimationButSetsTheHeight) {
    PoolGame g;
    ASSERT_TRUE(g.load(6));
    ASSERT_EQ(g.state(), "swimidle");
    // With y at 0 the stroke does not start, yet the move event still sets the height for scene 6.
    g.push({1, 0});
    EXPECT_EQ(g.state(), "swimidle");
    EXPECT_FLOAT_EQ(g.height(), 2.27f);
}

TEST(MissionsSwimmerJoystick, EachReleaseLeavesFiveEffectsAtTheComponentsPlace) {
    PoolGame g;
    ASSERT_TRUE(g.load(5));
    EXPECT_EQ(g.copies(), 0);
    g.push({0, 1});
    EXPECT_EQ(g.copies(), 0) << "nothing while pushed";
    g.release();
    EXPECT_EQ(g.copies(), 5);
    for (const char* n : {"water", "WP", "WP1", "WP2", "WP3"}) EXPECT_EQ(g.copies(n), 1) << n;
    // The copies must take the pose of the object carrying the listener, not that of the swimmer
    // or of the templates. WP2 stands in for all five.
    const auto& here = g.game.find("Splash")->transform();
    for (const auto& root : g.game.rt().scene()->roots()) {
        if (root->name() != "WP2") continue;
        EXPECT_EQ(root->transform().position(), here.position());
        // Splash is turned 45 degrees about y, so both x and z of its forward are about 0.707; an
        // unturned copy would give 0 and 1.
        swim::Vec3 f = root->transform().forward(), want = here.forward();
        EXPECT_NEAR(f.x, want.x, 1e-5f);
        EXPECT_NEAR(f.z, want.z, 1e-5f);
    }
    g.push({0, 1});
    g.release();
    // The second release adds five more. Only a couple of frames have passed, too few for the
    // first water copy's 0.5 s to run out.
    EXPECT_EQ(g.copies(), 10);
    EXPECT_NE(g.game.find("Templates/water"), nullptr);
}

TEST(MissionsSwimmerJoystick, EffectCopiesEndWithTheirTemplatesLifetimeButTheTemplateStays) {
    PoolGame g;
    ASSERT_TRUE(g.load(5));
    g.push({0, 1});
    g.release();
    EXPECT_EQ(g.copies("water"), 1);
    // At 60 frames a second, 25 frames are about 0.42 s, so the copy must still be there; ten more
    // bring it to about 0.58 s.
    g.game.frames(25);
    EXPECT_EQ(g.copies("water"), 1);
    g.game.frames(10);  // past 0.5 s
    EXPECT_EQ(g.copies("water"), 0);
    EXPECT_EQ(g.copies(), 4) << "templates without a lifetime leave lasting copies";
    EXPECT_NE(g.game.find("Templates/water"), nullptr);
    // Two more seconds show that the template is not merely outliving its copy for a moment.
    g.game.frames(120);
    EXPECT_NE(g.game.find("Templates/water"), nullptr);
}

TEST(MissionsSwimmerJoystick, OtherJoysticksChangeNothing) {
    PoolGame g;
    ASSERT_TRUE(g.load(6));
    // Scene 6 is used, so a push wrongly taken for the swimmer's stick would show as a height of
    // 2.27.
    g.push({0, 1}, "Other");
    g.push({0, 1}, "Other");
    g.release("Other");
    EXPECT_FLOAT_EQ(g.height(), 1.0f);
    EXPECT_EQ(g.state(), "swimidle");
    EXPECT_EQ(g.game.countLog("level failed"), 0);
    EXPECT_EQ(g.copies(), 0);
}

TEST(MissionsSwimmerJoystick, ListensExactlyWhileEnabled) {
    PoolGame g;
    ASSERT_TRUE(g.load(5));
    auto& handler = g.game.find("Splash")->require<SwimmerJoystickListener>();
    handler.setEnabled(false);
    g.push({0, 1});
    g.release();
    EXPECT_EQ(g.game.countLog("level failed"), 0);
    EXPECT_EQ(g.copies(), 0);
    // Switching on, off and on again would leave a second subscription behind if disabling did not
    // remove the first; the push would then log twice.
    handler.setEnabled(true);
    handler.setEnabled(false);
    handler.setEnabled(true);
    g.push({0, 1});
    EXPECT_EQ(g.game.countLog("level failed"), 1) << "subscribed once, however often enabled";
    g.release();
    EXPECT_EQ(g.copies(), 5);
}

TEST(MissionsSwimmerJoystick, AComponentOfAnUnloadedSceneHearsNothing) {
    PoolGame g;
    ASSERT_TRUE(g.load(5));
    // The deck's stick has the same joystickName as the pool's, so a listener left over from scene
    // 5 would react to it.
    ASSERT_TRUE(g.load(20));
    g.push({0, 1});
    g.release();
    EXPECT_EQ(g.game.countLog("level failed"), 0);
    EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
}

TEST(MissionsSwimmerJoystick, AMissingTemplateEndsTheReleaseBeforeTheHeightChange) {
    PoolGame g;
    ASSERT_TRUE(g.load(5));
    // The reference is cleared after loading, so only WP1 is empty. The release makes the effects
    // in the order water, WP, WP1, WP2, WP3 and resets height and animation after them, so
    // stopping at WP1 leaves the swimmer as the push left it.
    g.game.find("Splash")->require<SwimmerJoystickListener>().WP1 = {};
    g.push({0, 1});
    g.release();
    EXPECT_EQ(g.copies(), 2) << "water and WP were made before the missing one";
    EXPECT_FLOAT_EQ(g.height(), 2.0f);
    EXPECT_EQ(g.state(), "swimming");
    EXPECT_EQ(g.game.countLog("[error]"), 1) << g.game.logText();
}

}  // namespace
