// The helicopter: the flight controls' sticks and flying body (hover, climb, descent that slows
// near the ground, turns, forward and sideways flight with the tilt that follows it, walls, the
// sticks' own keys), and its landing script HelicopterLanding (a touch-down: the ray along the
// craft's own down axis meets the pad close under it while the craft is slow and level; the pad's
// tag, once only, the rotor sound kept running).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioBackend.hpp"
#include "platform/Audio.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "platform/packages/Flight.hpp"
#include "support/TestGame.hpp"
#include "vehicles/HelicopterLanding.hpp"

namespace {

using swim::Vec2;
using swim::Vec3;
using swim::flight::FlightBody;
using swim::flight::FlightStick;
using swim::test_support::TestGame;

// The result dialogs as a level has them, the two sticks, and whatever the case adds.
std::string levelScene(const std::string& objects) {
    // The caller's text lands right after the last object of the array, so it must open with a
    // comma, or be empty. The closing "]}" is added here, so callers leave it out. The dialogs
    // start inactive, which is what lets a later check of activeSelf() show that one was opened.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera"},
        {"type": "GameDialogs", "success": "UI/Success", "failed": "UI/Failed", "timesup": "UI/TimesUp",
         "gameover": "UI/GameOver", "paused": "UI/Paused", "allBG": "UI/BG", "gearpad": "Pads/G",
         "breakpad": "Pads/B", "racepad": "Pads/R", "joycontrol1": "Pads/J1", "joycontrol2": "Pads/J2",
         "tmcash": "UI/Cash"}]},
      {"name": "UI", "children": [
        {"name": "Success", "active": false}, {"name": "Failed", "active": false},
        {"name": "TimesUp", "active": false}, {"name": "GameOver", "active": false},
        {"name": "Paused", "active": false}, {"name": "BG", "active": false},
        {"name": "Cash", "components": [{"type": "TextLabel"}]}]},
      {"name": "Pads", "children": [{"name": "G"}, {"name": "B"}, {"name": "R"}, {"name": "J1"}, {"name": "J2"}]},
      {"name": "Sticks", "components": [{"type": "Canvas"}], "children": [
        {"name": "joy1", "components": [{"type": "FlightStick", "joystickName": "joy1", "keys": "wasd",
                                         "anchor": [0, 0], "offset": [100, 100], "size": [150, 150]}]},
        {"name": "joy2", "components": [{"type": "FlightStick", "joystickName": "joy2", "keys": "arrows",
                                         "anchor": [1, 0], "offset": [-100, 100], "size": [150, 150]}]}]})" +
           objects + "]}";
}

// std::to_string writes six decimals, so 4.1f goes into the scene as 4.100000. The value must be
// finite, since "nan" or "inf" is not a JSON number.
std::string vec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// ---- the flying body ----

// A helicopter with its skids 10 above flat ground (the ground's top at 0), facing +z.
struct Flight {
    // Owns the loaded scene. The pointers below are looked up in it and lead nowhere once it is
    // gone or another scene is loaded.
    TestGame game;
    FlightBody* body = nullptr;
    // On the first stick x turns and y climbs or descends; on the second x flies sideways and y
    // forward or back.
    FlightStick *climbTurn = nullptr, *move = nullptr;
    // The craft's origin, which sits above the skids: it starts at y 11 while the altitude read
    // from the body is 10.
    swim::Transform* tr = nullptr;

    // The ground box is 1 thick and centred at -0.5, which puts its top at 0. The extra objects
    // follow the craft in the array, so they too must open with a comma. On the default platform
    // the sticks take no keys, so a push comes from force().
    explicit Flight(const std::string& extra = "", swim::device::Platform platform = swim::device::Platform::Android)
        : game({{0, levelScene(R"(,
              {"name": "Ground", "tag": "ground", "position": [0, -0.5, 0],
               "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
              {"name": "Heli", "position": [0, 11, 0], "components": [
                {"type": "FlightBody", "climbTurnStick": "Sticks/joy1", "moveStick": "Sticks/joy2"}]})" +
                                 extra)}},
               options(platform)) {
        // gtest's ASSERT macros return from the function they stand in, which a constructor does
        // not allow, so the load is checked with EXPECT and the log is printed with the failure.
        EXPECT_TRUE(game.load(0)) << game.logText();
        body = game.find("Heli")->get<FlightBody>();
        climbTurn = game.find("Sticks/joy1")->get<FlightStick>();
        move = game.find("Sticks/joy2")->get<FlightStick>();
        tr = &game.find("Heli")->transform();
        // One frame runs before a test looks at the craft, so values the body works out as it
        // updates, such as its altitude, are there to read.
        game.frames(1);
    }
    // Static because it is called in the initialiser of game, while the object is still being
    // built; it needs nothing but its argument.
    static TestGame::Options options(swim::device::Platform p) {
        TestGame::Options o;
        o.platform = p;
        return o;
    }
    // Holds the sticks for that long, then lets them go.
    void fly(Vec2 ct, Vec2 mv, double seconds) {
        // Both sticks are forced, also when a push is {0, 0}, so a push left over from an earlier
        // call or test step is replaced.
        climbTurn->force(ct);
        move->force(mv);
        // Frames last a sixtieth of a second here, and the count is rounded to the nearest whole
        // one. 90.0 / 70.0 seconds is 77.14 frames, so 77 run, and at 70 degrees a second the
        // craft turns 89.8 degrees instead of 90.
        game.frames(static_cast<int>(std::lround(seconds * 60)));
        // Letting go does not stop the craft at once. No frame runs after the release, so a test
        // that reads the body right after this call still sees the speed and tilt of the flight.
        climbTurn->release();
        move->release();
    }
};

// Three seconds with centred sticks. Comparing all three axes catches a slow sinking as well as a
// sideways drift.
TEST(VehiclesFlight, LetGoItHoversWhereItIs) {
    Flight f;
    Vec3 before = f.tr->position();
    f.game.frames(180);
    Vec3 after = f.tr->position();
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    EXPECT_FALSE(f.body->grounded);
    EXPECT_NEAR(f.body->altitude, 10.0f, 1e-3f);
    EXPECT_FALSE(f.game.logContains("[error]")) << f.game.logText();
}

TEST(VehiclesFlight, EachPushMovesItItsOwnWayAndTiltsItIntoTheMotion) {
    struct Row {
        const char* what;
        Vec2 climbTurn, move;
        double seconds;
        Vec3 lo, hi;           // where it may be, relative to where it started
        // In degrees: pitch is positive with the nose down, roll is positive with the right side
        // down, and the heading grows when turning right.
        float minPitch, maxPitch, minRoll, maxRoll, heading;
    };
    // Defaults: climb 4, descend 3, forward 9, sideways 5 units a second, turn 70 degrees a
    // second, tilt at most 18 degrees; speeds ease in, so a push gives a little less at first.
    const Row rows[] = {
        {"climb", {0, 1}, {0, 0}, 2.0, {-0.01f, 6.0f, -0.01f}, {0.01f, 8.0f, 0.01f}, -0.1f, 0.1f, -0.1f, 0.1f, 0},
        {"descend, high up", {0, -1}, {0, 0}, 1.0, {-0.01f, -3.0f, -0.01f}, {0.01f, -1.5f, 0.01f}, -0.1f, 0.1f, -0.1f, 0.1f, 0},
        {"forward, nose down", {0, 0}, {0, 1}, 2.0, {-0.01f, -0.01f, 11.0f}, {0.01f, 0.01f, 18.0f}, 12.0f, 18.0f, -0.1f, 0.1f, 0},
        {"back, nose up", {0, 0}, {0, -1}, 2.0, {-0.01f, -0.01f, -18.0f}, {0.01f, 0.01f, -11.0f}, -18.0f, -12.0f, -0.1f, 0.1f, 0},
        {"sideways right, right side down", {0, 0}, {1, 0}, 2.0, {6.0f, -0.01f, -0.01f}, {10.0f, 0.01f, 0.01f}, -0.1f, 0.1f, 12.0f, 18.0f, 0},
        {"sideways left, left side down", {0, 0}, {-1, 0}, 2.0, {-10.0f, -0.01f, -0.01f}, {-6.0f, 0.01f, 0.01f}, -0.1f, 0.1f, -18.0f, -12.0f, 0},
        {"turn right on the spot", {1, 0}, {0, 0}, 1.0, {-0.01f, -0.01f, -0.01f}, {0.01f, 0.01f, 0.01f}, -0.1f, 0.1f, -0.1f, 0.1f, 70},
        {"a half push turns half as fast", {0.5f, 0}, {0, 0}, 1.0, {-0.01f, -0.01f, -0.01f}, {0.01f, 0.01f, 0.01f}, -0.1f, 0.1f, -0.1f, 0.1f, 35},
    };
    // Each row gets a new craft, so speed, tilt and heading from one push cannot leak into the
    // next.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Flight f;
        Vec3 start = f.tr->position();
        f.climbTurn->force(r.climbTurn);
        f.move->force(r.move);
        f.game.frames(static_cast<int>(std::lround(r.seconds * 60)));
        Vec3 d = f.tr->position() - start;
        // The far bound is full speed for the whole time and the near one leaves room for easing
        // in. Forward at 9 units a second for 2 seconds gives at most 18, and 11 is the least
        // accepted; climbing at 4 gives at most 8, with 6 as the least. The other axes may move by
        // no more than 0.01.
        EXPECT_GE(d.x, r.lo.x);
        EXPECT_LE(d.x, r.hi.x);
        EXPECT_GE(d.y, r.lo.y);
        EXPECT_LE(d.y, r.hi.y);
        EXPECT_GE(d.z, r.lo.z);
        EXPECT_LE(d.z, r.hi.z);
        EXPECT_GE(f.body->pitch, r.minPitch);
        EXPECT_LE(f.body->pitch, r.maxPitch);
        EXPECT_GE(f.body->roll, r.minRoll);
        EXPECT_LE(f.body->roll, r.maxRoll);
        // A full turn covers about 1.17 degrees a frame, so the tolerance of 0.5 does not forgive
        // even one lost frame. Turning is therefore held to its full rate from the start, unlike
        // the moves, which may ease in.
        EXPECT_NEAR(f.body->heading, r.heading, 0.5f);
        // The drawn craft leans the way the body says: its nose follows the pitch.
        Vec3 nose = f.tr->forward();
        // The forward vector has length 1, so with the nose down by p degrees its y is -sin(p). At
        // 15 degrees nose.y is about -0.26, and the arcsine of 0.26 leads back to 15. Heading and
        // roll do not change that y, so the formula holds in all rows.
        EXPECT_NEAR(std::asin(-nose.y) * 180 / 3.14159265f, f.body->pitch, 0.5f);
    }
}

TEST(VehiclesFlight, ItFliesAlongItsOwnHeadingAfterATurn) {
    Flight f;
    f.fly({1, 0}, {0, 0}, 90.0 / 70.0);  // a quarter turn to the right
    EXPECT_NEAR(f.body->heading, 90.0f, 1.5f);
    // Taken after the turn, so that d below holds the forward flight alone.
    Vec3 start = f.tr->position();
    f.fly({0, 0}, {0, 1}, 2.0);
    Vec3 d = f.tr->position() - start;
    EXPECT_GT(d.x, 10.0f) << "forward is now +x";
    // The turn ends about 0.17 degrees short of 90, which over at most 18 units leaves a drift
    // along z of some 0.05, well inside the tolerance.
    EXPECT_NEAR(d.z, 0.0f, 0.5f);
}

TEST(VehiclesFlight, LetGoAfterFlyingItSlowsToAStopAndLevelsOut) {
    Flight f;
    // Forward and sideways together, so that pitch and roll both have something to level out from.
    f.fly({0, 0}, {1, 1}, 2.0);
    EXPECT_GT(f.body->pitch, 8.0f);
    EXPECT_GT(f.body->roll, 8.0f);
    // Four seconds with the sticks released, time for the eased speeds and the tilt to run down.
    f.game.frames(240);
    EXPECT_NEAR(f.body->pitch, 0.0f, 0.5f);
    EXPECT_NEAR(f.body->roll, 0.0f, 0.5f);
    EXPECT_LT(f.body->velocity.length(), 0.05f);
    Vec3 up = f.tr->up();
    // up.y is the cosine of the total tilt, so 0.9999 allows about 0.8 degrees, whichever way the
    // craft leans.
    EXPECT_GT(up.y, 0.9999f) << "level again";
}

TEST(VehiclesFlight, HeldDownItComesDownSlowlyNearTheGroundAndRestsOnItsSkids) {
    Flight f;
    // The push stays forced through the whole loop, so the slowing near the ground has to come
    // from the body and not from the stick.
    f.climbTurn->force({0, -1});
    float fastestNearGround = 0, fastestHigh = 0;
    float lastY = f.tr->position().y;
    for (int i = 0; i < 60 * 15; ++i) {
        // Read before the step, because the height at which a step begins decides which limit
        // applies to it. A step that starts above the landing height and ends below it counts as
        // high.
        float altitudeBefore = f.body->altitude;
        f.game.frames(1);
        float y = f.tr->position().y;
        // One frame's drop turned into units a second: 0.05 in a sixtieth of a second is 3.
        float speed = (lastY - y) * 60.0f;
        lastY = y;
        // Steps that begin within 0.1 below the landing height go into the high group, so the
        // exact moment of slowing down is not held to the landing rate.
        if (altitudeBefore < f.body->landingHeight - 0.1f)
            fastestNearGround = std::max(fastestNearGround, speed);
        else
            fastestHigh = std::max(fastestHigh, speed);
    }
    // Without this lower bound, a craft that barely moved would pass both upper limits below.
    EXPECT_GT(fastestHigh, 2.5f) << "high up it descends at almost its full rate";
    EXPECT_LE(fastestHigh, f.body->descendSpeed + 1e-3f);
    EXPECT_LE(fastestNearGround, f.body->landingSpeed + 1e-3f) << "near the ground no faster than the landing rate";
    EXPECT_TRUE(f.body->grounded);
    // The ground's top is at 0, so at rest the origin is exactly skidDepth above it.
    EXPECT_NEAR(f.tr->position().y, f.body->skidDepth, 1e-3f) << "its skids on the ground's top";
    EXPECT_NEAR(f.body->velocity.y, 0.0f, 1e-4f);

    // On its skids a forward push does not slide it; climbing with it flies off.
    Vec3 rest = f.tr->position();
    f.climbTurn->force({0, 0});
    f.fly({0, 0}, {0, 1}, 1.0);
    EXPECT_NEAR((f.tr->position() - rest).length(), 0.0f, 1e-3f);
    // The same forward push now has to carry the craft along, because climbing takes it off the
    // ground. The bounds are loose since both speeds ease in from rest.
    f.fly({0, 1}, {0, 1}, 1.0);
    EXPECT_GT(f.tr->position().y, rest.y + 1.0f);
    EXPECT_GT(f.tr->position().z, rest.z + 2.0f);
}

TEST(VehiclesFlight, ItStopsShortOfAWallInItsWay) {
    // The wall is 1 thick and centred at z 12, so its near face is at 11.5. It reaches from -5 to
    // 25 in height and 20 to each side, so a craft flying straight ahead at y 11 cannot miss it.
    Flight f(R"(, {"name": "Wall", "position": [0, 10, 12], "components": [{"type": "BoxCollider", "size": [40, 30, 1]}]})");
    // Without the wall, five seconds at up to 9 units a second would carry it far beyond z 12.
    f.fly({0, 0}, {0, 1}, 5.0);
    EXPECT_LT(f.tr->position().z, 11.5f) << "in front of the wall's face";
    EXPECT_GT(f.tr->position().z, 8.0f) << "it got there";
    // The push was held until the last frame and no frame has run since, so this zero comes from
    // the wall and not from letting go.
    EXPECT_LT(std::fabs(f.body->velocity.z), 1e-3f);
}

TEST(VehiclesFlight, SticksThatAreHiddenOffOrMissingPushNothing) {
    struct Row {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing and get
        // the craft as their argument.
        void (*spoil)(Flight&);
    };
    const Row rows[] = {
        {"hidden", [](Flight& f) { f.game.find("Sticks/joy2")->setActive(false); }},
        {"switched off", [](Flight& f) { f.move->setEnabled(false); }},
        {"not set", [](Flight& f) { f.body->moveStick = {}; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Flight f;
        Vec3 start = f.tr->position();
        // The push is set before the stick is spoiled, so a value the stick may still hold must
        // not reach the craft. Done the other way round, the test would miss a stale push.
        f.move->force({0, 1});
        r.spoil(f);
        f.game.frames(60);
        EXPECT_NEAR((f.tr->position() - start).length(), 0.0f, 1e-4f);
        EXPECT_FALSE(f.game.logContains("[error]")) << f.game.logText();
    }
}

TEST(VehiclesFlight, EachStickAnswersItsOwnKeysOnADesktopOnly) {
    using swim::input::Key;
    struct Row {
        const char* what;
        swim::device::Platform platform;
        Key key;
        Vec2 climbTurn, move;  // the sticks' pushes while the key is held
    };
    const Row rows[] = {
        {"W climbs", swim::device::Platform::Desktop, Key::W, {0, 1}, {0, 0}},
        {"S descends", swim::device::Platform::Desktop, Key::S, {0, -1}, {0, 0}},
        {"D turns right", swim::device::Platform::Desktop, Key::D, {1, 0}, {0, 0}},
        {"Up flies forward", swim::device::Platform::Desktop, Key::Up, {0, 0}, {0, 1}},
        {"Left flies to the left", swim::device::Platform::Desktop, Key::Left, {0, 0}, {-1, 0}},
        {"the editor has keys too", swim::device::Platform::Editor, Key::Up, {0, 0}, {0, 1}},
        {"a phone has none", swim::device::Platform::Android, Key::W, {0, 0}, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Flight f("", r.platform);
        f.game.holdKey(r.key, true);
        f.game.frames(2);
        // Compared as exact values: after two frames a key counts as a full push of 1 or -1, with
        // no partial push on the way.
        EXPECT_FLOAT_EQ(f.climbTurn->axis.x, r.climbTurn.x);
        EXPECT_FLOAT_EQ(f.climbTurn->axis.y, r.climbTurn.y);
        // Both sticks are checked in every row, so a key that moved the wrong stick as well would
        // show up.
        EXPECT_FLOAT_EQ(f.move->axis.x, r.move.x);
        EXPECT_FLOAT_EQ(f.move->axis.y, r.move.y);
        EXPECT_EQ(f.climbTurn->pushed, r.climbTurn.x != 0 || r.climbTurn.y != 0);
        f.game.holdKey(r.key, false);
        // One frame after the key is let go is enough for both sticks to report no push.
        f.game.frames(1);
        EXPECT_FALSE(f.climbTurn->pushed);
        EXPECT_FALSE(f.move->pushed);
    }
}

// The shadow mark lies level on whatever is straight under the craft, also while it tilts, and
// hides while nothing is under it.
TEST(VehiclesFlight, ItsShadowLiesLevelOnWhatIsUnderItAndHidesOverNothing) {
    for (bool ground : {true, false}) {
        SCOPED_TRACE(ground ? "over the ground" : "over nothing");
        // The scene is built here because Flight puts in a ground of its own. Each piece brings
        // its own leading comma, so the list stays valid when the ground is left out.
        std::string scene = levelScene(std::string(ground ? R"(,
              {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]})"
                                                           : "") +
                                       R"(,
              {"name": "Heli", "position": [0, 11, 0], "components": [
                {"type": "FlightBody", "climbTurnStick": "Sticks/joy1", "moveStick": "Sticks/joy2", "shadow": "Heli/Shadow"}],
               "children": [{"name": "Shadow", "position": [0, -1, 0]}]})");
        TestGame game({{0, scene}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        // Pushed sideways and forward at once, so the craft leans about two axes while the mark
        // has to stay level.
        game.find("Sticks/joy2")->get<FlightStick>()->force({0.6f, 1});
        game.frames(90);
        swim::SceneObject* mark = game.find("Heli/Shadow");
        EXPECT_EQ(mark->activeSelf(), ground);
        // Over nothing it is enough that the mark is hidden; where it lies then does not matter.
        if (!ground) continue;
        Vec3 heli = game.find("Heli")->transform().position(), at = mark->transform().position();
        EXPECT_GT(game.find("Heli")->get<FlightBody>()->pitch, 5.0f) << "the craft leans";
        EXPECT_NEAR(at.x, heli.x, 1e-3f);
        EXPECT_NEAR(at.z, heli.z, 1e-3f);
        EXPECT_NEAR(at.y, 0.03f, 1e-3f) << "just on the ground's top";
        // The mark is a child of the craft and would lean with it unless its own rotation is
        // corrected. The bound allows about a quarter of a degree, while the craft is pitched by
        // more than 5.
        EXPECT_GT(mark->transform().up().y, 0.99999f) << "level";
    }
}

// Settings that make no sense (negative speeds, rates, tilt, skids, reach) are made usable:
// the craft stays put or moves sanely, never off to nowhere.
TEST(VehiclesFlight, NonsenseSettingsLeaveItFlyableAndFinite) {
    Flight f;
    // The values are changed on a craft that has already run a frame, so a check made only at
    // start would come too early for them.
    f.body->climbSpeed = -5;
    f.body->forwardSpeed = -9;
    f.body->response = -2;
    f.body->maxTilt = -30;
    f.body->skidDepth = -2;
    f.body->radius = -1;
    f.body->maxHeight = -10;
    Vec3 start = f.tr->position();
    f.fly({1, 1}, {1, 1}, 2.0);
    Vec3 p = f.tr->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // This also shows that the height limit of -10 does not drag down a craft that is at y 11.
    EXPECT_NEAR((p - start).length(), 0.0f, 1e-3f) << "with no response it does not move";
    // The turn rate keeps its default and the stick is pushed to the right, so the heading may
    // well change; it only has to stay a number.
    EXPECT_TRUE(std::isfinite(f.body->heading));
    EXPECT_NEAR(f.body->pitch, 0.0f, 1e-4f);
    EXPECT_FALSE(f.game.logContains("[error]")) << f.game.logText();
}

// ---- the landing ----

struct LandingRow {
    // Rows are filled in by position, so the order of these fields matters. The position,
    // rotation, offset and extra objects go into the scene, while this text and lands serve the
    // test.
    const char* what;
    Vec3 position;        // the craft
    Vec3 euler;           // its rotation
    Vec3 offset;          // downoffSets
    std::string extra;    // more objects
    bool lands;
};

// The pad (tagged "helidesti") is 3 x 3 with its top at 0.1.
std::string landingScene(const LandingRow& r) {
    return levelScene(R"(,
      {"name": "Pad", "tag": "helidesti", "components": [{"type": "BoxCollider", "size": [3, 0.2, 3]}]},
      {"name": "Heli", "position": )" + vec(r.position) + R"(, "rotation": )" + vec(r.euler) + R"(,
       "components": [{"type": "AudioSource", "clip": "rotor", "loop": true},
                      {"type": "HelicopterLanding", "joy1": "Sticks/joy1", "joy2": "Sticks/joy2", "downoffSets": )" +
                      vec(r.offset) + "}]}" + r.extra);
}

// A craft standing still: it has landed when its own down axis meets the pad within 1.25 (the
// skids a quarter of a unit above it, for a craft 1 unit above its skids) and it is level within
// 10 degrees.
TEST(VehiclesFront, AStillCraftHasLandedOnlyLowAndLevelOverThePadAlongItsOwnDownAxis) {
    const std::string roof =
        R"(, {"name": "Roof", "tag": "ground", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "size": [4, 0.2, 4]}]})";
    const std::string ground =
        R"(, {"name": "Ground", "tag": "ground", "position": [8, -0.4, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]})";
    const std::string otherPad =
        R"(, {"name": "Deck", "tag": "destination", "position": [8, 0, 0], "components": [{"type": "BoxCollider", "size": [3, 0.2, 3]}]})";
    const LandingRow rows[] = {
        {"on its skids on the pad", {0, 1.1f, 0}, {}, {}, "", true},
        {"a fifth of a unit above it: touching down", {0, 1.3f, 0}, {}, {}, "", true},
        {"half a unit above it: still hovering", {0, 1.6f, 0}, {}, {}, "", false},
        {"4 above it: hovering, not landed", {0, 4.1f, 0}, {}, {}, "", false},
        {"a little nose down on it", {0, 1.1f, 0}, {5, 0, 0}, {}, "", true},
        {"nose down 15 degrees: not level", {0, 1.1f, 0}, {15, 0, 0}, {}, "", false},
        {"rolled 15 degrees: not level", {0, 1.1f, 0}, {0, 0, 15}, {}, "", false},
        {"upside down: its down axis points up", {0, 1.1f, 0}, {180, 0, 0}, {}, "", false},
        {"turned about the vertical still lands", {0, 1.1f, 0}, {0, 135, 0}, {}, "", true},
        {"something between it and the pad", {0, 3.1f, 0}, {}, {}, roof, false},
        {"standing on other ground", {8, 1.1f, 0}, {}, {}, ground, false},
        {"on another pad with another tag", {8, 1.1f, 0}, {}, {}, otherPad, false},
        {"the offset lowers the ray's start", {0, 4.1f, 0}, {}, {0, -3, 0}, "", true},
        {"the offset moves the start off the pad", {0, 1.1f, 0}, {}, {3, 0, 0}, "", false},
    };
    for (const LandingRow& r : rows) {
        SCOPED_TRACE(r.what);
        TestGame game({{0, landingScene(r)}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        game.frames(3);
        auto* front = game.find("Heli")->get<HelicopterLanding>();
        EXPECT_EQ(game.find("UI/Success")->activeSelf(), r.lands);
        EXPECT_EQ(front->a, !r.lands);
        EXPECT_EQ(game.find("Sticks/joy1")->activeSelf(), !r.lands);
        EXPECT_EQ(game.find("Sticks/joy2")->activeSelf(), !r.lands);
        EXPECT_EQ(swim::game_time::scale(), r.lands ? 0.0f : 1.0f);
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

// A craft on the move: passing over the pad, however low, is no landing; only a slow touch-down
// is (at most 1.5 units a second over the ground and 1.5 up or down). The craft is moved by the
// test at a steady speed along +z, frame by frame, across or onto the 3 x 3 pad (top at 0.1).
TEST(VehiclesFront, AFlyByIsNoLandingASlowTouchDownIs) {
    struct Row {
        const char* what;
        Vec3 from;      // where it starts
        Vec3 velocity;  // units a second
        Vec3 euler;
        int frames;
        bool lands;
    };
    const Row rows[] = {
        {"over it at full speed, 3.3 up, nose down", {0, 3.4f, -4}, {0, 0, 9}, {18, 0, 0}, 54, false},
        {"skimming it at full speed on its skids' height", {0, 1.1f, -4}, {0, 0, 9}, {}, 54, false},
        {"sliding across it at 3 a second", {0, 1.1f, -1.2f}, {0, 0, 3}, {}, 48, false},
        {"sinking through at 3 a second", {0, 1.5f, 0}, {0, -3, 0}, {}, 5, false},
        {"climbing off it at 3 a second", {0, 1.1f, 0}, {0, 3, 0}, {}, 20, false},
        {"drifting onto it at 1 a second", {0, 1.1f, -2.0f}, {0, 0, 1}, {}, 60, true},
        {"sinking onto it at 1 a second", {0, 2.1f, 0}, {0, -1, 0}, {}, 55, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LandingRow at{r.what, r.from, r.euler, {}, "", false};
        TestGame game({{0, landingScene(at)}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        swim::Transform& craft = game.find("Heli")->transform();
        bool landed = false;
        for (int f = 0; f < r.frames && !landed; ++f) {
            craft.setPosition(craft.position() + r.velocity * (1.0f / 60.0f));
            game.frames(1);
            landed = game.find("UI/Success")->activeSelf();
        }
        EXPECT_EQ(landed, r.lands);
        auto* front = game.find("Heli")->get<HelicopterLanding>();
        EXPECT_EQ(front->a, !r.lands);
        if (!r.lands) {
            Vec3 v = r.velocity;
            EXPECT_NEAR(front->groundSpeed, std::hypot(v.x, v.z), 1e-2f) << "measured from its motion";
            EXPECT_NEAR(front->climbSpeed, v.y, 1e-2f);
        }
    }
}

TEST(VehiclesFront, SuccessIsDeclaredOnceAndTheCraftStaysOnThePad) {
    LandingRow on{"on the pad", {0, 1.1f, 0}, {}, {}, "", true};
    TestGame game({{0, landingScene(on)}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(2);
    ASSERT_TRUE(game.find("UI/Success")->activeSelf());
    // Put the level back as it was, as if the dialog had never been: the landing stays declared.
    game.find("UI/Success")->setActive(false);
    game.find("Sticks/joy1")->setActive(true);
    swim::game_time::setScale(1);
    game.frames(30);
    EXPECT_FALSE(game.find("UI/Success")->activeSelf()) << "the dialog is not opened again";
    EXPECT_TRUE(game.find("Sticks/joy1")->activeSelf()) << "nor the sticks hidden again";
    EXPECT_FALSE(game.find("Heli")->get<HelicopterLanding>()->a);
    Vec3 p = game.find("Heli")->transform().position();
    EXPECT_NEAR(p.y, 1.1f, 1e-5f);
}

TEST(VehiclesFront, TheRotorIsStartedOnceAndLeftRunning) {
    struct SoundGame {
        SoundGame() { swim::engine::audio::reset(); }
        ~SoundGame() { swim::engine::audio::reset(); }
    } sound;
    LandingRow high{"high up", {0, 20, 0}, {}, {}, "", false};
    TestGame game({{0, landingScene(high)}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto rotorPlays = [] {
        int n = 0;
        for (const auto& p : swim::engine::audio::playLog()) n += p.clip == "rotor" ? 1 : 0;
        return n;
    };
    game.frames(120);
    auto* rotor = game.find("Heli")->get<swim::AudioSource>();
    EXPECT_TRUE(rotor->isPlaying());
    EXPECT_EQ(rotorPlays(), 1) << "started once in two seconds of frames, not once a frame";
    EXPECT_EQ(game.find("Heli")->get<HelicopterLanding>()->heliSound.get(), rotor);
    // Put away and brought out again (a vehicle swap): it starts again, once.
    game.find("Heli")->setActive(false);
    game.frames(2);
    game.find("Heli")->setActive(true);
    game.frames(60);
    EXPECT_TRUE(rotor->isPlaying());
    EXPECT_EQ(rotorPlays(), 2);
    // Stopped by something else: the next frame starts it again.
    rotor->stop();
    game.frames(1);
    EXPECT_TRUE(rotor->isPlaying());
    EXPECT_EQ(rotorPlays(), 3);
}

}  // namespace
