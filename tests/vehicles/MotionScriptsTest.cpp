// The small motion scripts of props: spins per frame, per second and per physics step, glides
// that land on their target, the short-lived projectile, the rising object, the prop's looping
// sound and the idle animation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioBackend.hpp"
#include "platform/Animation.hpp"
#include "platform/Audio.hpp"
#include "platform/SceneObject.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::Quat;
using swim::Vec3;
using swim::test_support::TestGame;

// Wraps the component JSON in a one-object scene whose "Prop" starts unrotated. `extra` is pasted
// after Prop's closing brace, still inside the object list, so text that adds a second object has
// to begin with a comma.
std::string oneObject(const std::string& components, const std::string& extra = "") {
    return R"({"objects": [{"name": "Prop", "rotation": [0, 0, 0], "components": [)" + components + "]}" + extra +
           "]}";
}

// Compares component by component, so `tol` bounds x, y and z separately rather than the distance.
// EXPECT lets all three report before the test goes on.
void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Two rotations are the same when they turn two axes the same way.
void expectSameRotation(Quat got, Quat want, const std::string& what) {
    // One axis alone would miss a turn about that axis; forward and up together fix the whole
    // rotation. Comparing turned vectors also accepts q and -q, which are the same rotation with
    // opposite signs.
    expectNear(got * Vec3{0, 0, 1}, want * Vec3{0, 0, 1}, 1e-3f, what + " (forward)");
    expectNear(got * Vec3{0, 1, 0}, want * Vec3{0, 1, 0}, 1e-3f, what + " (up)");
}

TEST(VehiclesMotion, SpinsTurnByFrameBySecondOrByPhysicsStepAboutTheirOwnAxes) {
    struct Row {
        const char* what;
        std::string component;
        Vec3 startEuler;
        int frames;
        double dt;
        Vec3 turnEuler;  // the turn about the object's own axes after those frames
    };
    // Rows with a changed `dt` tell the three kinds of spin apart. WheelSpin gives 3 x 10 = 30
    // degrees at either frame time, FanSpinAboutZ gives 700 x 6/60 = 70, and MarkerSpin covers 0.2
    // s in 4 long frames and still makes twelve steps of 0.5 degrees, hence 6.
    const Row rows[] = {
        {"WheelSpin: 10 degrees a frame", R"({"type": "WheelSpin"})", {}, 3, 1.0 / 60, {30, 0, 0}},
        {"WheelSpin does not care about frame time", R"({"type": "WheelSpin"})", {}, 3, 1.0 / 20, {30, 0, 0}},
        {"WheelSpin turns about its own x", R"({"type": "WheelSpin"})", {0, 90, 0}, 3, 1.0 / 60, {30, 0, 0}},
        {"ShowcaseTurntable: 0.8 degrees a frame", R"({"type": "ShowcaseTurntable"})", {}, 10, 1.0 / 60, {0, 8, 0}},
        {"FanSpinAboutY: 300 degrees a second by default", R"({"type": "FanSpinAboutY"})", {}, 30, 1.0 / 60, {0, 150, 0}},
        {"FanSpinAboutY with its own speed", R"({"type": "FanSpinAboutY", "spinspeed": 90})", {}, 30, 1.0 / 30, {0, 90, 0}},
        {"FanSpinAboutZ: 700 degrees a second about z", R"({"type": "FanSpinAboutZ"})", {}, 6, 1.0 / 60, {0, 0, 70}},
        {"FanSpinAboutZ turns about its own z", R"({"type": "FanSpinAboutZ", "spinspeed": 100})", {90, 0, 0}, 30, 1.0 / 60,
         {0, 0, 50}},
        {"MarkerSpin: 0.5 degrees a physics step", R"({"type": "MarkerSpin"})", {}, 20, 1.0 / 60, {0, 10, 0}},
        {"MarkerSpin follows the step rate, not the frame rate", R"({"type": "MarkerSpin"})", {}, 4, 1.0 / 20,
         {0, 6, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TestGame game({{0, oneObject(r.component)}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        auto& tr = game.find("Prop")->transform();
        // Set after loading and before the first frame, so the spin builds on the row's start
        // rotation instead of the zero rotation in the scene text.
        tr.setLocalEulerAngles(r.startEuler);
        game.frames(r.frames, r.dt);
        // The turn stands on the right of the product, which applies it about the object's own
        // axes. The rows with a non-zero start would fail if the script turned about the parent's
        // axes.
        expectSameRotation(tr.localRotation(), Quat::euler(r.startEuler) * Quat::euler(r.turnEuler), r.what);
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

TEST(VehiclesMotion, GlidersLandExactlyOnTheTargetAndNeverPassIt) {
    struct Row {
        const char* what;
        std::string component;
        Vec3 target;
        float unitsPerSecond;
    };
    // The distances are mostly not whole multiples of the step, so the last step has to be cut
    // short. The first target is about 1.008 away at 1/30 a frame, which makes 30.24 steps and an
    // arrival in frame 31; speed 500 covers its 5 units in one frame.
    const Row rows[] = {
        {"Move at 2 units a second", R"({"type": "GlideToTarget", "target": "Goal", "speed": 2})", {0.6f, 0.0f, 0.81f}, 2},
        {"Move far faster than the distance", R"({"type": "GlideToTarget", "target": "Goal", "speed": 500})", {3, 4, 0}, 500},
        {"Move along a slanted line", R"({"type": "GlideToTarget", "target": "Goal", "speed": 2.9})", {-1, 2, 2}, 2.9f},
        {"CreepToTarget at its 1 unit a second", R"({"type": "CreepToTarget", "Target": "Goal"})", {0, 0.31f, -0.4f}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string goal = R"(, {"name": "Goal", "position": [)" + std::to_string(r.target.x) + "," +
                           std::to_string(r.target.y) + "," + std::to_string(r.target.z) + "]}";
        TestGame game({{0, oneObject(r.component, goal)}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        auto& tr = game.find("Prop")->transform();
        // Read back from the loaded object because std::to_string rounds to six decimals, and the
        // exact comparison below needs the position the scene really holds.
        Vec3 target = game.find("Goal")->transform().position();
        // Prop starts at the origin, so the target's length is the whole distance and the length
        // of Prop's position is the way travelled.
        float total = target.length();
        float step = r.unitsPerSecond / 60.0f;
        // The small subtraction keeps rounding noise from adding a frame when the distance is a
        // whole number of steps.
        int expectedFrames = static_cast<int>(std::ceil(total / step - 1e-4f));
        // The 30 extra frames check that the object stays on the target after landing.
        for (int f = 1; f <= expectedFrames + 30; ++f) {
            game.frames(1);
            Vec3 p = tr.position();
            float travelled = p.length();
            ASSERT_LE(travelled, total + 1e-5f) << "frame " << f << ": past the target";
            // Always on the straight line from the start to the target.
            ASSERT_NEAR(swim::distance(p, target) + travelled, total, 1e-4f) << "frame " << f;
            if (f < expectedFrames) {
                ASSERT_NEAR(travelled, step * static_cast<float>(f), 1e-4f) << "frame " << f;
            } else {
                // Compared exactly, without a tolerance: an arrival that merely stops close to the
                // target fails here.
                ASSERT_EQ(p, target) << "frame " << f << ": the last step lands exactly on the target";
            }
        }
    }
}

// At 2 units a second these 30 frames would carry the object one unit towards its target, so an
// unchanged position shows that the glide uses scaled time.
TEST(VehiclesMotion, GlidersStandStillWhileTimeIsStopped) {
    TestGame game({{0, oneObject(R"({"type": "GlideToTarget", "target": "Goal", "speed": 2})",
                                 R"(, {"name": "Goal", "position": [0, 0, 5]})")}});
    ASSERT_TRUE(game.load(0));
    game.rt().setTimeScale(0);
    game.frames(30);
    EXPECT_EQ(game.find("Prop")->transform().position(), (Vec3{0, 0, 0}));
}

TEST(VehiclesMotion, BulletFliesForwardAndIsGoneAfterTwoRealSeconds) {
    // Scale 0 separates the two clocks: flight follows scaled time and stops, while the lifetime
    // runs on in real time.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        TestGame game({{0, R"({"objects": [{"name": "Shot", "rotation": [0, 90, 0],
                                             "components": [{"type": "Projectile"}]}]})"}});
        ASSERT_TRUE(game.load(0));
        game.rt().setTimeScale(scale);
        // The counts add up to 60, 118 and 122 frames, so the last two checks stand two frames
        // either side of the 120 that make 2 seconds.
        game.frames(60);
        ASSERT_NE(game.find("Shot"), nullptr);
        // Facing +x: one second at 0.8 units a second of scaled time.
        expectNear(game.find("Shot")->transform().position(), Vec3{0.8f * scale, 0, 0}, 1e-3f, "after 1 s");
        game.frames(58);  // 1.97 s
        ASSERT_NE(game.find("Shot"), nullptr) << "still there just before 2 real seconds";
        game.frames(4);  // 2.03 s
        EXPECT_EQ(game.find("Shot"), nullptr) << "gone 2 real seconds after it started";
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

// The parent is rolled 90 degrees so that a rise along world up would show in local x instead of
// y. Five frames of 0.1 lift y from 2 to 2.5, and the 1/30 frame time does not change that.
TEST(VehiclesMotion, DelItSelfRisesByATenthAFrameInItsParentsSpace) {
    TestGame game({{0, R"({"objects": [{"name": "Base", "position": [5, 5, 5], "rotation": [0, 0, 90],
        "children": [{"name": "Riser", "position": [1, 2, 3], "components": [{"type": "SteadyRise"}]}]}]})"}});
    ASSERT_TRUE(game.load(0));
    game.frames(5, 1.0 / 30);
    expectNear(game.find("Base/Riser")->transform().localPosition(), Vec3{1, 2.5f, 3}, 1e-5f, "five frames");
}

// The play log belongs to the audio module and outlives a single game, so it is emptied on
// construction and again on destruction; otherwise counts would leak between tests.
struct SoundGame {
    TestGame game;
    explicit SoundGame(std::string scene) : game({{0, std::move(scene)}}) {
        swim::engine::audio::reset();
    }
    ~SoundGame() { swim::engine::audio::reset(); }
    int plays(const std::string& clip) const {
        int n = 0;
        for (const auto& r : swim::engine::audio::playLog())
            if (r.clip == clip && !r.oneShot) ++n;
        return n;
    }
};

TEST(VehiclesMotion, PropSoundLoopsFromOneStartInsteadOfRestartingEveryFrame) {
    SoundGame g(R"({"objects": [{"name": "Fan", "components": [
        {"type": "AudioSource", "clip": "rotor"}, {"type": "PropSoundLoop"}]}]})");
    ASSERT_TRUE(g.game.load(0)) << g.game.logText();
    g.game.frames(120);
    EXPECT_EQ(g.plays("rotor"), 1) << "started once";
    auto& source = g.game.find("Fan")->require<swim::AudioSource>();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.loop);
    // Guards the back() call below, which is undefined on an empty log.
    ASSERT_FALSE(swim::engine::audio::playLog().empty());
    EXPECT_TRUE(swim::engine::audio::playLog().back().loop);

    // Hidden, the source falls silent; shown again, the loop starts once more.
    g.game.find("Fan")->setActive(false);
    g.game.frames(10);
    g.game.find("Fan")->setActive(true);
    g.game.frames(60);
    EXPECT_EQ(g.plays("rotor"), 2);
    EXPECT_TRUE(source.isPlaying());
}

TEST(VehiclesMotion, PropSoundWithoutAnAudioSourceReportsIt) {
    SoundGame g(R"({"objects": [{"name": "Fan", "components": [{"type": "PropSoundLoop"}]}]})");
    // Loading succeeds even without the source; the error comes from the component's first update,
    // hence one frame and one report.
    ASSERT_TRUE(g.game.load(0));
    g.game.frames(1);
    EXPECT_EQ(g.game.countLog("[error] PropSoundLoop on \"Fan\", update"), 1) << g.game.logText();
}

TEST(VehiclesMotion, ChekStartsTheIdleAnimationOnce) {
    TestGame game({{0, R"({"objects": [{"name": "Guard", "components": [
        {"type": "Animation", "clips": [{"name": "idle", "length": 2, "loop": true},
                                         {"name": "wave", "length": 1}]},
        {"type": "IdleAnimationStart"}]}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);
    auto& anim = game.find("Guard")->require<swim::Animation>();
    EXPECT_EQ(anim.playing, "idle");
    // A script that restarted the idle clip in its update would replace "wave" within the ten
    // frames that follow.
    anim.play("wave");
    game.frames(10);
    EXPECT_EQ(anim.playing, "wave") << "only at start";
}

}  // namespace
