// The game played with a game controller, headless, through the input script's pad: the real
// program swims, drives, confirms dialogs, pauses and goes back with the pad alone, and a pad
// pulled out in the middle of a level leaves the level running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRun.hpp"

#ifndef SWIM_SOURCE_DIR
#error "SWIM_SOURCE_DIR must name the repository root"
#endif

namespace fs = std::filesystem;
using nlohmann::json;
using namespace swim::test_support;

namespace {

const fs::path kLevels = fs::path(SWIM_SOURCE_DIR) / "assets/levels";

// The shipped script without its last line's quit, so that more can follow.
std::string shippedWithoutQuit(const std::string& name) {
    std::string text = readFile(kLevels / name), out;
    for (const std::string& l : lines(text))
        if (l.find(" quit") == std::string::npos) out += l + "\n";
    return out;
}

double along(const json& dump, const std::string& path, int axis) {
    return objectAt(dump, path)["position"][axis].get<double>();
}

const std::string kCar = "CarRig/PlayerCar";

using PadPlay = Scenario;

TEST_F(PadPlay, APadWinsLevelOneAndItsANextGoesOnToLevelTwo) {
    std::string script = shippedWithoutQuit("level_01_win_pad.input");
    script += "at 16 dump won.json\n";
    script += "at 16.5 pad-button a\n";  // Next on the success dialog
    script += "at 17.5 quit\n";
    Outcome r = run({"--scene", "3", "--ads", "none", "--input", write("pad.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    json won = r.dump("won.json");
    EXPECT_EQ(openDialogs(won), std::vector<std::string>{"UI/Success"});
    EXPECT_EQ(stored(won, "LevelOpen"), 2);
    EXPECT_EQ(r.count("com"), 1) << r.describe();
    EXPECT_EQ(sceneOf(r.final()), 4) << r.describe();
}

// The swimming joystick follows the stick by the amount: a light push swims slower.
TEST_F(PadPlay, ALightPushOfTheStickSwimsSlowerThanAFullOne) {
    auto swim = [&](const std::string& name, const std::string& push) {
        std::string script = "at 0.5 pad-connect\nat 1 pad-button a\nat 4.9 pad-axis lefty " + push +
                             "\nat 8 dump swum.json\nat 8.1 quit\n";
        return run({"--scene", "3", "--ads", "none", "--input", write(name, script).string()});
    };
    Outcome light = swim("light.input", "-0.4"), full = swim("full.input", "-1");
    ASSERT_EQ(light.status, 0) << light.describe();
    ASSERT_EQ(full.status, 0) << full.describe();
    const std::string me = "Lanes/Lane2/Swimmer";
    double lightWay = along(light.dump("swum.json"), me, 2), fullWay = along(full.dump("swum.json"), me, 2);
    EXPECT_GT(lightWay, 2.0) << "a light push swims";
    EXPECT_GT(fullWay, lightWay * 1.5) << "a full one faster";
}

// Start pauses; on the pause dialog A (its default button, Resume) and Start both resume.
TEST_F(PadPlay, StartPausesAndAOrStartResumes) {
    for (const char* resume : {"a", "start"}) {
        SCOPED_TRACE(resume);
        std::string script = shippedWithoutQuit("level_01_win_pad.input");
        script += "at 7 pad-button start\n";
        script += "at 7.5 dump paused.json\n";
        script += "at 8.5 dump paused_late.json\n";
        script += std::string("at 9 pad-button ") + resume + "\n";
        script += "at 9.5 dump resumed.json\n";
        script += "at 19 quit\n";
        Outcome r = run({"--scene", "3", "--ads", "none", "--input", write("pause.input", script).string()});
        ASSERT_EQ(r.status, 0) << r.describe();
        json paused = r.dump("paused.json"), late = r.dump("paused_late.json");
        EXPECT_EQ(openDialogs(paused), std::vector<std::string>{"UI/Paused"});
        EXPECT_EQ(timeScale(paused), 0.0);
        EXPECT_TRUE(staticFlag(paused, "TimeController.isGamePaused"));
        EXPECT_EQ(objectAt(paused, "Lanes/Lane2/Swimmer")["position"], objectAt(late, "Lanes/Lane2/Swimmer")["position"])
            << "nobody swims while paused";
        json resumed = r.dump("resumed.json");
        EXPECT_TRUE(openDialogs(resumed).empty());
        EXPECT_EQ(timeScale(resumed), 1.0);
        // The stick held forward all along swims on after the pause and still wins.
        EXPECT_EQ(openDialogs(r.final()), std::vector<std::string>{"UI/Success"});
    }
}

// START, then the swimmer stays on the block and the race is lost; A on the dialog is Again.
TEST_F(PadPlay, ALostRacesAPressesAgainAndTheLevelStartsAfresh) {
    std::string script =
        "at 0.5 pad-connect\n"
        "at 1 pad-button a\n"
        "at 60 dump lost.json\n"
        "at 60.5 pad-button a\n"
        "at 61.5 quit\n";
    Outcome r = run({"--scene", "3", "--ads", "none", "--input", write("again.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    json lost = r.dump("lost.json");
    ASSERT_EQ(openDialogs(lost).size(), 1u) << r.describe();
    EXPECT_NE(openDialogs(lost)[0], "UI/Success");
    json d = r.final();
    EXPECT_EQ(sceneOf(d), 3);
    EXPECT_TRUE(openDialogs(d).empty()) << "the level started again";
    EXPECT_TRUE(shown(d, "MD")) << "with its briefing";
}

TEST_F(PadPlay, TheTriggerDrivesTheRaceCarAndTheStickSteersIt) {
    auto drive = [&](const std::string& name, const std::string& steer) {
        std::string script = "at 1 pad-connect\nat 9.9 dump grid.json\nat 10 pad-axis righttrigger 1\n" + steer +
                             "at 13 dump driven.json\nat 13.1 quit\n";
        return run({"--scene", "19", "--ads", "none", "--input", write(name, script).string()});
    };
    Outcome straight = drive("straight.input", "");
    Outcome steered = drive("steered.input", "at 11 pad-axis leftx 0.6\nat 12 pad-axis leftx 0\n");
    ASSERT_EQ(straight.status, 0) << straight.describe();
    ASSERT_EQ(steered.status, 0) << steered.describe();
    json grid = straight.dump("grid.json"), a = straight.dump("driven.json"), b = steered.dump("driven.json");
    EXPECT_GT(along(a, kCar, 2) - along(grid, kCar, 2), 8.0) << "three seconds of full gas";
    EXPECT_NEAR(along(a, kCar, 0), along(grid, kCar, 0), 0.3) << "straight on with the stick at rest";
    EXPECT_GT(along(b, kCar, 0) - along(a, kCar, 0), 1.0) << "the stick to the right steered right";
}

// The bus takes an amount of gas: a trigger pulled part way drives it slower.
TEST_F(PadPlay, TheBussGasIsAsMuchAsTheTriggerIsPulled) {
    auto drive = [&](const std::string& name, const std::string& amount) {
        std::string script = "at 1 pad-connect\nat 18.5 tap-object Controls/Modes/Wheel via HUD\n"
                             "at 20 pad-axis righttrigger " + amount + "\nat 23 dump driven.json\nat 23.1 quit\n";
        return run({"--scene", "18", "--ads", "none", "--input", write(name, script).string()});
    };
    Outcome part = drive("part.input", "0.4"), full = drive("full.input", "1");
    ASSERT_EQ(part.status, 0) << part.describe();
    ASSERT_EQ(full.status, 0) << full.describe();
    json p = part.dump("driven.json"), f = full.dump("driven.json");
    EXPECT_NEAR(fieldOf(p, "Bus", "PackageCar", "throttle").get<double>(), 0.4, 1e-6);
    EXPECT_NEAR(fieldOf(f, "Bus", "PackageCar", "throttle").get<double>(), 1.0, 1e-6);
    double partWay = along(p, "Bus", 2), fullWay = along(f, "Bus", 2);
    EXPECT_GT(partWay, 1.0) << "part of the gas still drives";
    EXPECT_GT(fullWay, partWay + 3.0);
}

TEST_F(PadPlay, APadPulledOutMidDriveLetsGoOfTheGasAndTheLevelRunsOn) {
    auto drive = [&](const std::string& name, const std::string& unplug) {
        std::string script = "at 1 pad-connect\nat 10 pad-axis righttrigger 1\n" + unplug +
                             "at 13.5 dump unplugged.json\nat 16 dump later.json\nat 16.1 quit\n";
        return run({"--scene", "19", "--ads", "none", "--input", write(name, script).string()});
    };
    Outcome kept = drive("kept.input", ""), pulled = drive("pulled.input", "at 13.4 pad-disconnect\n");
    ASSERT_EQ(pulled.status, 0) << pulled.describe();
    EXPECT_EQ(pulled.countStartingWith("[error]"), 0) << pulled.describe();
    json k0 = kept.dump("unplugged.json"), k1 = kept.dump("later.json");
    json p0 = pulled.dump("unplugged.json"), p1 = pulled.dump("later.json");
    double keptWay = along(k1, kCar, 2) - along(k0, kCar, 2), rolledWay = along(p1, kCar, 2) - along(p0, kCar, 2);
    EXPECT_GT(rolledWay, 0.0) << "the car rolls on";
    EXPECT_LT(rolledWay, keptWay - 3.0) << "without the gas";
    EXPECT_TRUE(openDialogs(p1).empty()) << "no dialog: the level goes on";
    EXPECT_EQ(timeScale(p1), 1.0);
}

// A shipped keyboard replay played with a pad instead: START by A, Space by X, the movement keys
// by the left stick (on foot) or the triggers and the left stick (at the wheel). The pad plays
// as the person's keys did, so every one of these levels is won with it.
std::string onThePad(const std::string& keyScript, bool onFoot) {
    const std::map<std::string, std::string> key = {{"w", "up"}, {"s", "down"}, {"a", "left"}, {"d", "right"},
                                                    {"up", "up"}, {"down", "down"}, {"left", "left"}, {"right", "right"}};
    std::string out = "at 0 pad-connect\n";
    for (const std::string& l : lines(keyScript)) {
        std::istringstream in(l);
        std::string at, when, word, name;
        in >> at >> when >> word >> name;
        const std::string t = at + " " + when + " ";
        if (word == "tap-object" && name == "MD/LSB") {
            out += t + "pad-button a\n";
        } else if (word == "key" && name == "space") {
            out += t + "pad-button x\n";
        } else if ((word == "key-down" || word == "key-up") && key.count(name)) {
            const std::string k = key.at(name), v = word == "key-down" ? "1" : "0", neg = word == "key-down" ? "-1" : "0";
            if (k == "left" || k == "right")
                out += t + "pad-axis leftx " + (k == "left" ? neg : v) + "\n";
            else if (!onFoot)
                out += t + "pad-axis " + (k == "up" ? "righttrigger " : "lefttrigger ") + v + "\n";
            else
                out += t + "pad-axis lefty " + (k == "up" ? neg : v) + "\n";  // SDL's y: forward is -1
        } else {
            out += l + "\n";
        }
    }
    return out;
}

struct PadLevel {
    int scene;
    const char* replay;
    bool onFoot;
};

class PadWins : public Scenario, public ::testing::WithParamInterface<PadLevel> {};

TEST_P(PadWins, TheShippedWinPlayedWithAPadWins) {
    const PadLevel& c = GetParam();
    std::string script = onThePad(readFile(kLevels / (std::string(c.replay) + ".input")), c.onFoot);
    for (const char* k : {"key-down up", "key-down down", "key-down left", "key-down right", "key-down w", "key space",
                          "MD/LSB"})
        ASSERT_EQ(script.find(k), std::string::npos) << "the pad plays it all:\n" << script;
    Outcome r = run({"--scene", std::to_string(c.scene), "--ads", "none", "--input", write("pad.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(openDialogs(r.final()), std::vector<std::string>{"UI/Success"}) << script << r.describe();
}

INSTANTIATE_TEST_SUITE_P(Levels, PadWins,
                         ::testing::Values(PadLevel{5, "level_03_win", true}, PadLevel{12, "level_10_win", true},
                                           PadLevel{14, "level_12_win", false}, PadLevel{15, "level_13_win", false},
                                           PadLevel{16, "level_14_win", true}, PadLevel{17, "level_15_win", true},
                                           PadLevel{18, "bus_level_win", false}, PadLevel{19, "car_race_win", false},
                                           PadLevel{21, "helicopter_walk_win", true}),
                         [](const auto& info) { return std::string(info.param.replay); });

// The helicopter flown with the pad's two sticks: the shipped pad replay lands on the tower.
TEST_F(PadPlay, TheHelicopterIsFlownWithBothSticksOntoThePad) {
    Outcome r = run({"--scene", "20", "--ads", "none", "--input", (kLevels / "helicopter_level_win_pad.input").string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(openDialogs(r.final()), std::vector<std::string>{"UI/Success"}) << r.describe();
}

// From the main menu into a level with A alone: Play, the newest open level, START.
TEST_F(PadPlay, APressesPlayTheNewestOpenLevelAndStart) {
    const std::string script = "at 0.5 pad-connect\nat 1 pad-button a\nat 2 pad-button a\nat 3 pad-button a\nat 4 quit\n";
    for (int open : {1, 5}) {
        SCOPED_TRACE(open);
        seedStore({{"LevelOpen", open}});
        Outcome r = run({"--scene", "0", "--ads", "none", "--input", write("menu.input", script).string()});
        ASSERT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(r.countStartingWith("[scene] loaded 2 "), 1) << r.describe();
        json d = r.final();
        EXPECT_EQ(sceneOf(d), open + 2) << r.describe();
        EXPECT_FALSE(shown(d, "MD")) << "START was pressed: the briefing is gone";
    }
}

// On the main menu's "Leave Swimrace?" question A is No: the game stays.
TEST_F(PadPlay, OnTheLeaveQuestionAStays) {
    const std::string script = "at 0.5 pad-connect\nat 1 pad-button b\nat 2 pad-button a\nat 3 dump asked.json\nat 3.1 quit\n";
    Outcome r = run({"--scene", "0", "--ads", "none", "--platform", "android", "--input",
                     write("stay.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    json d = r.dump("asked.json");
    EXPECT_EQ(sceneOf(d), 0);
    EXPECT_FALSE(shown(d, "dialogexit")) << "the question is closed";
    EXPECT_TRUE(shown(d, "play"));
    EXPECT_TRUE(r.logged("quit")) << "the menu's No says so in the log";
}

// B is the back key: on a phone it leaves the level for the main menu.
TEST_F(PadPlay, BIsTheBackKey) {
    std::string script = "at 0.5 pad-connect\nat 1 pad-button a\nat 2 pad-button b\nat 3 quit\n";
    Outcome r = run({"--scene", "3", "--ads", "none", "--platform", "android", "--input",
                     write("back.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(sceneOf(r.final()), 0) << r.describe();
}

}  // namespace
