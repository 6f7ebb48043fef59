// The swimming race on the player's swimmer: the tagged volumes it enters, the laps, the
// standings board, and the outcome of the finish by level and finishing place.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "level/CarRaceCountdown.hpp"
#include "level/SwimRaceCountdown.hpp"
#include "missions/PathFollower.hpp"
#include "missions/SwimmingRace.hpp"
#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "support/TestGame.hpp"
#include "vehicles/SmoothFollow.hpp"

namespace {

using swim::test_support::FileText;
using swim::test_support::TestGame;

// A fragment, not a whole JSON value: one "clips" member to be spliced into an Animator's braces
// after a comma. The swimmer and the opponents share it, so all four can be expected to reach the
// same state names.
constexpr const char* kSwimmerClips =
    R"("clips": [{"name": "jump", "length": 0.5}, {"name": "swimming", "length": 1, "loop": true},
                  {"name": "swimedge", "length": 1}])";

// A pool level: the dialogs on the main camera, the swimmer with its race, three opponents whose
// lanes end at the opponents' finish wall, and the tagged volumes.
std::string raceScene(const std::string& opponentSpeed = "0") {
    // Each pass appends an opponent and its lane, and ends in a comma because the text is spliced
    // in front of the opponents' wall. With i = 2 it gives C2 at x = 4 and a lane ending at (4, 0,
    // 30). The speed is pasted in as a bare JSON number, so it has to be numeric text; at the
    // default "0" the opponents stay put and leave the finish count to the test.
    std::string opponents;
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        std::string x = std::to_string(i * 2);
        opponents += R"(
      {"name": "C)" + n + R"(", "position": [)" + x + R"(, 0, 0], "components": [{"type": "Animator", )" + kSwimmerClips +
                     R"(}, {"type": "PathFollower", "enabled": false, "speed": )" + opponentSpeed +
                     R"(, "pathsGiven": "Lane)" + n + R"("}]},
      {"name": "Lane)" + n + R"(", "children": [{"name": "End", "position": [)" + x + R"(, 0, 30]}]},)";
    }
    // The opponents' wall is centred at x = 4, z = 10 and scaled to 8 across, so the lanes at x =
    // 2, 4 and 6 run into it before their ends at z = 30. The tagged volumes have no colliders
    // here: tests hand them to the race script directly, and physicalRace() swaps in boxes where
    // contact itself is under test.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [30, 0, 0],
       "components": [{"type": "Camera"},
         {"type": "GameDialogs", "success": "UI/Success", "failed": "UI/Failed", "timesup": "UI/TimesUp",
          "gameover": "UI/GameOver", "paused": "UI/Paused", "allBG": "UI/BG", "loading": "UI/Loading",
          "gearpad": "Pads/Gear", "breakpad": "Pads/Brake", "racepad": "Pads/Gas",
          "joycontrol1": "Pads/J1", "joycontrol2": "Pads/J2", "joystickcontrols": "Pads/Joysticks",
          "tmcash": "HUD/Cash"}]},
      {"name": "UI", "children": [
        {"name": "Success", "active": false}, {"name": "Failed", "active": false}, {"name": "TimesUp", "active": false},
        {"name": "GameOver", "active": false}, {"name": "Paused", "active": false}, {"name": "BG", "active": false},
        {"name": "Loading", "active": false}]},
      {"name": "Pads", "children": [{"name": "Gear"}, {"name": "Brake"}, {"name": "Gas"}, {"name": "J1"}, {"name": "J2"},
                                    {"name": "Joysticks"}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Cash", "components": [{"type": "TextLabel"}]},
        {"name": "Count", "components": [{"type": "UiText"}]},
        {"name": "Board1", "components": [{"type": "TextLabel", "text": "-"}]},
        {"name": "Board2", "components": [{"type": "TextLabel", "text": "-"}]},
        {"name": "Board3", "components": [{"type": "TextLabel", "text": "-"}]},
        {"name": "Board4", "components": [{"type": "TextLabel", "text": "-"}]},
        {"name": "Laps", "components": [{"type": "TextLabel"}]}]},
      {"name": "Swimmer", "components": [
        {"type": "RigidBody", "useGravity": false},
        {"type": "Animator", )" + std::string(kSwimmerClips) + R"(},
        {"type": "SwimRaceCountdown", "enabled": false, "countdownText": "HUD/Count"},
        {"type": "CarRaceCountdown", "enabled": false, "countdownText": "HUD/Count"},
        {"type": "SwimmingRace", "cam": "Main Camera", "joy": "Joy", "pcam": "PCam", "C1": "C1", "C2": "C2", "C3": "C3",
         "WP": "WP", "WP1": "WP1", "WP2": "WP2", "WP3": "WP3", "WP4": "WP4",
         "lapdestination": "LapMarker2", "lapdestination1": "LapMarker1", "finalcube": "Final",
         "Text1": "HUD/Board1", "Text2": "HUD/Board2", "Text3": "HUD/Board3", "Text4": "HUD/Board4",
         "Lap": 0, "LapText": "HUD/Laps"}]},)" +
           opponents + R"(
      {"name": "OpponentsFinish", "children": [{"name": "helidestination", "position": [4, 0, 10], "scale": [8, 2, 1],
        "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
      {"name": "Joy", "active": false}, {"name": "PCam", "active": false},
      {"name": "WP", "active": false}, {"name": "WP1", "active": false}, {"name": "WP2", "active": false},
      {"name": "WP3", "active": false}, {"name": "WP4", "active": false},
      {"name": "LapMarker1"}, {"name": "LapMarker2", "active": false}, {"name": "Final", "active": false},
      {"name": "Pool", "tag": "pool"}, {"name": "Lap1", "tag": "Lapdesti1"}, {"name": "Lap2", "tag": "Lapdesti"},
      {"name": "Finish", "tag": "helidesti"}, {"name": "Surface", "tag": "suface"}, {"name": "StartZone", "tag": "start"},
      {"name": "Rock", "position": [20, 0, 20], "components": [{"type": "BoxCollider"}, {"type": "WaterfallRock", "waterfall": "Waterfall"}]},
      {"name": "Waterfall", "active": false}
    ]})";
}

// Registers the same text under scene numbers 2 to 14, so the level number is the sole difference
// between two loads and whatever changes with it comes from the scripts.
std::map<int, FileText> raceScenes(const std::string& opponentSpeed = "0") {
    std::map<int, FileText> scenes;
    for (int i = 2; i <= 14; ++i) scenes.emplace(i, raceScene(opponentSpeed));
    return scenes;
}

struct RaceGame {
    TestGame game;
    explicit RaceGame(const std::string& opponentSpeed = "0") : game(raceScenes(opponentSpeed)) {}
    // Runs one frame after the load so that the components have started before a test touches
    // them.
    bool load(int scene) {
        bool ok = game.load(scene);
        game.frames(1);
        return ok && race() != nullptr;
    }
    // The path has to name an object of the scene, since the pointer is dereferenced as it comes;
    // the helpers below share that precondition.
    swim::SceneObject& obj(const char* path) { return *game.find(path); }
    SwimmingRace* race() { return game.find("Swimmer")->get<SwimmingRace>(); }
    // The swimmer enters a tagged volume.
    void enter(const char* volume) { race()->triggerEntered(obj(volume)); }
    bool shown(const char* path) { return obj(path).activeSelf(); }
    std::string label(const char* path) { return obj(path).require<swim::TextLabel>().text; }
    std::string state(const char* path) { return obj(path).require<swim::Animator>().state(); }
};

TEST(MissionsSwimRace, FinishOutcomeByLevelAndOpponentsAlreadyIn) {
    enum Expect { Win, Lose, Nothing };
    struct Row {
        int scene;
        int finished;
        Expect expect;
    };
    // The player's place is the count plus one. In scene 3 two opponents in still win and three
    // lose, so third place is enough; scenes 6 and 8 need second, scenes 9 and 10 first. The rows
    // for scenes 2, 12, 13 and 14 expect neither dialog.
    const Row rows[] = {
        {3, 0, Win},      {3, 2, Win},      {3, 3, Lose},  {4, 2, Win},  {4, 3, Lose},     {5, 1, Win},
        {5, 4, Lose},     {6, 1, Win},      {6, 2, Lose},  {7, 0, Win},  {7, 2, Lose},     {7, 3, Lose},
        {8, 1, Win},      {8, 2, Lose},     {9, 0, Win},   {9, 1, Lose}, {10, 0, Win},     {10, 1, Lose},
        {11, 0, Win},     {11, 3, Lose},    {2, 0, Nothing}, {12, 0, Nothing}, {13, 3, Nothing}, {14, 0, Nothing},
    };
    // One game serves all rows and each row loads its scene afresh. What outlives a load has to be
    // put back by hand at the top of the row: the static camera flag and the log.
    RaceGame g;
    for (const Row& r : rows) {
        SCOPED_TRACE("scene " + std::to_string(r.scene) + ", " + std::to_string(r.finished) + " opponents in");
        // The flag is static and the finish clears it, so without this line the second row would
        // find it false already and the check further down could not fail.
        SmoothFollow::changecam1 = true;
        ASSERT_TRUE(g.load(r.scene)) << g.game.logText();
        g.game.clearLog();
        // Sets up a race under way, with the main camera off and the race camera and joystick on,
        // so that each of the finish's switches has something to change.
        g.obj("Main Camera").require<swim::Camera>().setEnabled(false);
        g.obj("PCam").setActive(true);
        g.obj("Joy").setActive(true);
        // Set after the load because starting the race resets it to 0.
        SwimmingRace::Result = r.finished;

        g.enter("Finish");
        EXPECT_EQ(g.race()->Lap, 1);
        EXPECT_EQ(g.game.countLog("com"), 1);
        EXPECT_TRUE(g.obj("Swimmer").require<swim::RigidBody>().isKinematic) << "the swimmer is frozen";
        EXPECT_EQ(g.state("Swimmer"), "swimedge");
        EXPECT_TRUE(g.obj("Main Camera").require<swim::Camera>().enabled());
        EXPECT_FALSE(SmoothFollow::changecam1) << "the follow camera is asked for the pool-edge view";
        EXPECT_FALSE(g.shown("PCam"));
        EXPECT_FALSE(g.shown("Joy"));

        g.game.frames(170);  // 2.8 s: the outcome waits 3 s
        EXPECT_FALSE(g.shown("UI/Success"));
        EXPECT_FALSE(g.shown("UI/Failed"));
        // 170 + 20 frames are 190, about 3.17 s at 60 a second, so the two sets of checks stand on
        // either side of the 3 s wait.
        g.game.frames(20);
        EXPECT_EQ(g.shown("UI/Success"), r.expect == Win);
        EXPECT_EQ(g.shown("UI/Failed"), r.expect == Lose);
        EXPECT_EQ(g.game.countLog("kill"), r.expect == Lose ? 1 : 0);
        EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
    }
}

TEST(MissionsSwimRace, StandingsBoardFollowsTheFinishCount) {
    struct Row {
        int finished;
        const char* board[4];
    };
    // The order of the rows matters: those for 4 and -1 expect the board that 3 left behind, so
    // they have to come after it.
    const Row rows[] = {
        {0, {"P l a y e r", "M a x", "C e i l", "B u d"}},
        {1, {"M a x", "P l a y e r", "C e i l", "B u d"}},
        {2, {"C e i l", "B u d", "M a x", "P l a y e r"}},
        {3, {"B u d", "M a x", "C e i l", "P l a y e r"}},
        {4, {"B u d", "M a x", "C e i l", "P l a y e r"}},  // any other count leaves the board as it was
        {-1, {"B u d", "M a x", "C e i l", "P l a y e r"}},
    };
    RaceGame g;
    ASSERT_TRUE(g.load(3));
    EXPECT_EQ(SwimmingRace::Result, 0) << "set to 0 when the race starts";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.finished);
        SwimmingRace::Result = r.finished;
        g.game.frames(1);
        const char* labels[] = {"HUD/Board1", "HUD/Board2", "HUD/Board3", "HUD/Board4"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g.label(labels[i]), r.board[i]) << labels[i];
    }
}

// From the touch of the wall the board keeps the player in the place they finished in, while the
// opponents behind still count themselves in; the race's own board holds until then.
TEST(MissionsSwimRace, TheBoardKeepsThePlayersPlaceOnceTheyHaveFinished) {
    struct Row {
        int inAtFinish;
        const char* board[4];  // from the finish to the end of the level
    };
    const Row rows[] = {
        {0, {"P l a y e r", "M a x", "C e i l", "B u d"}},
        {1, {"M a x", "P l a y e r", "C e i l", "B u d"}},
        {2, {"C e i l", "B u d", "P l a y e r", "M a x"}},  // third, not the race board's fourth
        {3, {"B u d", "M a x", "C e i l", "P l a y e r"}},
    };
    const char* labels[] = {"HUD/Board1", "HUD/Board2", "HUD/Board3", "HUD/Board4"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.inAtFinish);
        RaceGame g;
        ASSERT_TRUE(g.load(3));
        SwimmingRace::Result = r.inAtFinish;
        // Draws the race's own board once before the touch. With 2 in, that board has the player
        // fourth, so the finish must then correct it to third.
        g.game.frames(1);
        g.enter("Finish");
        // Runs from the count at the touch up to 3. For 0 in that means four boards, at 0, 1, 2
        // and 3, all expected to be the same.
        for (int later = r.inAtFinish; later <= 3; ++later) {
            SwimmingRace::Result = later;  // the others come in
            g.game.frames(1);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(g.label(labels[i]), r.board[i]) << labels[i] << ", " << later << " in";
        }
        // By now the count is 3, so in the row that began at 0 a place taken afresh would put
        // another name on the first line.
        g.enter("Finish");  // a second touch settles nothing new
        g.game.frames(1);
        EXPECT_EQ(g.label("HUD/Board1"), r.board[0]);
        EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
    }
}

// Result is static and outlives the scene, so a new race would begin with the old count if its
// start did not clear it. The 3 is left over on purpose.
TEST(MissionsSwimRace, ResultStartsAtZeroWithEveryLoad) {
    RaceGame g;
    ASSERT_TRUE(g.load(3));
    SwimmingRace::Result = 3;
    ASSERT_TRUE(g.load(4));
    EXPECT_EQ(SwimmingRace::Result, 0);
    EXPECT_EQ(g.label("HUD/Board1"), "P l a y e r");
}

// The label is refreshed in a frame, hence one frame between an entry and its check, and it
// carries a space before the number. The markers form a chain: the first hides itself and shows
// the second, the second does the same for the last.
TEST(MissionsSwimRace, LapsCountAtEachMarkerAndAtTheFinish) {
    RaceGame g;
    ASSERT_TRUE(g.load(12));
    g.game.frames(1);
    EXPECT_EQ(g.label("HUD/Laps"), " 0");
    g.enter("Lap1");
    g.game.frames(1);
    EXPECT_EQ(g.label("HUD/Laps"), " 1");
    EXPECT_FALSE(g.shown("LapMarker1"));
    EXPECT_TRUE(g.shown("LapMarker2"));
    g.enter("Lap2");
    g.game.frames(1);
    EXPECT_EQ(g.label("HUD/Laps"), " 2");
    EXPECT_FALSE(g.shown("LapMarker2"));
    EXPECT_TRUE(g.shown("Final"));
    g.enter("Finish");
    g.game.frames(1);
    EXPECT_EQ(g.label("HUD/Laps"), " 3");
    // Each entry counts again.
    g.enter("Lap1");
    g.game.frames(1);
    EXPECT_EQ(g.label("HUD/Laps"), " 4");
}

TEST(MissionsSwimRace, LandingInThePoolStartsTheOpponentsAndTheRaceCameraASecondLater) {
    RaceGame g;
    ASSERT_TRUE(g.load(5));
    auto& countdown = g.obj("Swimmer").require<SwimRaceCountdown>();
    // The scene has the countdown disabled. It is switched on here and seen to be still on two
    // frames later, so that the pool, not its own end, is what stops it.
    countdown.setEnabled(true);
    g.game.frames(2);
    ASSERT_TRUE(countdown.enabled());

    g.enter("Pool");
    EXPECT_TRUE(g.shown("Joy"));
    EXPECT_TRUE(g.shown("WP"));
    EXPECT_FALSE(countdown.enabled()) << "the countdown's zero step ends at the pool";
    for (const char* c : {"C1", "C2", "C3"}) EXPECT_TRUE(g.obj(c).require<PathFollower>().enabled()) << c;

    // 55 frames are 0.92 s, and the 10 that follow make 65, or 1.08 s, which brackets the race
    // camera's one-second wait.
    g.game.frames(55);
    EXPECT_FALSE(g.shown("PCam"));
    EXPECT_FALSE(g.shown("WP1"));
    EXPECT_TRUE(g.obj("Main Camera").require<swim::Camera>().enabled());
    g.game.frames(10);
    EXPECT_TRUE(g.shown("PCam"));
    EXPECT_FALSE(g.obj("Main Camera").require<swim::Camera>().enabled());
    for (const char* w : {"WP1", "WP2", "WP3", "WP4"}) EXPECT_TRUE(g.shown(w)) << w;
    for (const char* s : {"Swimmer", "C1", "C2", "C3"}) EXPECT_EQ(g.state(s), "swimming") << s;

    // A second landing starts the opponents again, also one that had stopped.
    g.obj("C2").require<PathFollower>().setEnabled(false);
    g.enter("Pool");
    EXPECT_TRUE(g.obj("C2").require<PathFollower>().enabled());
    EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
}

// The swimmer carries two countdowns: the start zone stops the CarRaceCountdown, the pool the
// SwimRaceCountdown. The failure dialog is checked before the surface as well, so the start zone
// cannot be what raised it.
TEST(MissionsSwimRace, SurfaceFailsAtOnceAndTheStartZoneStopsTheCarCountdown) {
    RaceGame g;
    ASSERT_TRUE(g.load(4));
    auto& carCountdown = g.obj("Swimmer").require<CarRaceCountdown>();
    carCountdown.setEnabled(true);
    g.game.frames(1);
    g.enter("StartZone");
    EXPECT_FALSE(carCountdown.enabled());
    EXPECT_FALSE(g.shown("UI/Failed"));
    g.enter("Surface");
    EXPECT_TRUE(g.shown("UI/Failed")) << "no wait";
    EXPECT_TRUE(g.shown("UI/BG"));
}

TEST(MissionsSwimRace, OpponentsCountThemselvesInAndDecideTheSwimmersPlace) {
    RaceGame g("30");  // opponents reach their finish wall within half a second
    ASSERT_TRUE(g.load(9));
    g.enter("Pool");
    g.game.frames(40);  // before the race camera's second: the opponents are in
    // The test does not set the count here: each opponent adds one on reaching the wall, so 3
    // shows that all of them arrived and none counted twice.
    EXPECT_EQ(SwimmingRace::Result, 3) << g.game.logText();
    EXPECT_EQ(g.game.countLog("helidestination"), 3);
    for (const char* c : {"C1", "C2", "C3"}) {
        EXPECT_FALSE(g.obj(c).require<PathFollower>().enabled()) << c << " stopped at the wall";
        EXPECT_EQ(g.state(c), "swimedge") << c;
    }
    EXPECT_EQ(g.label("HUD/Board1"), "B u d");
    EXPECT_EQ(g.label("HUD/Board4"), "P l a y e r");
    g.enter("Finish");
    g.game.frames(190);
    EXPECT_TRUE(g.shown("UI/Failed")) << "fourth place loses in scene 9";
    EXPECT_FALSE(g.shown("UI/Success"));
}

// The pool with real volumes: trigger boxes side by side along x, and a swimmer with a kinematic
// body and a ball collider that the test puts into them.
std::string physicalRace(bool withCountdown) {
    std::string scene = raceScene();
    // Replaces the first match only, and the text has to match to the letter, spaces included.
    // When it is not found, the assertion marks the test as failed and leaves just this lambda, so
    // the scene comes back without that change.
    auto swap = [&](const std::string& from, const std::string& to) {
        size_t at = scene.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        scene.replace(at, from.size(), to);
    };
    // The boxes lie at y = -50, far below the lanes and the swimmer's start, so the swimmer meets
    // none until the test moves it there. They stand 3 apart in x, which lets the ball of radius
    // 0.2 be in one at a time.
    auto volume = [](const char* name, const char* tag, int x) {
        return std::string(R"({"name": ")") + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
               std::to_string(x) + R"(, -50, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]})";
    };
    swap(R"({"name": "Pool", "tag": "pool"})", volume("Pool", "pool", 0));
    swap(R"({"name": "Lap1", "tag": "Lapdesti1"})", volume("Lap1", "Lapdesti1", 3));
    swap(R"({"name": "Finish", "tag": "helidesti"})", volume("Finish", "helidesti", 6));
    // Kinematic, so the body stays where the test puts it; the ball gives it a shape that can
    // overlap the boxes.
    swap(R"({"type": "RigidBody", "useGravity": false},)",
         R"({"type": "RigidBody", "useGravity": false, "isKinematic": true}, {"type": "SphereCollider", "radius": 0.2},)");
    // The comma belongs to the piece taken out, otherwise two would follow each other and the
    // component list would no longer be valid JSON.
    if (!withCountdown) swap(R"({"type": "SwimRaceCountdown", "enabled": false, "countdownText": "HUD/Count"},)", "");
    return scene;
}

TEST(MissionsSwimRace, TheSwimmerMeetsTheVolumesThroughThePhysicsWorld) {
    TestGame game({{3, physicalRace(true)}});
    ASSERT_TRUE(game.load(3)) << game.logText();
    game.frames(2);
    auto& swimmer = game.find("Swimmer")->transform();
    // Moves the body and gives the physics world two frames to find the overlap and report it to
    // the script.
    auto at = [&](float x) {
        swimmer.setPosition({x, -50, 0});
        game.frames(2);
    };
    at(0);
    EXPECT_TRUE(game.find("Joy")->activeSelf()) << game.logText();
    EXPECT_TRUE(game.find("C1")->require<PathFollower>().enabled());
    at(3);
    EXPECT_EQ(game.find("HUD/Laps")->require<swim::TextLabel>().text, " 1");
    at(6);
    EXPECT_EQ(game.countLog("com"), 1);
    EXPECT_FALSE(game.find("Joy")->activeSelf());
    // The opponents have speed 0, so the count is still 0 and the finish is a first place; 190
    // frames then outlast the 3 s wait.
    game.frames(190);
    EXPECT_TRUE(game.find("UI/Success")->activeSelf()) << "first place wins in scene 3";
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

// Pins down the order inside the pool entry: the joystick is shown and the camera sequence
// started, then the countdown is looked for, and the WP object and the opponents come after it.
// The failed lookup logs one error and ends the entry there.
TEST(MissionsSwimRace, AMissingCountdownEndsThePoolEntryAfterWhatCameBefore) {
    TestGame game({{3, physicalRace(false)}});
    ASSERT_TRUE(game.load(3)) << game.logText();
    game.frames(2);
    game.find("Swimmer")->transform().setPosition({0, -50, 0});
    game.frames(2);
    EXPECT_TRUE(game.find("Joy")->activeSelf()) << "shown before the countdown is looked for";
    EXPECT_FALSE(game.find("C1")->require<PathFollower>().enabled());
    EXPECT_FALSE(game.find("WP")->activeSelf());
    EXPECT_EQ(game.countLog("[error] SwimmingRace on \"Swimmer\", trigger entered"), 1) << game.logText();
    game.frames(62);
    EXPECT_TRUE(game.find("PCam")->activeSelf()) << "the race camera's sequence had already started";
}

TEST(MissionsSwimRace, TappingTheRockShowsTheWaterfall) {
    RaceGame g;
    ASSERT_TRUE(g.load(3));
    auto* cam = g.obj("Main Camera").get<swim::Camera>();
    swim::Vec3 on = cam->screenPointOf(g.obj("Rock").transform().position());
    // The mirror image of the rock across x = 0. That tap comes first, because once the waterfall
    // is shown a miss could not be told from a hit.
    swim::Vec3 off = cam->screenPointOf({-20, 0, 20});
    g.game.tapAt({off.x, off.y});
    EXPECT_FALSE(g.shown("Waterfall"));
    g.game.tapAt({on.x, on.y});
    EXPECT_TRUE(g.shown("Waterfall"));
}

}  // namespace
