// The walking levels played by the real program, headless, from the input scripts shipped with
// them: level 10 (scene 12: the supermarket errand, then the drive home) and the walk to the
// helicopter (scene 21: the terminal, the gate, the pad). Each run is a process of its own; the
// checks read its log and state dumps: the dialog, the trolley's goods, the receipt, the car
// boarded, the phases of the walk, the unlock counter. The winning scripts are also played by a
// wandering hand (every key a few frames early or late), and (in window builds) a picture of each
// level in play is checked for the walker, the arrow and the HUD.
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

const fs::path kLevels = fs::path(SWIM_SOURCE_DIR) / "assets/levels";

std::vector<std::string> receipt(const json& dump) {
    std::vector<std::string> r;
    for (const char* l : {"Expense", "Balance", "Total", "Bonus"}) r.push_back(textOf(dump, std::string("Store/Counter/Receipt/") + l));
    return r;
}

const std::vector<std::string> kBlankReceipt = {"--", "--", "--", "--"};

class WalkLevels : public Scenario {
protected:
    Outcome play(int scene, const std::string& kind) {
        return run({"--scene", std::to_string(scene), "--ads", "none", "--input", script(scene, kind)});
    }
};

}  // namespace

TEST_F(WalkLevels, SupermarketIsWonByShoppingPayingAndDrivingHome) {
    Outcome r = play(12, "win");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();

    // Paid: both shelves emptied into the trolley she holds, the cashier at work.
    json paid = r.dump("checkout.json");
    EXPECT_TRUE(shown(paid, "Shopper/Trolley"));
    EXPECT_FALSE(shown(paid, "Store/trollylight"));
    for (const char* item : {"Milk1", "Milk2", "Choco1", "Choco2"}) {
        EXPECT_TRUE(shown(paid, std::string("Shopper/") + item)) << item << " in the trolley";
    }
    for (const char* item : {"MilkShelf/Milk1", "MilkShelf/Milk2", "ChocoShelf/Choco1", "ChocoShelf/Choco2"})
        EXPECT_FALSE(shown(paid, std::string("Store/") + item)) << item << " off the shelf";
    EXPECT_TRUE(shown(paid, "Store/MilkShelf/Milk3")) << "only two of each";
    for (const char* t : {"Store/girlpickfruit", "Store/girlpickoil", "Store/trollycashcounter", "Store/Counter/PayHere"})
        EXPECT_FALSE(shown(paid, t)) << t << " used once";
    EXPECT_EQ(fieldOf(paid, "Store/Counter/Cashier", "Animation", "playing"), "move");
    EXPECT_EQ(staticOf(paid, "CarCollisionRules.parkingcounter"), 2);
    EXPECT_FALSE(shown(paid, "CarPark/cubecarcollide")) << "the car opens 7 s after paying";
    EXPECT_FALSE(shown(paid, "Controls/Joystick"));
    for (const char* part : {"CarController", "SteeringWheel"})
        EXPECT_FALSE(enabledIn(paid, "CarRig/Car", part)) << part << ": no wheel drawn or turned while she walks";

    // In the car: she is gone into it, the car drives.
    json driving = r.dump("driving.json");
    EXPECT_FALSE(shown(driving, "Shopper"));
    EXPECT_FALSE(shown(driving, "ShopperArrow"));
    EXPECT_TRUE(shown(driving, "CarCamera"));
    EXPECT_TRUE(shown(driving, "CarRig/HUD"));
    EXPECT_TRUE(shown(driving, "DriveHome/CarArrow"));
    EXPECT_EQ(fieldOf(driving, "CarRig/Car", "RigidBody", "isKinematic"), false);
    for (const char* part : {"CarController", "SteeringWheel"}) EXPECT_TRUE(enabledIn(driving, "CarRig/Car", part)) << part;
    EXPECT_LT(objectAt(driving, "CarRig/Car")["position"][2].get<double>(), -11.0) << "on its way south";

    json end = r.final();
    expectDialog(end, "UI/Success");
    EXPECT_EQ(receipt(end), kBlankReceipt) << "the car levels write no receipt";
    EXPECT_EQ(stored(end, "LevelOpen"), 11);
    EXPECT_EQ(r.countStartingWith("col.collider.name"), 0) << "no life lost";
    EXPECT_NEAR(objectAt(end, "CarRig/Car")["position"][2].get<double>(), -122.0, 3.0) << "stopped at home";
    EXPECT_EQ(r.count("kill"), 2) << "the intro and the arrival home";
}

// The shopper's arrow points at the next goal all the way: the trolley, the milk, the chocolate,
// the counter, then (once paid) the car, and its door once that opens.
TEST_F(WalkLevels, SupermarketArrowPointsAtEachNextGoal) {
    Outcome r = play(12, "win");
    ASSERT_EQ(r.status, 0) << r.describe();
    struct Stage {
        const char* dump;
        int step;
        const char* goal;
    };
    for (const Stage& s : {Stage{"guide_trolley.json", 0, "Store/trollylight"},
                           Stage{"guide_milk.json", 1, "Store/girlpickfruit"},
                           Stage{"guide_chocolate.json", 2, "Store/girlpickoil"},
                           Stage{"guide_counter.json", 3, "Store/trollycashcounter"},
                           Stage{"checkout.json", 5, "CarRig/Car"},
                           Stage{"guide_car.json", 4, "CarPark/cubecarcollide"}}) {
        SCOPED_TRACE(s.dump);
        json d = r.dump(s.dump);
        EXPECT_EQ(fieldOf(d, "ShopperArrow", "MissionGuide", "current"), s.step);
        const json& a = objectAt(d, "ShopperArrow");
        const json& head = objectAt(d, "ShopperArrow/Head");
        const json& goal = objectAt(d, s.goal);
        auto at = [](const json& o, int axis) { return o["position"][axis].get<double>(); };
        double pointing = std::atan2(at(head, 0) - at(a, 0), at(head, 2) - at(a, 2));
        double wanted = std::atan2(at(goal, 0) - at(a, 0), at(goal, 2) - at(a, 2));
        EXPECT_NEAR(std::remainder(pointing - wanted, 2 * M_PI), 0, 0.05);
    }
    // The PAY HERE mark lies over the checkout's trigger, where she is stood to pay.
    json paid = r.dump("guide_counter.json");
    EXPECT_EQ(objectAt(paid, "Store/Counter/PayHere")["position"], objectAt(paid, "Store/trollycashcounter")["position"]);
    json out = r.dump("checkout.json");
    EXPECT_NEAR(objectAt(out, "Shopper")["position"][0].get<double>(), 1.1, 1e-3) << "at the counter";
}

TEST_F(WalkLevels, SupermarketIsLostOnTimeAndOnThePedestrian) {
    Outcome slow = play(12, "lose_time");
    ASSERT_EQ(slow.status, 0) << slow.describe();
    json end = slow.final();
    expectDialog(end, "UI/TimesUp");
    EXPECT_TRUE(shown(end, "Store/trollylight")) << "she never moved";
    EXPECT_FALSE(stored(end, "LevelOpen").has_value());

    Outcome hit = play(12, "lose_pedestrian");
    ASSERT_EQ(hit.status, 0) << hit.describe();
    EXPECT_TRUE(hit.logged("Bus Takra with Cone civilianjjjcivilian"));
    EXPECT_EQ(hit.count("Bhai g dobara start karo"), 1);
    end = hit.final();
    expectDialog(end, "UI/Failed");
    EXPECT_EQ(fieldOf(end, "CarRig/Car", "RigidBody", "isKinematic"), true) << "the car is frozen";
    EXPECT_FALSE(shown(end, "CarCamera"));
    EXPECT_FALSE(enabledIn(end, "civilian", "PathFollower")) << "the pedestrian stopped walking";
    EXPECT_FALSE(enabledIn(end, "civilian", "BoxCollider"));
    EXPECT_FALSE(stored(end, "LevelOpen").has_value());
    EXPECT_EQ(receipt(end), kBlankReceipt);
}

TEST_F(WalkLevels, HelicopterWalkIsWonThroughTheGate) {
    Outcome r = play(21, "win");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    json door = r.dump("door.json");
    for (const char* off : {"Controls/Joystick", "TerminalCamera", "Phase1", "Passenger/Suitcase"})
        EXPECT_FALSE(shown(door, off)) << off;
    for (const char* on : {"Controls/Joystick2", "ApronCamera", "Pad/Glow", "Passenger/Vest", "PadArrow"})
        EXPECT_TRUE(shown(door, on)) << on;
    EXPECT_GT(objectAt(door, "Passenger")["position"][2].get<double>(), 20.0) << "out on the apron";
    EXPECT_EQ(r.count("open"), 1);

    json end = r.final();
    expectDialog(end, "UI/Success");
    EXPECT_FALSE(shown(end, "Controls/Joystick2"));
    EXPECT_FALSE(shown(end, "Pad/Glow"));
    EXPECT_EQ(stored(end, "LevelOpen"), 20);

}

TEST_F(WalkLevels, HelicopterWalkIsLostOnTime) {
    Outcome slow = play(21, "lose_time");
    ASSERT_EQ(slow.status, 0) << slow.describe();
    json end = slow.final();
    expectDialog(end, "UI/TimesUp");
    EXPECT_TRUE(shown(end, "Phase1")) << "still in the terminal";
    EXPECT_EQ(slow.count("open"), 0);
    EXPECT_FALSE(stored(end, "LevelOpen").has_value());
}

namespace {

struct JitterCase {
    int scene;
    const char* kind;
    bool wins;
};

class WalkJitter : public Scenario, public ::testing::WithParamInterface<JitterCase> {};

}  // namespace

// A person's timing: every key of the script moved by -3 to +3 frames, ten seeded draws. The
// winning scripts win at least 8 times in 10, the losing ones never.
TEST_P(WalkJitter, AWanderingHandStillWinsTheWinningWalkAndLosesTheLosingOnes) {
    const JitterCase& c = GetParam();
    int wins = 0;
    std::string lost;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        fs::path s = write(std::string(c.kind) + "_" + std::to_string(seed) + ".input",
                           jittered(readFile(script(c.scene, c.kind)), seed));
        Outcome r = run({"--scene", std::to_string(c.scene), "--ads", "none", "--input", s.string()});
        EXPECT_EQ(r.status, 0) << r.describe();
        bool won = r.status == 0 && shown(r.final(), "UI/Success");
        if (won != c.wins) lost += "draw " + std::to_string(seed) + ": " + r.describe() + "\n";
        wins += won ? 1 : 0;
    }
    if (c.wins) {
        EXPECT_GE(wins, 8) << "won " << wins << " of 10; the others:\n" << lost;
    } else {
        EXPECT_EQ(wins, 0) << lost;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WalkJitter,
                         ::testing::Values(JitterCase{12, "win", true}, JitterCase{12, "lose_pedestrian", false},
                                           JitterCase{21, "win", true}),
                         [](const auto& info) { return "Scene" + std::to_string(info.param.scene) + "_" + info.param.kind; });

#ifdef SWIM_WINDOW
// In play: the walker in the middle of the view, the yellow arrow over her, the clock's dark
// backing at the top; in the supermarket also the red life icons the drive will use.
TEST_F(WalkLevels, PicturesShowTheWalkerTheArrowAndTheHud) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv leaks("ASAN_OPTIONS", asanOptionsWithoutLeakChecks());
    struct Shot {
        int scene;
        const char* frames;
        bool (*shirt)(int, int, int);
    };
    const Shot shots[] = {
        {12, "780", [](int r, int g, int b) { return r > 170 && g < 90 && b > 80 && b < 160; }},
        {21, "420", [](int r, int g, int b) { return r < 90 && g > 80 && g < 150 && b > 150; }},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.scene);
        fs::path shot = dir_ / ("play_" + std::to_string(s.scene) + ".png");
        Outcome r = runBare({"--headless", "--scene", std::to_string(s.scene), "--ads", "none", "--frames", s.frames,
                             "--input", script(s.scene, "win"), "--screenshot", shot.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        Picture pic;
        ASSERT_TRUE(pic.load(shot.string()));
        ASSERT_EQ(pic.width, 800);
        EXPECT_GT(pic.count(330, 130, 470, 250, s.shirt), 300) << "the walker's shirt";
        EXPECT_GT(pic.count(340, 80, 460, 200, [](int r, int g, int b) { return r > 200 && g > 160 && b < 60; }), 300)
            << "the arrow";
        EXPECT_GT(pic.count(320, 15, 480, 65, [](int r, int g, int b) { return r < 40 && g < 55 && b > 50 && b < 110; }), 2000)
            << "the clock's backing";
        if (s.scene == 12) {
            EXPECT_GT(pic.count(20, 120, 150, 160, [](int r, int g, int b) { return r > 150 && g < 60 && b < 70; }), 1000)
                << "the life icons";
        }
    }
}
#endif
