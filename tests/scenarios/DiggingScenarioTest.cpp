// The vehicle shop (scene 13) and the digging level (scene 14) played by the real program,
// headless, from the input scripts shipped with them. The shop's runs start from a stored cash
// seeded into the settings file; the checks read the log and the state dumps: what is on show,
// where SELECT and the Menu button lead, the cash untouched and "choice" stored; in the digging
// level the excavator manned, the dig, the hand-over to the dumper, the drive to the tip and the
// two ways to lose. The winning dig is also played by a wandering hand, and (in window builds) a
// picture of each level is looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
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

const char* kDumper = "DumperRig/Dumper";

}  // namespace

TEST_F(Scenario, DiggingShopShowsTheSecondVehicleAgainstTheCashAndNeverSpendsIt) {
    struct Row {
        const char* kind;
        int cash;  // -1: never stored
        int endsIn;
    };
    const Row rows[] = {
        {"buy_nothing", -1, 0}, {"buy_nothing", 2499, 0}, {"select_1", 0, 14},
        {"select_2", 2499, 13}, {"select_2", 2500, 14},  {"select_2", 90000, 14},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + " with " + std::to_string(r.cash));
        std::error_code ec;
        fs::remove(store_, ec);
        if (r.cash >= 0) seedStore({{"myCash", r.cash}});
        Outcome out = run({"--scene", "13", "--ads", "none", "--input", script(13, r.kind)});
        ASSERT_EQ(out.status, 0) << out.err;
        EXPECT_EQ(out.countStartingWith("[error]"), 0) << out.describe();
        json end = out.final();
        EXPECT_EQ(sceneOf(end), r.endsIn);
        EXPECT_EQ(stored(end, "myCash"), r.cash >= 0 ? std::optional<int>(r.cash) : std::nullopt) << "never spent";
        EXPECT_EQ(stored(end, "choice"), 1) << "whichever vehicle was on show";
        if (std::string(r.kind) == "select_1") {
            json shop = out.dump("shop.json");
            EXPECT_TRUE(shown(shop, "Showroom/Turntable/Yellow"));
            EXPECT_EQ(textOf(shop, "Showroom/Price"), " ");
            EXPECT_EQ(textOf(shop, "Showroom/TotalScore"), "Total Score: " + std::to_string(r.cash) + " $");
            continue;
        }
        json second = out.dump("second.json");
        const bool locked = r.cash < 2500;
        EXPECT_TRUE(shown(second, "Showroom/Turntable/Red"));
        EXPECT_FALSE(shown(second, "Showroom/Turntable/Yellow"));
        EXPECT_EQ(shown(second, "Showroom/Locked"), locked);
        EXPECT_EQ(shown(second, "Showroom/PriceTag"), locked);
        EXPECT_EQ(textOf(second, "Showroom/Price"), locked ? "Price: 2500 $" : " ");
        EXPECT_EQ(staticFlag(second, "VehicleShop.sel"), !locked);
        if (std::string(r.kind) == "buy_nothing") {
            EXPECT_EQ(sceneOf(out.dump("still_here.json")), 13);
            EXPECT_TRUE(shown(out.dump("first.json"), "Showroom/Turntable/Yellow"));
        }
    }
}

// Over a whole turn of each showcase (0.8 degrees a frame, 7.5 s) its bucket stays clear of the
// arrow pads as the shop's camera sees them: its sideways place, brought to the pads' depth by the
// view's perspective (the camera stands 11 units in front of them), stays inside their inner edges.
TEST_F(Scenario, DiggingShopShowcasesKeepTheirArmsOffTheArrowPads) {
    std::string text = "at 1 tap-object MD/LSB via HUD\n";
    for (int i = 0; i < 30; ++i) text += "at " + std::to_string(1.5 + i * 0.25) + " dump first_" + std::to_string(i) + ".json\n";
    text += "at 9.2 tap-object Showroom/left\n";
    for (int i = 0; i < 30; ++i) text += "at " + std::to_string(9.5 + i * 0.25) + " dump second_" + std::to_string(i) + ".json\n";
    text += "at 17.2 quit\n";
    Outcome r = run({"--scene", "13", "--ads", "none", "--input", write("spin.input", text).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    for (const char* model : {"Yellow", "Red"}) {
        SCOPED_TRACE(model);
        const std::string prefix = std::string(model) == "Yellow" ? "first_" : "second_";
        double widest = 0, padEdge = 0;
        for (int i = 0; i < 30; ++i) {
            json d = r.dump(prefix + std::to_string(i) + ".json");
            ASSERT_TRUE(shown(d, std::string("Showroom/Turntable/") + model));
            const json& bucket = objectAt(d, std::string("Showroom/Turntable/") + model + "/Spin/Boom/Stick/Bucket");
            double x = bucket["position"][0].get<double>(), z = bucket["position"][2].get<double>();
            widest = std::max(widest, std::abs(x) * 11 / (z + 11) + 0.35);  // and half the bucket's width
            padEdge = objectAt(d, "Showroom/right")["position"][0].get<double>() - 0.7;
        }
        EXPECT_GT(widest, 2.5) << "the arm does swing out";
        EXPECT_LT(widest, padEdge);
    }
}

TEST_F(Scenario, DiggingLevelIsWonByOneLoadAndADriveToTheTip) {
    Outcome r = run({"--scene", "14", "--ads", "none", "--input", script(14, "win")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();

    json in = r.dump("climbed_in.json");
    EXPECT_FALSE(shown(in, "HUD/DiggerIcon")) << "the digger marker goes when it is tapped";
    EXPECT_TRUE(shown(in, "Excavator/Body/Cab/Operator"));
    EXPECT_FALSE(shown(in, "Site/Worker1")) << "the worker who climbed in no longer stands in the yard";
    EXPECT_TRUE(shown(in, "HUD/DigControls/DigPad"));
    EXPECT_FALSE(shown(in, "DumperRig/Drive"));

    json digging = r.dump("digging.json");
    EXPECT_EQ(fieldOf(digging, "Excavator", "ExcavatorDig", "isJoyStickPressed"), true);
    EXPECT_EQ(fieldOf(digging, "Excavator", "ExcavatorDig", "Counter"), 1);
    EXPECT_EQ(fieldOf(digging, "Excavator", "Animation", "playing"), "Take 001");
    EXPECT_TRUE(shown(digging, "DumperRig/Dumper/Bed/Sand")) << "the swing out ended 2.3 s after the press";
    EXPECT_EQ(fieldOf(digging, kDumper, "RigidBody", "isKinematic"), true);
    EXPECT_FALSE(shown(digging, "HUD/DigControls/FixCrane")) << "the fix-crane button goes when it is tapped";
    EXPECT_EQ(fieldOf(digging, "Site/Crane", "Animation", "playing"), "fix") << "and the crane is put right";

    json handed = r.dump("handed_over.json");
    EXPECT_TRUE(shown(handed, "DumperRig/Drive")) << "the arrow and the dumper's pads";
    EXPECT_FALSE(shown(handed, "HUD/DigControls/DigPad"));
    EXPECT_EQ(fieldOf(handed, kDumper, "RigidBody", "isKinematic"), false);
    EXPECT_TRUE(enabledIn(handed, kDumper, "CarController"));
    EXPECT_TRUE(enabledIn(handed, kDumper, "SteeringWheel"));
    EXPECT_EQ(r.count("Car Change"), 1);

    json driving = r.dump("driving.json");
    EXPECT_GT(objectAt(driving, kDumper)["position"][2].get<double>(), 10.0) << "on its way";

    json end = r.final();
    expectDialog(end, "UI/Success");
    EXPECT_EQ(timeScale(end), 0.0);
    EXPECT_EQ(livesShown(end), 3);
    EXPECT_EQ(r.countStartingWith("Bus Takra with Cone "), 0) << "a clean drive touches nothing";
    EXPECT_EQ(stored(end, "LevelOpen"), 13);
    EXPECT_FALSE(shown(end, "DumperRig/Drive/Arrow")) << "the arrow goes with the dialog";
}

TEST_F(Scenario, DiggingLevelIsLostByItsLivesOrByTime) {
    struct Loss {
        const char* kind;
        const char* panel;
        int lives;
        bool handedOver;
    };
    for (const Loss& l : {Loss{"lose_lives", "UI/Failed", 0, true}, Loss{"lose_time", "UI/TimesUp", 3, false}}) {
        SCOPED_TRACE(l.kind);
        Outcome r = run({"--scene", "14", "--ads", "none", "--input", script(14, l.kind)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
        json end = r.final();
        expectDialog(end, l.panel);
        EXPECT_EQ(livesShown(end), l.lives);
        EXPECT_FALSE(stored(end, "LevelOpen").has_value()) << "a lost level opens nothing";
        EXPECT_EQ(r.count("Car Change"), l.handedOver ? 1 : 0);
        EXPECT_EQ(r.countStartingWith("[device] vibrate"), 3 - l.lives);
        if (l.lives == 0) {
            EXPECT_EQ(r.count("Bhai g dobara start karo"), 1);
            EXPECT_EQ(fieldOf(end, kDumper, "RigidBody", "isKinematic"), true) << "frozen";
            EXPECT_TRUE(r.logged("Bus Takra with Cone Boulderjjj"));
        } else {
            EXPECT_EQ(fieldOf(end, kDumper, "RigidBody", "isKinematic"), true) << "never handed over";
            EXPECT_TRUE(shown(end, "HUD/DiggerIcon")) << "never manned";
        }
    }
}

// From the shop's SELECT straight on into the digging level, in one run.
TEST_F(Scenario, DiggingShopSelectLeadsIntoTheDiggingLevel) {
    seedStore({{"myCash", 2500}});
    fs::path s = write("shop_then_dig.input",
                       "at 1 tap-object MD/LSB via HUD\nat 2 tap-object Showroom/left\nat 3 tap-object Showroom/select\n"
                       "at 4 tap-object MD/LSB via HUD\nat 5 tap-object HUD/DiggerIcon via HUD\n"
                       "at 6 tap-object HUD/DigControls/DigPad via HUD\nat 11.5 key-down up\nat 40 quit\n");
    Outcome r = run({"--scene", "13", "--ads", "none", "--input", s.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    json end = r.final();
    EXPECT_EQ(sceneOf(end), 14);
    expectDialog(end, "UI/Success");
    EXPECT_EQ(stored(end, "myCash"), 2500);
    EXPECT_EQ(stored(end, "choice"), 1);
    EXPECT_EQ(r.count("Car Change"), 1);
}

// On a phone the fingers do it all: START, CLIMB IN, DIG, then a finger held on the dumper's GAS
// pad; the desktop's Space does nothing there.
TEST_F(Scenario, DiggingOnAPhoneTheFingersDigAndDrive) {
    fs::path s = write("phone.input",
                       "at 1 tap 400 177\nat 2 tap 125 373\nat 2.5 key space\nat 2.8 dump no_key.json\n"
                       "at 3 tap 691 373\nat 8.5 touch 0 began 730 400\nat 8.6 touch 0 stationary 730 400\n"
                       "at 30 quit\n");
    Outcome r = run({"--scene", "14", "--platform", "android", "--ads", "none", "--input", s.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fieldOf(r.dump("no_key.json"), "Excavator", "ExcavatorDig", "Counter"), 0);
    json end = r.final();
    expectDialog(end, "UI/Success");
    EXPECT_EQ(r.count("Car Change"), 1);
    EXPECT_EQ(livesShown(end), 3);
}

// The winning dig and drive, and the lost ones, with every key command moved by up to three
// frames either way, ten draws each.
TEST_F(Scenario, DiggingLevelPlayedByAWanderingHand) {
    struct Case {
        const char* kind;
        bool wins;
    };
    for (const Case& c : {Case{"win", true}, Case{"lose_lives", false}}) {
        SCOPED_TRACE(c.kind);
        int wins = 0;
        std::string lost;
        for (unsigned seed = 1; seed <= 10; ++seed) {
            fs::path s = write(std::string(c.kind) + "_" + std::to_string(seed) + ".input",
                               jittered(readFile(script(14, c.kind)), seed));
            Outcome r = run({"--scene", "14", "--ads", "none", "--input", s.string()});
            EXPECT_EQ(r.status, 0) << r.describe();
            bool won = r.status == 0 && shown(r.final(), "UI/Success");
            if (!c.wins) {
                EXPECT_FALSE(won) << "draw " << seed;
            }
            if (c.wins && !won) lost += "draw " + std::to_string(seed) + "\n";
            wins += won ? 1 : 0;
        }
        if (c.wins) {
            EXPECT_GE(wins, 8) << "won " << wins << " of 10; lost:\n" << lost;
        }
    }
}

#ifdef SWIM_WINDOW
TEST_F(Scenario, DiggingPicturesShowTheShopAndTheDig) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv leaks("ASAN_OPTIONS", asanOptionsWithoutLeakChecks());
    // The shop with the second excavator on show and no cash: the red excavator, LOCKED and the
    // price tag over it, the green SELECT pad below.
    fs::path shop = dir_ / "shop.png";
    Outcome r = runBare({"--headless", "--scene", "13", "--ads", "none", "--frames", "160", "--store",
                         store_.string(), "--input", script(13, "buy_nothing"), "--screenshot", shop.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture pic;
    ASSERT_TRUE(pic.load(shop.string()));
    ASSERT_EQ(pic.width, 800);
    int h = pic.height;
    // The showcase stands at 0.7 of the excavator's size, so that its arm turns clear of the pads.
    EXPECT_GT(pic.count(250, 120, 600, 340, [](int r, int g, int b) { return r > 120 && g < 60 && b < 60; }), 2500)
        << "the red excavator and LOCKED";
    EXPECT_GT(pic.count(300, 265, 500, 305,
                        [](int r, int g, int b) { return r > 150 && g > 150 && b > 140 && std::abs(r - g) < 10; }),
              4000)
        << "the price tag";
    EXPECT_GT(pic.count(300, 340, 500, h - 60, [](int r, int g, int b) { return g > 120 && r < 70 && b < 100; }), 6000)
        << "SELECT";

    // The dig, 2.5 s after DIG: the yellow excavator's arm over the orange dumper, the DIG pad.
    fs::path dig = dir_ / "dig.png";
    r = runBare({"--headless", "--scene", "14", "--ads", "none", "--frames", "330", "--store", store_.string(),
                 "--input", script(14, "win"), "--screenshot", dig.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(pic.load(dig.string()));
    EXPECT_GT(pic.count(450, 130, 680, 260,
                        [](int r, int g, int b) { return r > 140 && g > 110 && b < 50 && r - g < 50; }),
              5000)
        << "the excavator";
    EXPECT_GT(pic.count(350, 150, 450, 270,
                        [](int r, int g, int b) { return r > 130 && g > 60 && g < 120 && b < 50 && r > g + 40; }),
              1500)
        << "the dumper (its orange under the sun, in and out of the excavator's shadow)";
    // The HUD shows its pads' faces at their own colour (0.85, 0.45, 0.1), whatever the sun.
    EXPECT_GT(pic.count(650, 335, 730, 410,
                        [](int r, int g, int b) { return r > 190 && g > 95 && g < 135 && b < 50; }),
              3000)
        << "the DIG pad";
}
#endif
