// The pizza levels played by the real program, headless, from the input scripts shipped with
// them: the drive-thru (scene 15: drive into the bay at the window, order, the pizza boy, drive
// home), the delivery (scene 16: the pizza boy walks to the car and boards it, the drive, parking
// at house 5) and the restaurant on foot (scene 17: order at the highlighted table, carry the
// pizza to the customer). Each run is a process of its own; the checks read its log and state
// dumps: the dialog, the stored cash and the labels. The winning scripts are also played with a
// wandering hand, and (in window builds) a picture of each level in play is checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GameRun.hpp"
#include "support/Jitter.hpp"
#include "support/ScopedEnv.hpp"

#ifdef SWIM_WINDOW
#include "support/Picture.hpp"
#endif

#ifndef SWIM_SOURCE_DIR
#error "SWIM_SOURCE_DIR must name the repository root"
#endif

namespace fs = std::filesystem;
using nlohmann::json;
using namespace swim::test_support;

namespace {

const std::string kCar15 = "Player/CarRig/PlayerCar";
const std::string kCar16 = "Player/CarRig/PlayerCar";
const std::string kWalker16 = "Player/CarRig/PlayerCar/Walker";
const std::string kWalker17 = "Player/Walker";

double coord(const json& dump, const std::string& path, int axis) {
    const json& o = objectAt(dump, path);
    return o.is_object() ? o["position"][axis].get<double>() : NAN;
}

// The way the mission arrow points, on the ground: from the arrow to its head.
double arrowHeading(const json& dump, const std::string& arrow) {
    double dx = coord(dump, arrow + "/Head", 0) - coord(dump, arrow, 0);
    double dz = coord(dump, arrow + "/Head", 2) - coord(dump, arrow, 2);
    return std::atan2(dx, dz);
}
// The way from one object to another, on the ground.
double headingTo(const json& dump, const std::string& from, const std::string& to) {
    return std::atan2(coord(dump, to, 0) - coord(dump, from, 0), coord(dump, to, 2) - coord(dump, from, 2));
}

bool exists(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o.value("path", "") == path) return true;
    return false;
}

// The end of a level: its one dialog, time stopped (the time-up dialog leaves the scale to the
// level timer, which stops it too).
}  // namespace

TEST_F(Scenario, PizzaDriveThruIsWonAtTheWindowAndTheBudgetIsOpened) {
    seedStore({{"myCash", 1234}, {"expns", 77}, {"LevelOpen", 3}});
    Outcome r = run({"--scene", "15", "--ads", "none", "--input", script(15, "win")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("Bus Takra with Cone "), 0) << "a clean drive touches nothing";

    // Held in the bay at the window, the menu board shown.
    json window = r.dump("level_13_window.json");
    EXPECT_EQ(fieldOf(window, kCar15 + "/Sensor", "ParkingDetector", "status"), true);
    EXPECT_EQ(fieldOf(window, kCar15, "RigidBody", "isKinematic"), true);
    EXPECT_NEAR(coord(window, kCar15, 0), 0.0, 1e-3);
    EXPECT_NEAR(coord(window, kCar15, 2), 66.0, 1e-3);
    EXPECT_TRUE(shown(window, "Window/Order"));
    EXPECT_FALSE(shown(window, "Window/Boy"));
    EXPECT_EQ(textOf(window, "HUD/Cash"), "500") << "the budget on the HUD";
    EXPECT_EQ(textOf(window, "HUD/Goal"), "Click the pizzas you want, then PAY");

    // Three large pizzas, counted in the log, then PAY: the pizza boy with the box, the tray.
    EXPECT_EQ(r.count("Total Number of Large Pizza1"), 1);
    EXPECT_EQ(r.count("Total Number of Large Pizza3"), 1);
    EXPECT_EQ(r.countStartingWith("Total Number of Small"), 0);
    json waiting = r.dump("level_13_pizzaboy.json");
    EXPECT_TRUE(shown(waiting, "Window/Boy/PizzaBoy/Box"));
    EXPECT_TRUE(shown(waiting, "Window/Bill"));
    EXPECT_EQ(fieldOf(waiting, "Window/Tray", "RigidBody", "isKinematic"), false) << "the tray is physics' a second on";
    EXPECT_FALSE(shown(waiting, "Window/Handed"));
    EXPECT_EQ(textOf(waiting, "HUD/Goal"), "Paid: the pizza boy brings your pizza");
    json handed = r.dump("level_13_handed.json");
    EXPECT_FALSE(shown(handed, "Window/Boy/PizzaBoy/Box"));
    EXPECT_TRUE(shown(handed, "Window/Handed"));
    EXPECT_TRUE(exists(handed, "Window/Boy/PizzaBoy"));
    EXPECT_EQ(fieldOf(handed, "Window/Boy/PizzaBoy", "Animation", "playing"), "idlebaba");
    EXPECT_EQ(fieldOf(handed, kCar15, "RigidBody", "isKinematic"), true) << "held until the car is handed back";
    EXPECT_EQ(textOf(handed, "HUD/Goal"), "Take the pizza: click TAKE PIZZA & DRIVE");

    // The car handed back: moved by physics and driven home.
    json driving = r.dump("level_13_driving.json");
    EXPECT_EQ(fieldOf(driving, kCar15, "RigidBody", "isKinematic"), false);
    EXPECT_GT(coord(driving, kCar15, 2), 70.0);
    EXPECT_FALSE(shown(driving, "Window/Handed/DriveOn")) << "the button goes a second after its click";
    EXPECT_EQ(textOf(driving, "HUD/Goal"), "Drive on up the road to the HOME gate") << "not the window any more";

    json end = r.final();
    EXPECT_FALSE(exists(end, "Window/Boy/PizzaBoy")) << "the boy left 21.4 s after he came";
    expectDialog(end, "UI/Success");
    EXPECT_EQ(stored(end, "myCash"), 500);
    EXPECT_EQ(stored(end, "levelbonus"), 100);
    EXPECT_EQ(stored(end, "expns"), 0);
    EXPECT_EQ(stored(end, "LevelOpen"), 14);
    EXPECT_EQ(textOf(end, "HUD/Cash"), "500");
}

struct LosingCase {
    int scene;
    const char* kind;
    const char* panel;
    const char* line;  // a log line the loss shows, "" for none
};

class PizzaLosses : public Scenario, public ::testing::WithParamInterface<LosingCase> {};

TEST_P(PizzaLosses, EachLosingScriptEndsOnItsDialogAndPaysNothing) {
    const LosingCase& c = GetParam();
    seedStore({{"myCash", 1234}, {"LevelOpen", 3}});
    Outcome r = run({"--scene", std::to_string(c.scene), "--ads", "none", "--input", script(c.scene, c.kind)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    json end = r.final();
    expectDialog(end, c.panel);
    if (std::string(c.line).size()) {
        EXPECT_TRUE(r.logged(c.line)) << r.describe();
    }
    // The budget of the shop's first opening in this run, and no reward.
    EXPECT_EQ(stored(end, "myCash"), 500);
    EXPECT_EQ(stored(end, "LevelOpen"), 3);
    EXPECT_FALSE(staticFlag(end, "DeliveryWalkerContacts.val"));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PizzaLosses,
    ::testing::Values(LosingCase{15, "lose_time", "UI/TimesUp", ""},
                      LosingCase{15, "lose_lives", "UI/Failed", "Bhai g dobara start karo"},
                      LosingCase{16, "lose_time", "UI/TimesUp", ""},
                      LosingCase{16, "lose_pedestrian", "UI/Failed", "Bus Takra with Cone Waitingjjjcivilian"},
                      LosingCase{17, "lose_time", "UI/TimesUp", ""},
                      LosingCase{17, "lose_fail", "UI/Failed", "Fountain"},
                      LosingCase{15, "lose_edge", "UI/Failed", "Bus Takra with Cone WallWjjj"},
                      LosingCase{16, "lose_edge", "UI/Failed", "Bus Takra with Cone WallWjjj"},
                      LosingCase{17, "lose_edge", "UI/TimesUp", ""}),
    [](const auto& info) { return "Scene" + std::to_string(info.param.scene) + "_" + info.param.kind; });

TEST_F(Scenario, PizzaDeliveryBoardsTheCarTurnsTheArrowAndParksAtHouseFive) {
    Outcome r = run({"--scene", "16", "--ads", "none", "--input", script(16, "win")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("Bus Takra with Cone "), 0) << "a clean drive touches nothing";

    // On foot: the arrow over the pizza boy points at the car; the car waits, held.
    json walking = r.dump("level_14_walking.json");
    EXPECT_EQ(staticOf(walking, "DeliveryCharacter.count"), 0);
    EXPECT_NEAR(arrowHeading(walking, kWalker16 + "/Arrow"), headingTo(walking, kWalker16 + "/Arrow", kCar16), 0.05);
    EXPECT_FALSE(shown(walking, "Player/CarCamera"));
    EXPECT_EQ(fieldOf(walking, kCar16, "RigidBody", "isKinematic"), true);
    EXPECT_FALSE(enabledIn(walking, kCar16, "CarController"));
    EXPECT_EQ(textOf(walking, "HUD/Goal"), "Walk to the delivery car and get in");

    // Boarded at the door: the car's camera, pads and displays, the customer at her door; the
    // arrow turned to the customer's place; the entry box spent.
    json boarded = r.dump("level_14_boarded.json");
    EXPECT_EQ(staticOf(boarded, "DeliveryCharacter.count"), 1);
    EXPECT_FALSE(enabledIn(boarded, "Cubecollidecar", "BoxCollider"));
    for (const char* on : {"Player/CarCamera", "Player/CarRig/HUD", "DriveCanvas", "HUD/Speed", "HUD/Rpm",
                           "Customer/Lady", "Player/CarRig/PlayerCar/Driver", "Player/CarRig/PlayerCar/Roof"})
        EXPECT_TRUE(shown(boarded, on)) << on;
    for (const char* off : {"WalkControls/Walk", "Player/CarRig/PlayerCar/Walker/Model"})
        EXPECT_FALSE(shown(boarded, off)) << off;
    EXPECT_TRUE(enabledIn(boarded, "PadHints/Gas", "UiImage"));
    // The seated pizza boy fits under the cabin's roof (0.3 above its middle); his head is 0.1 round.
    EXPECT_LT(coord(boarded, "Player/CarRig/PlayerCar/Driver/Model/Head", 1) + 0.11,
              coord(boarded, "Player/CarRig/PlayerCar/Cabin", 1) + 0.3);
    EXPECT_EQ(textOf(boarded, "HUD/Goal"), "In the car: press DRIVE");
    EXPECT_NEAR(arrowHeading(boarded, kWalker16 + "/Arrow"), headingTo(boarded, kWalker16 + "/Arrow", "Customer/Door"),
                0.05);

    // DRIVE: the car is the player's, and the pizza boy rides in it.
    json driving = r.dump("level_14_driving.json");
    EXPECT_EQ(fieldOf(driving, kCar16, "RigidBody", "isKinematic"), false);
    EXPECT_TRUE(enabledIn(driving, kCar16, "CarController"));
    EXPECT_TRUE(enabledIn(driving, kCar16, "CarCollisionRules"));
    EXPECT_GT(coord(driving, kCar16, 2), 20.0);
    EXPECT_FALSE(shown(driving, "DriveCanvas")) << "the button goes a second after its click";
    EXPECT_NEAR(coord(driving, kWalker16, 2) - coord(driving, kCar16, 2), -1.07, 0.1);
    EXPECT_EQ(textOf(driving, "HUD/Goal"), "Drive to street 7, house 5: park in the white bay");

    json end = r.final();
    expectDialog(end, "UI/Success");
    EXPECT_EQ(fieldOf(end, kCar16 + "/Sensor", "ParkingDetector", "status"), true);
    EXPECT_NEAR(coord(end, kCar16, 0), 0.0, 1e-3);
    EXPECT_NEAR(coord(end, kCar16, 2), 160.0, 1e-3);
    EXPECT_TRUE(shown(end, "Customer/Delivered"));
    EXPECT_FALSE(shown(end, "HUD/Goal")) << "the mission heading goes at the parking place";
    EXPECT_EQ(stored(end, "myCash"), 500);
    EXPECT_EQ(textOf(end, "HUD/Cash"), "500");
    EXPECT_EQ(stored(end, "LevelOpen"), 15);
    EXPECT_EQ(r.count("kill"), 1);
}

TEST_F(Scenario, PizzaRestaurantIsWonOnFootWithTheTipOrByTheHandOver) {
    struct Way {
        const char* kind;
        int cash;  // from a stored 1234: the budget of 500, and the tip when he reaches the door
        bool tipped;
    };
    for (const Way& w : {Way{"win", 600, true}, Way{"win_handover", 500, false}}) {
        SCOPED_TRACE(w.kind);
        seedStore({{"myCash", 1234}, {"LevelOpen", 3}});
        Outcome r = run({"--scene", "17", "--ads", "none", "--input", script(17, w.kind)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
        EXPECT_EQ(r.count("Total Number of Large Pizza1"), 1);
        json end = r.final();
        expectDialog(end, "UI/Success");
        EXPECT_EQ(stored(end, "myCash"), w.cash);
        EXPECT_EQ(stored(end, "LevelOpen"), 16);
        EXPECT_EQ(staticFlag(end, "DeliveryWalkerContacts.val"), w.tipped);
        EXPECT_EQ(textOf(end, "HUD/Cash"), w.tipped ? "600" : "500");
        EXPECT_TRUE(shown(end, "Delivery/Lady")) << "the customer came out at the gate";
        EXPECT_FALSE(shown(end, kWalker17 + "/Arrow"));
        EXPECT_FALSE(shown(end, "PlayerCube"));
        EXPECT_EQ(r.count("destination"), w.tipped ? 2 : 0) << "the door is named twice, once per contact";
        if (std::string(w.kind) == "win") {
            json table = r.dump("level_15_table.json");
            EXPECT_NEAR(coord(table, kWalker17, 2), 13.9, 0.2) << "at the highlighted table";
            EXPECT_FALSE(shown(table, "Delivery"));
            EXPECT_EQ(textOf(table, "HUD/Goal"), "Walk to the highlighted table and order");
            EXPECT_FALSE(shown(table, kWalker17 + "/Pizza"));
            EXPECT_NEAR(arrowHeading(table, kWalker17 + "/Arrow"),
                        headingTo(table, kWalker17 + "/Arrow", "Restaurant/Table"), 0.05);
            json ordered = r.dump("level_15_ordered.json");
            EXPECT_TRUE(shown(ordered, "Delivery"));
            EXPECT_TRUE(shown(ordered, "Restaurant/Waiter"));
            EXPECT_EQ(fieldOf(ordered, "Restaurant/Tray", "RigidBody", "isKinematic"), false);
            // After ORDER the hint and the arrow say where the pizza goes, and he carries it.
            EXPECT_EQ(textOf(ordered, "HUD/Goal"), "Carry the pizza out to the customer's door");
            EXPECT_TRUE(shown(ordered, kWalker17 + "/Pizza"));
            EXPECT_NEAR(arrowHeading(ordered, kWalker17 + "/Arrow"),
                        headingTo(ordered, kWalker17 + "/Arrow", "Delivery/Door"), 0.05);
            EXPECT_EQ(r.count("Total Number of MediuumPizza1"), 1);
        } else {
            json at = r.dump("level_15_handover.json");
            EXPECT_FALSE(shown(at, "UI/Success")) << "the hand-over takes 10.2 s";
            EXPECT_FALSE(shown(at, "HUD/WalkHint"));
            EXPECT_EQ(fieldOf(at, kWalker17, "Animation", "playing"), "idle");
        }
    }
}

// H opens the pizza levels' own help page over the level, and H again closes it.
TEST_F(Scenario, PizzaLevelsShowTheirHelpPage) {
    for (int scene : {15, 16, 17}) {
        SCOPED_TRACE(scene);
        fs::path s = write("help_" + std::to_string(scene) + ".input",
                           "at 0.5 key h\nat 0.7 dump open.json\nat 0.9 key h\nat 1.1 dump closed.json\nat 1.2 quit\n");
        Outcome r = run({"--scene", std::to_string(scene), "--ads", "none", "--input", s.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
        json open = r.dump("open.json");
        EXPECT_TRUE(shown(open, "Help/Panel"));
        EXPECT_EQ(textOf(open, "Help/Panel/Title"), "Controls: pizza missions");
        EXPECT_NE(textOf(open, "Help/Panel/Text").find("walk into the car to board it"), std::string::npos);
        EXPECT_FALSE(shown(r.dump("closed.json"), "Help/Panel"));
    }
}

// ---- A wandering hand ----------------------------------------------------------------------------

struct JitterCase {
    int scene;
    const char* kind;
};

class PizzaJitter : public Scenario, public ::testing::WithParamInterface<JitterCase> {};

TEST_P(PizzaJitter, AWanderingHandStillWinsInEightOfTen) {
    const JitterCase& c = GetParam();
    int wins = 0;
    std::string lost;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        fs::path s = write(std::string(c.kind) + "_" + std::to_string(seed) + ".input",
                           jittered(readFile(script(c.scene, c.kind)), seed));
        Outcome r = run({"--scene", std::to_string(c.scene), "--ads", "none", "--input", s.string()});
        EXPECT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
        bool won = r.status == 0 && shown(r.final(), "UI/Success");
        if (!won) lost += "draw " + std::to_string(seed) + ": " + r.describe() + "\n";
        wins += won ? 1 : 0;
    }
    EXPECT_GE(wins, 8) << "won " << wins << " of 10; the lost ones:\n" << lost;
}

INSTANTIATE_TEST_SUITE_P(Levels, PizzaJitter,
                         ::testing::Values(JitterCase{15, "win"}, JitterCase{16, "win"}, JitterCase{17, "win"},
                                           JitterCase{17, "win_handover"}),
                         [](const auto& info) {
                             return "Scene" + std::to_string(info.param.scene) + "_" + info.param.kind;
                         });

// ---- Pictures ----------------------------------------------------------------------------------

#ifdef SWIM_WINDOW
// A frame of each level in play: the car or the walker in the middle of the view, the yellow
// mission arrow, and the HUD's clock (white digits on its dark blue backing) at the top.
TEST_F(Scenario, PizzaPicturesShowTheCarOrTheWalkerTheArrowAndTheHud) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv leaks("ASAN_OPTIONS", asanOptionsWithoutLeakChecks());
    struct Shot {
        int scene;
        const char* frames;
        const char* what;                        // "car" or "walker"
        int arrowX0, arrowY0, arrowX1, arrowY1;  // where the arrow is seen
    };
    for (const Shot& s : {Shot{15, "2220", "car", 330, 100, 470, 200}, Shot{16, "180", "walker", 330, 40, 470, 150},
                          Shot{16, "840", "car", 280, 130, 420, 200}, Shot{17, "900", "walker", 340, 60, 460, 130}}) {
        SCOPED_TRACE(std::to_string(s.scene) + " at frame " + s.frames);
        fs::path shot = dir_ / ("play_" + std::to_string(s.scene) + "_" + s.frames + ".png");
        Outcome r =
            runBare({"--headless", "--scene", std::to_string(s.scene), "--ads", "none", "--frames", s.frames, "--store",
                     store_.string(), "--input", script(s.scene, "win"), "--screenshot", shot.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        Picture pic;
        ASSERT_TRUE(pic.load(shot.string()));
        ASSERT_EQ(pic.width, 800);
        if (std::string(s.what) == "car") {
            // The car's body is a shaped model in shaded paint: a darker red than a flat box.
            int car = pic.count(300, 150, 500, 320,
                                [](int r, int g, int b) { return r > 90 && g < 50 && b < 50 && r > 2 * g; });
            EXPECT_GT(car, 800) << "the red car";
        } else {
            // The walker's shirt and trousers, upright in the middle of the view (dark under the
            // sun's light as it falls from behind him).
            int shirt = pic.count(360, 120, 440, 220,
                                  [](int r, int g, int b) { return r > 55 && g < 60 && b > 25 && r > b + 20; });
            EXPECT_GT(shirt, 400) << "the walker's shirt";
            int legs = pic.count(370, 180, 430, 260,
                                 [](int r, int g, int b) { return b > 30 && r < 40 && g < 45 && b > r + 12; });
            EXPECT_GT(legs, 150) << "the walker's legs";
        }
        int arrow = pic.count(s.arrowX0, s.arrowY0, s.arrowX1, s.arrowY1,
                              [](int r, int g, int b) { return r > 120 && g > 95 && b < 50 && r >= g; });
        EXPECT_GT(arrow, 150) << "the yellow arrow";
        int digits = pic.count(330, 20, 470, 60, [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; });
        // The navy backing, and the near-black rim round the digits on it.
        int backing = pic.count(330, 20, 470, 60,
                                [](int r, int g, int b) { return r < 40 && g < 50 && b < 80 && b > r + 5; });
        EXPECT_GT(digits, 250) << "the clock's digits";
        EXPECT_GT(backing, 2500) << "the clock's backing";
    }
}
#endif
