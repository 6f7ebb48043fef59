// Animation clips from scene files and the two players: Animation (clips by name) and Animator
// (states by name; asking for the running state leaves it running).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "support/TestGame.hpp"

namespace {

using nlohmann::json;
using swim::test_support::TestGame;

// Frames of a quarter second: every clip time below is exact in binary.
constexpr double kQuarter = 0.25;

// Each key is [time in seconds, x, y, z]. An empty path means the player's own object; otherwise
// it names an object below it, with slashes between the levels.
json positionTrack(const std::string& path, json keys) {
    return {{"path", path}, {"property", "position"}, {"keys", std::move(keys)}};
}

// A swimmer with an arm and a hand: "slide" moves the swimmer from x 0 to 10 over one second;
// "lap" does the same, looping; "reach" turns the arm about y by 90 degrees over two seconds and
// moves the hand out along the arm; "short" has its last key at half a second of a one-second clip.
json clips() {
    // The lists are built with json::array because a braced list made up of pairs that start with
    // a string would turn into a JSON object.
    json slide = {{"name", "slide"}, {"length", 1.0},
                  {"tracks", json::array({positionTrack("", {{0, 0, 0, 0}, {1, 10, 0, 0}})})}};
    json lap = {{"name", "lap"}, {"length", 1.0}, {"loop", true},
                {"tracks", json::array({positionTrack("", {{0, 0, 0, 0}, {1, 10, 0, 0}})})}};
    // Rotation keys are angles in degrees about x, y and z, so this one ends at 90 about y.
    json armTurn = {{"path", "Arm"}, {"property", "rotation"}, {"keys", {{0, 0, 0, 0}, {2, 0, 90, 0}}}};
    // The hand's keys are in the arm's space: it goes from 1 to 3 along the arm's x, whichever way
    // the arm has turned by then.
    json reach = {{"name", "reach"}, {"length", 2.0},
                  {"tracks", json::array({armTurn, positionTrack("Arm/Hand", {{0, 1, 0, 0}, {2, 3, 0, 0}})})}};
    json shortClip = {{"name", "short"}, {"length", 1.0},
                      {"tracks", json::array({positionTrack("", {{0, 0, 0, 0}, {0.5, 0, 0, 4}})})}};
    // The order counts: the first test looks at lap as clips[1] and at reach as clips[2].
    return json::array({slide, lap, reach, shortClip});
}

// One object in the form the scene file uses, with no components and no children unless they are
// given.
json object(const std::string& name, json components = json::array(), json children = json::array()) {
    return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// A scene with Swimmer, Arm below it and Hand below that. The player is the component type,
// "Animation" or "Animator", and extra holds further settings for it.
std::string sceneWith(const std::string& player, json extra = json::object()) {
    json comp = {{"type", player}, {"clips", clips()}};
    // Keys in extra replace those of the same name, so a test could even swap out the clips.
    comp.update(extra);
    json hand = object("Hand");
    json arm = object("Arm", json::array(), json::array({hand}));
    json scene = {{"objects", json::array({object("Swimmer", json::array({comp}), json::array({arm}))})}};
    return scene.dump();
}

// The tolerance takes up float rounding, mainly from turning angles into rotations and back.
void expectNear(swim::Vec3 got, swim::Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

TEST(CoreAnimation, ClipsFromTheSceneFilePlayByName) {
    TestGame game({{0, sceneWith("Animation")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* swimmer = game.find("Swimmer");
    ASSERT_NE(swimmer, nullptr);
    auto& anim = swimmer->require<swim::Animation>();
    ASSERT_EQ(anim.clips.size(), 4u);
    EXPECT_EQ(anim.clips[1].name, "lap");
    EXPECT_TRUE(anim.clips[1].loop);
    EXPECT_FALSE(anim.clips[0].loop);
    ASSERT_EQ(anim.clips[2].tracks.size(), 2u);
    EXPECT_EQ(anim.clips[2].tracks[1].path, "Arm/Hand");
    EXPECT_FLOAT_EQ(anim.clipLength("reach"), 2.0f);
    EXPECT_FLOAT_EQ(anim.clipLength("slide"), 1.0f);
    // An unknown name gives length 0 and no failure.
    EXPECT_FLOAT_EQ(anim.clipLength("nope"), 0.0f);

    struct Row {
        const char* clip;
        int frames;           // quarter-second frames after play
        float x, z;           // the swimmer's local position then
        bool playing;         // still playing
        float clipTime;
    };
    // The positions are straight lines between keys: slide after 3 frames is at 0.75 * 10 = 7.5,
    // short after 1 is at 0.25 / 0.5 * 4 = 2. Lap after 11 frames has run 2.75 s, which wraps to
    // 0.75 and so to 7.5 again. A clip that ends keeps its last pose, but its clipTime goes back
    // to 0.
    const std::vector<Row> rows = {
        {"slide", 0, 0, 0, true, 0},      {"slide", 1, 2.5f, 0, true, 0.25f},  {"slide", 3, 7.5f, 0, true, 0.75f},
        {"slide", 4, 10, 0, false, 0},    {"slide", 9, 10, 0, false, 0},       // ends at its last key, stopped
        {"lap", 1, 2.5f, 0, true, 0.25f}, {"lap", 4, 0, 0, true, 0},           // wraps to its start
        {"lap", 5, 2.5f, 0, true, 0.25f}, {"lap", 11, 7.5f, 0, true, 0.75f},
        {"short", 1, 0, 2, true, 0.25f},  {"short", 3, 0, 4, true, 0.75f},     // past its last key it holds it
        {"short", 4, 0, 4, false, 0},
    };
    for (const auto& r : rows) {
        std::string what = std::string(r.clip) + " after " + std::to_string(r.frames) + " frames";
        anim.stop();
        // A place that no clip goes through, so a pose left over from the row before cannot pass.
        // The row with 0 frames also shows that play() itself sets the first pose, without waiting
        // for an update.
        swimmer->transform().setLocalPosition({-1, -1, -1});
        anim.play(r.clip);
        EXPECT_EQ(anim.playing, r.clip) << what;
        game.frames(r.frames, kQuarter);
        swim::Vec3 p = swimmer->transform().localPosition();
        EXPECT_NEAR(p.x, r.x, 1e-4) << what;
        EXPECT_NEAR(p.z, r.z, 1e-4) << what;
        EXPECT_EQ(anim.isPlaying(), r.playing) << what;
        // playing names the clip only while it runs and is empty once it has ended.
        EXPECT_EQ(anim.playing, r.playing ? std::string(r.clip) : std::string()) << what;
        EXPECT_NEAR(anim.clipTime, r.clipTime, 1e-5) << what;
    }
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

TEST(CoreAnimation, TracksWithAPathMoveThatChild) {
    TestGame game({{0, sceneWith("Animation")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* swimmer = game.find("Swimmer");
    swim::SceneObject* arm = game.find("Swimmer/Arm");
    swim::SceneObject* hand = game.find("Swimmer/Arm/Hand");
    ASSERT_TRUE(swimmer && arm && hand);
    auto& anim = swimmer->require<swim::Animation>();

    anim.play("reach");
    // Four frames are 1 s of 2, so the arm is at 90 / 2 = 45 degrees and the hand at 1 + (3 - 1) /
    // 2 = 2.
    game.frames(4, kQuarter);  // half way through the two seconds
    expectNear(arm->transform().localAngles(), {0, 45, 0}, "arm half way");
    expectNear(hand->transform().localPosition(), {2, 0, 0}, "hand half way");
    expectNear(swimmer->transform().localPosition(), {0, 0, 0}, "the player's own object stays");
    // The arm's turn carries the hand round with it: +x turned 45 degrees about y.
    expectNear(hand->transform().position(), {1.41421f, 0, -1.41421f}, "hand in the world");

    // This brings the clip to exactly 2 s, its length. It stops there, and the last pose stays on
    // both objects.
    game.frames(4, kQuarter);
    EXPECT_FALSE(anim.isPlaying());
    expectNear(arm->transform().localAngles(), {0, 90, 0}, "arm at the end");
    expectNear(hand->transform().localPosition(), {3, 0, 0}, "hand at the end");
}

TEST(CoreAnimation, AnUnknownClipIsLoggedAndChangesNothing) {
    // Both players share the base ClipPlayer, and an unknown name must be handled alike in each.
    for (const char* player : {"Animation", "Animator"}) {
        TestGame game({{0, sceneWith(player)}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        swim::SceneObject* swimmer = game.find("Swimmer");
        // Just one of the two casts succeeds, so the lambda below calls play() on the player's
        // real class.
        auto* anim = dynamic_cast<swim::Animation*>(swimmer->get<swim::ClipPlayer>());
        auto* animator = dynamic_cast<swim::Animator*>(swimmer->get<swim::ClipPlayer>());
        auto play = [&](const std::string& name) {
            if (anim) anim->play(name);
            if (animator) animator->play(name);
        };
        swim::ClipPlayer& p = *swimmer->get<swim::ClipPlayer>();
        play("lap");
        game.frames(2, kQuarter);
        swim::Vec3 before = swimmer->transform().localPosition();

        play("backstroke");
        // The message is logged once and, as checked at the end, not as an error.
        EXPECT_EQ(game.countLog("[animation] \"Swimmer\" has no clip \"backstroke\""), 1) << player << game.logText();
        EXPECT_EQ(p.playing, "lap") << player;
        // Two frames of lap make 0.5 s. The refused play() must not reset the time, the name or
        // the pose.
        EXPECT_FLOAT_EQ(p.clipTime, 0.5f) << player;
        expectNear(swimmer->transform().localPosition(), before, player);
        game.frames(1, kQuarter);
        EXPECT_FLOAT_EQ(p.clipTime, 0.75f) << player << ": the clip that was playing goes on";
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

// Code may ask for the same state every frame; if each call restarted it, the clip would never get
// past its first frame.
TEST(CoreAnimation, AnimatorLeavesTheRunningStateRunningAndRestartsAnother) {
    TestGame game({{0, sceneWith("Animator", {{"defaultState", "lap"}})}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* swimmer = game.find("Swimmer");
    auto& animator = swimmer->require<swim::Animator>();

    game.frames(1, kQuarter);  // start() plays the default state
    EXPECT_EQ(animator.state(), "lap");
    // Times are compared with the frame before, so the test does not depend on how far the
    // starting frame already moved the clip.
    float t = animator.clipTime;
    for (int i = 0; i < 2; ++i) {  // up to 0.75 of its one second, short of its wrap
        animator.play("lap");
        game.frames(1, kQuarter);
        EXPECT_NEAR(animator.clipTime, t + kQuarter, 1e-5) << "asking again must not restart it (" << i << ")";
        t = animator.clipTime;
    }

    animator.play("slide");
    EXPECT_EQ(animator.state(), "slide");
    // Another state starts from 0, whatever time lap had reached.
    EXPECT_FLOAT_EQ(animator.clipTime, 0.0f);
    game.frames(1, kQuarter);
    EXPECT_NEAR(animator.clipTime, kQuarter, 1e-5);
    // Once the short cross-fade is over the pose is the new state's own.
    game.frames(1, kQuarter);
    // Two frames are 0.5 s of slide, so x is 5. Until the fade is over, the pose may still hold a
    // share of lap.
    EXPECT_NEAR(swimmer->transform().localPosition().x, 5.0f, 1e-4);

    // A state that has finished plays again when asked for.
    game.frames(2, kQuarter);
    // 0.5 s and two more frames reach the full second. Slide does not loop, so it ends and no
    // state is left running.
    EXPECT_TRUE(animator.state().empty());
    // The same name as before, but nothing is running now, so this is a fresh start and not a
    // repeated request.
    animator.play("slide");
    EXPECT_EQ(animator.state(), "slide");
    game.frames(1, kQuarter);
    EXPECT_NEAR(animator.clipTime, kQuarter, 1e-5);
}

TEST(CoreAnimation, TimeScaleZeroHoldsTheClip) {
    TestGame game({{0, sceneWith("Animation", {{"defaultClip", "slide"}, {"playAutomatically", true}})}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* swimmer = game.find("Swimmer");
    auto& anim = swimmer->require<swim::Animation>();
    game.frames(1, kQuarter);  // start() plays it, the frame's update moves it on
    ASSERT_EQ(anim.playing, "slide");
    game.frames(1, kQuarter);
    // At most half the clip has run, so it is still in motion, and x above 0 shows that it had
    // moved before it was held.
    float x = swimmer->transform().localPosition().x;
    float clipTime = anim.clipTime;
    EXPECT_GT(x, 0.0f);

    // The scale is set through a free function rather than on this game, so it is put back to 1
    // below.
    swim::game_time::setScale(0);
    // 20 frames are 5 s, far more than the clip's one second: if any of that time counted, the
    // clip would be over.
    game.frames(20, kQuarter);
    EXPECT_EQ(anim.playing, "slide");
    EXPECT_FLOAT_EQ(anim.clipTime, clipTime);
    EXPECT_FLOAT_EQ(swimmer->transform().localPosition().x, x);

    swim::game_time::setScale(1);
    game.frames(1, kQuarter);
    // The clip goes on from where it was held; the 5 s are not made up for.
    EXPECT_NEAR(anim.clipTime, clipTime + kQuarter, 1e-5);
}

// Clips added in code do not go through the scene file's checks, so the player itself has to cope
// with missing keys.
TEST(CoreAnimation, ClipsBuiltInCodeThatAreShortOfKeysDoNoHarm) {
    TestGame game({{0, sceneWith("Animation")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject* swimmer = game.find("Swimmer");
    auto& anim = swimmer->require<swim::Animation>();
    swim::ClipTrack noKeys{"", "position", {}, {}};
    // Three times but only two values: the key at 2 s has no value, so the last whole key is the
    // one at 1 s.
    swim::ClipTrack fewerValues{"", "position", {0, 1, 2}, {{0, 0, 0}, {0, 0, 8}}};
    anim.clips.push_back({"empty", 1.0f, false, {noKeys}});
    anim.clips.push_back({"ragged", 4.0f, false, {fewerValues}});
    // With no length there is nothing to wrap the time by, so the loop flag must not keep this
    // clip running.
    anim.clips.push_back({"instant", 0.0f, true, {fewerValues}});

    swimmer->transform().setLocalPosition({3, 2, 1});
    anim.play("empty");
    game.frames(2, kQuarter);
    expectNear(swimmer->transform().localPosition(), {3, 2, 1}, "a track without keys leaves the object where it is");

    anim.play("ragged");
    // 0.5 s is half way from z 0 at 0 s to z 8 at 1 s, so z is 4.
    game.frames(2, kQuarter);
    expectNear(swimmer->transform().localPosition(), {0, 0, 4}, "ragged, half way to its last whole key");
    // Now at 1.5 s, past the last whole key and before the clip's end at 4 s, so the pose holds z
    // 8.
    game.frames(4, kQuarter);
    expectNear(swimmer->transform().localPosition(), {0, 0, 8}, "ragged, held at its last whole key");

    anim.play("instant");
    game.frames(1, kQuarter);
    EXPECT_FALSE(anim.isPlaying()) << "a looping clip of no length ends at once";
    EXPECT_EQ(anim.clipTime, 0.0f);
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

// An error names the clip in brackets and then the place inside it, such as tracks[0].keys[1]. A
// clip without a name can only be told by its index.
TEST(CoreAnimation, BadClipDataIsRefusedNamingTheClip) {
    struct Row {
        const char* name;
        json clip;
        std::string message;  // part of the error line
    };
    // Wraps a list of keys in a single position track, for the rows where only the keys or the
    // clip's own fields matter.
    auto track = [](json keys) { return json::array({positionTrack("", std::move(keys))}); };
    // Valid keys, so that each row using them has only its one mistake to be refused for.
    json good = {{0, 0, 0, 0}, {1, 1, 0, 0}};
    // The key of 1e39 is a valid double in JSON but beyond the largest float, about 3.4e38, so it
    // cannot be stored as a finite value.
    const std::vector<Row> rows = {
        {"zero length", {{"name", "dive"}, {"length", 0}, {"tracks", track(good)}}, "(dive).length: must be greater than 0"},
        {"negative length", {{"name", "dive"}, {"length", -2}, {"tracks", track(good)}}, "(dive).length: must be greater than 0"},
        {"length not a number", {{"name", "dive"}, {"length", "long"}, {"tracks", track(good)}}, "(dive).length: expected a number"},
        {"loop not a flag", {{"name", "dive"}, {"loop", "yes"}, {"tracks", track(good)}}, "(dive).loop: expected true or false"},
        {"unknown key", {{"name", "dive"}, {"speed", 2}, {"tracks", track(good)}}, "(dive): unknown clip key \"speed\""},
        {"tracks not a list", {{"name", "dive"}, {"tracks", 3}}, "(dive).tracks: expected an array"},
        {"track without keys", {{"name", "dive"}, {"tracks", json::array({json{{"property", "position"}}})}},
         "(dive).tracks[0]: a track needs \"property\" and \"keys\""},
        {"unknown property", {{"name", "dive"}, {"tracks", json::array({json{{"property", "scale"}, {"keys", good}}})}},
         "(dive).tracks[0]: property must be \"position\" or \"rotation\", got \"scale\""},
        {"no keys", {{"name", "dive"}, {"tracks", track(json::array())}}, "(dive).tracks[0].keys: expected [[time, x, y, z], ...]"},
        {"short key", {{"name", "dive"}, {"tracks", track({{0, 1, 2}})}}, "(dive).tracks[0].keys[0]: expected [time, x, y, z]"},
        {"key not a number", {{"name", "dive"}, {"tracks", track({{0, 0, 0, 0}, {1, "x", 0, 0}})}},
         "(dive).tracks[0].keys[1]: expected a number"},
        {"key too large", {{"name", "dive"}, {"tracks", track({{0, 1e39, 0, 0}})}}, "(dive).tracks[0].keys[0]: 1e+39 is not a finite number"},
        {"keys out of order", {{"name", "dive"}, {"tracks", track({{0.5, 0, 0, 0}, {0.25, 1, 0, 0}})}},
         "(dive).tracks[0].keys[1]: keys must be in time order"},
        {"no name", {{"length", 1}, {"tracks", track(good)}}, "[0]: a clip needs a \"name\""},
        {"path not a name", {{"name", "dive"}, {"tracks", json::array({json{{"path", 5}, {"property", "position"}, {"keys", good}}})}},
         "(dive).tracks[0].path: expected the path of an object below the player, got 5"},
    };
    for (const auto& r : rows) {
        json comp = {{"type", "Animation"}, {"clips", json::array({r.clip})}};
        json scene = {{"objects", json::array({object("Swimmer", json::array({comp}))})}};
        // Scene 0 is empty and loads first, so there is a running scene to stay in when scene 1 is
        // refused. Each row has its own game, so its log starts empty.
        TestGame game({{0, R"({"objects": []})"}, {1, scene.dump()}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        EXPECT_FALSE(game.load(1)) << r.name;
        bool found = false;
        // The reason and the object's name must be in the same line; two lines with half each
        // would not help whoever edits the scene.
        for (const auto& line : game.logLines("[error]"))
            if (line.find(r.message) != std::string::npos && line.find("Swimmer") != std::string::npos) found = true;
        EXPECT_TRUE(found) << r.name << ": no error line with " << r.message << "\n" << game.logText();
        // The refusal is logged exactly once, on top of the line that gives the reason.
        EXPECT_EQ(game.countLog("[error] scene 1 (" + game.sceneFile(1) + ") refused; staying in scene 0"), 1)
            << r.name << "\n" << game.logText();
        // The refused load must leave the current scene's index as it was.
        EXPECT_EQ(game.rt().sceneIndex(), 0) << r.name;
    }
}

}  // namespace
