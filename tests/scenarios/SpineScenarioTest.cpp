// Whole scenes played by the real program, headless, from input scripts: the level clock, the
// result and pause dialogs, the mode and settings buttons, the back key, the ads and the runner's
// own errors. Each run is a separate process with its own settings file, log and state dumps in a
// fresh folder; the checks read the log lines and the dumps.
//
// The level spine is played on a plain level of its own (tests/scenes/spine_level.json, with the
// clock, pause, mode and camera buttons but no race), scene 3 of tests/scenes/spine_build.json. The
// test build (tests/scenes/build.json) puts the same level at 4, and at 3 and 17 a copy of it with
// three extra buttons that open the success, failed and game-over dialogs directly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/SettingsStore.hpp"
#include "support/GameRun.hpp"

#ifndef SWIM_SOURCE_DIR
#error "SWIM_SOURCE_DIR must name the repository root"
#endif
#ifndef SWIM_BINARY
#error "SWIM_BINARY must name the built swimrace program"
#endif

namespace fs = std::filesystem;
using nlohmann::json;

using namespace swim::test_support;

namespace {

const fs::path kSourceDir = SWIM_SOURCE_DIR;
const fs::path kInputs = kSourceDir / "tests/scenarios/inputs";
const fs::path kTestBuild = kSourceDir / "tests/scenes/build.json";
const fs::path kSpineBuild = kSourceDir / "tests/scenes/spine_build.json";
// These paths are compared as text with paths in the log, so they are normalised first. A root
// that ends in "build/.." would otherwise keep its ".." and the comparison would fail although the
// file is the same.
const std::string kSpineLevel = (kSourceDir / "tests/scenes/spine_level.json").lexically_normal().string();
const std::string kButtonsLevel = (kSourceDir / "tests/scenes/level_buttons.json").lexically_normal().string();
const std::string kMainMenu = (kSourceDir / "assets/scenes/main_menu.json").lexically_normal().string();

// Reads the exact seconds left from a dump, where the timer label has whole seconds. If the field
// is absent or not a number the result is -1e9, which is far outside every range a test accepts. A
// check that has only an upper bound would let it through, so pair such a check with a lower
// bound, as the time-up test does.
double remaining(const json& dump) {
    json v = fieldOf(dump, "Main Camera", "TimeController", "timeToCompleteLevel");
    return v.is_number() ? v.get<double>() : -1e9;
}
// The order here fixes the order of the list that openDialogs returns. A dialog added to the level
// must be added here too, or the checks for "nothing open" and "just this one open" will not see
// it.
const std::vector<std::string> kDialogs = {"UI/Success", "UI/Failed", "UI/TimesUp", "UI/GameOver", "UI/Paused"};

// The dialogs on screen, in kDialogs order.
std::vector<std::string> openDialogs(const json& dump) {
    // Collects names instead of answering yes or no, so that comparing with a one-element list
    // proves two things at once: the expected panel is up, and none of the other four is. A
    // mismatch then prints the names.
    std::vector<std::string> open;
    for (const auto& d : kDialogs)
        if (shown(dump, d)) open.push_back(d);
    return open;
}

std::string input(const std::string& name) {
    return (kInputs / name).string();
}

// Returned as a list, not run directly, because callers add their own options for ads, frames and
// input. Tests on the spine build spell out their manifest option instead.
std::vector<std::string> testBuild(int scene) {
    return {"--manifest", kTestBuild.string(), "--scene", std::to_string(scene)};
}

// Must match the program's log line character for character, including the normalised path.
// Several tests also use it to show that a scene was not loaded, and those would pass without
// meaning if the wording drifted.
std::string loadedLine(int scene, const std::string& file) {
    return "[scene] loaded " + std::to_string(scene) + " " + file;
}

// ---- the test scene ----

// The button level must stay the spine level plus its test buttons, or the scenarios below
// would check some other level.
TEST(ScenarioScenes, ButtonLevelIsTheSpineLevelPlusTestButtons) {
    json shipped = json::parse(readFile(kSpineLevel));
    json variant = json::parse(readFile(kButtonsLevel));
    // Prefab paths are written from each file's own folder; compare them as full paths.
    auto absolutePrefabs = [](json& j, const fs::path& folder, auto& self) -> void {
        // Walks objects and arrays alike, since a prefab can sit at any depth; numbers, strings
        // and other plain values end the recursion.
        if (j.is_object()) {
            // The contains check comes first because operator[] on a non-const json object inserts
            // a null for a missing key. Without it each object visited would gain a "prefab"
            // entry.
            if (j.contains("prefab") && j["prefab"].is_string())
                j["prefab"] = (folder / j["prefab"].get<std::string>()).lexically_normal().string();
            // A lambda cannot call itself by name, so it receives itself as the last argument.
            // That is also why its return type is written out: with a deduced type, the call
            // inside the body would need the type before it is known.
            for (auto& [k, v] : j.items()) self(v, folder, self);
        } else if (j.is_array()) {
            for (auto& v : j) self(v, folder, self);
        }
    };
    // Both trees must be rewritten before the comparison below. They use the same folder today
    // because the two files are neighbours; if one moves, its folder argument must move with it.
    absolutePrefabs(shipped, kSourceDir / "tests/scenes", absolutePrefabs);
    absolutePrefabs(variant, kSourceDir / "tests/scenes", absolutePrefabs);
    json extras = json::array();
    json rest = json::array();
    // Splits the top-level objects by name and keeps their order. Objects without a name count as
    // part of the level, so an unnamed extra shows up as a difference and is not skipped.
    for (const json& o : variant["objects"]) (o.value("name", "") == "TestButtons" ? extras : rest).push_back(o);
    // An assertion, not an expectation, because extras[0] is read further down and must exist.
    ASSERT_EQ(extras.size(), 1u);
    // JSON arrays compare element by element, so the order of the level's objects matters as well
    // as their content.
    EXPECT_EQ(rest, shipped["objects"]);
    std::vector<std::string> bound;
    // Takes the first onClick entry of the first component, so in the test scene the button
    // component has to come first in each of these children.
    for (const json& b : extras[0]["children"]) bound.push_back(b["components"][0]["onClick"][0]);
    EXPECT_EQ(bound,
              (std::vector<std::string>{"Main Camera:GameDialogs.Dia_Success", "Main Camera:GameDialogs.Dia_Failed",
                                        "Main Camera:GameDialogs.Dia_GameOver"}));
}

// ---- the clock ----

struct ClockCase {
    // Becomes the test's name through the generator at the instantiation. GoogleTest accepts
    // letters, digits and underscores there and needs the names in a suite to be unique.
    const char* name;
    bool testBuild;  // false: the spine build
    int scene;
    long frames;  // at 60 frames a second
    int cash;     // stored "myCash", -1 for none
    const char* timer;
    const char* reward;
    const char* cashLabel;
    double left;  // seconds left
};

// Parameterised tests need a suite of their own, so this empty class joins the shared Scenario
// fixture to its case type. The same pattern is repeated for each table of cases below, while
// tests without cases use Scenario directly.
class Clock : public Scenario, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(Clock, CountsDownAndShowsTheLevelsLimitAndReward) {
    const ClockCase& c = GetParam();
    // The store has to be written before the program starts. With -1 nothing is seeded, which
    // covers the first-run case where the label must read "0".
    if (c.cash >= 0) seedStore({{"myCash", c.cash}});
    std::vector<std::string> args = {"--frames", std::to_string(c.frames), "--ads", "none"};
    if (c.testBuild) {
        // Kept in a variable because begin() and end() must come from the same vector; calling
        // testBuild twice in the insert would pair iterators of two different temporaries.
        auto b = testBuild(c.scene);
        args.insert(args.end(), b.begin(), b.end());
    } else {
        args.insert(args.end(), {"--manifest", kSpineBuild.string(), "--scene", std::to_string(c.scene)});
    }
    Outcome r = run(args);
    // A failed run may leave no usable dump, so the test stops here and prints the run's details
    // before any dump is read.
    ASSERT_EQ(r.status, 0) << r.describe();
    json d = r.final();
    EXPECT_EQ(sceneOf(d), c.scene);
    EXPECT_EQ(d.value("frame", -1L), c.frames);
    // The label truncates and does not round: after 30 frames, 0.5 s have gone, 49.5 are left and
    // the text is "49 / 50". The cases stop at half seconds so that an error of one frame cannot
    // move the label to another number.
    EXPECT_EQ(textOf(d, "HUD/Timer"), c.timer);
    EXPECT_EQ(textOf(d, "HUD/Reward"), c.reward);
    EXPECT_EQ(textOf(d, "HUD/Cash"), c.cashLabel);
    // One frame is about 0.0167 s, so a tolerance of 0.001 allows for floating-point error but not
    // for a single frame counted too many or too few.
    EXPECT_NEAR(remaining(d), c.left, 1e-3);
    EXPECT_EQ(timeScale(d), 1.0);
    EXPECT_FALSE(staticFlag(d, "TimeController.isTimeOver"));
    EXPECT_TRUE(openDialogs(d).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, Clock,
    ::testing::Values(ClockCase{"HalfASecondIntoLevel1", false, 3, 30, -1, "49 / 50", "100$", "0", 49.5},
                      ClockCase{"OneAndAHalfSeconds", false, 3, 90, -1, "48 / 50", "100$", "0", 48.5},
                      ClockCase{"TenAndAHalfSeconds", false, 3, 630, -1, "39 / 50", "100$", "0", 39.5},
                      ClockCase{"StoredCashIsShown", false, 3, 30, 1250, "49 / 50", "100$", "1250", 49.5},
                      ClockCase{"Scene4HasSeventySeconds", true, 4, 30, -1, "69 / 70", "500$", "0", 69.5},
                      ClockCase{"Scene4Later", true, 4, 90, -1, "68 / 70", "500$", "0", 68.5},
                      ClockCase{"Scene17", true, 17, 30, -1, "299 / 300", "3400$", "0", 299.5}),
    [](const auto& info) { return std::string(info.param.name); });

// The two counts mirror each other. Opening the dialog asks for an ad, and the answer is one line
// or the other, depending on whether an ad is available.
struct TimeUpCase {
    const char* ads;
    int notReady;  // "Interstitial is not ready yet" lines
    int shown;     // "[ads] interstitial shown" lines
};

class TimeUp : public Scenario, public ::testing::WithParamInterface<TimeUpCase> {};

TEST_P(TimeUp, OpensTheTimeUpDialogOnceAndStopsTheClock) {
    // 3600 frames are 60 s, ten more than the level allows. The surplus gives a dialog that
    // reopened on later frames the chance to show up in the counts below.
    Outcome r = run({"--manifest", kSpineBuild.string(), "--scene", "3", "--frames", "3600", "--ads", GetParam().ads,
                     "--input", input("time_up.input")});
    ASSERT_EQ(r.status, 0) << r.describe();

    json before = r.dump("before.json");
    // The label already reads 0 during the last second, since anything between 0 and 1 truncates
    // to 0. The next checks show that this alone must not end the level: time is left, no dialog
    // is open and the flag is still off.
    EXPECT_EQ(textOf(before, "HUD/Timer"), "0 / 50");
    EXPECT_GT(remaining(before), 0.0);
    EXPECT_TRUE(openDialogs(before).empty());
    EXPECT_FALSE(staticFlag(before, "TimeController.isTimeOver"));
    EXPECT_EQ(timeScale(before), 1.0);

    json after = r.final();
    EXPECT_EQ(openDialogs(after), std::vector<std::string>{"UI/TimesUp"});
    EXPECT_TRUE(shown(after, "UI/Background"));
    EXPECT_FALSE(shown(after, "controllers/pause"));
    EXPECT_TRUE(staticFlag(after, "TimeController.isTimeOver"));
    EXPECT_TRUE(staticFlag(after, "TimeController.isGamePaused"));
    EXPECT_EQ(timeScale(after), 0.0);
    // Just below zero, which truncates to 0; a "-0" would be a display fault.
    EXPECT_EQ(textOf(after, "HUD/Timer"), "0 / 50");
    EXPECT_LT(remaining(after), 0.0);
    // Three frames' worth of time. The clock is expected to pass zero within the frame that ends
    // the level and then stop, and this bound also rejects the -1e9 that remaining gives for a
    // missing field.
    EXPECT_GT(remaining(after), -0.05);
    // The clock stopped at the limit, though 600 more frames ran.
    EXPECT_NEAR(after.value("time", 0.0), 50.0, 0.05);
    // Each opening of a dialog asks for the ad once, so these count the openings.
    EXPECT_EQ(r.count("Interstitial is not ready yet"), GetParam().notReady) << r.describe();
    EXPECT_EQ(r.count("[ads] interstitial shown"), GetParam().shown) << r.describe();
}

INSTANTIATE_TEST_SUITE_P(Ads, TimeUp, ::testing::Values(TimeUpCase{"none", 1, 0}, TimeUpCase{"fill", 0, 1}),
                         [](const auto& info) { return std::string(info.param.ads); });

// ---- pause ----

TEST_F(Scenario, PauseFreezesTheClockUntilResume) {
    // There is no frame limit here, so the quit line in the input script decides when the run
    // ends.
    Outcome r = run(
        {"--manifest", kSpineBuild.string(), "--scene", "3", "--ads", "none", "--input", input("pause_resume.input")});
    ASSERT_EQ(r.status, 0) << r.describe();
    json early = r.dump("paused_early.json"), late = r.dump("paused_late.json");
    // Both dumps get the full set of checks, so a state that is right just after the pause but
    // drifts during the wait is caught too.
    for (const json* d : {&early, &late}) {
        EXPECT_EQ(openDialogs(*d), std::vector<std::string>{"UI/Paused"});
        EXPECT_TRUE(shown(*d, "UI/Background"));
        EXPECT_FALSE(shown(*d, "controllers/pause"));
        EXPECT_FALSE(shown(*d, "Controls/Gas"));
        EXPECT_TRUE(staticFlag(*d, "TimeController.isGamePaused"));
        EXPECT_EQ(timeScale(*d), 0.0);
        EXPECT_EQ(textOf(*d, "HUD/Timer"), "47 / 50");
    }
    // Four seconds apart, and nothing moved.
    EXPECT_EQ(remaining(early), remaining(late));
    // The two defaults differ on purpose. If "time" were missing from both dumps, equal defaults
    // would make this pass. Exact comparison of doubles is right because a stopped clock leaves
    // the value untouched.
    EXPECT_EQ(early.value("time", -1.0), late.value("time", -2.0));
    // Proves that the program really went on running between the dumps; otherwise equal game times
    // would mean nothing. The bound is a little under 4 s to leave room for frame boundaries.
    EXPECT_GT(late.value("unscaled_time", 0.0), early.value("unscaled_time", 0.0) + 3.9);

    json resumed = r.dump("resumed.json");
    EXPECT_TRUE(openDialogs(resumed).empty());
    EXPECT_FALSE(shown(resumed, "UI/Background"));
    EXPECT_TRUE(shown(resumed, "Controls/Gas"));
    EXPECT_FALSE(staticFlag(resumed, "TimeController.isGamePaused"));
    EXPECT_EQ(timeScale(resumed), 1.0);
    // The strict comparison needs at least one counted frame between the resume and this dump.
    EXPECT_LT(remaining(resumed), remaining(late));
    // The pause button does not come back for the rest of the level.
    EXPECT_FALSE(shown(resumed, "controllers/pause"));

    json running = r.dump("running.json");
    // Agrees with the interval checked next: 47-odd seconds less 2.967 leaves 44-odd.
    EXPECT_EQ(textOf(running, "HUD/Timer"), "44 / 50");
    // Counting goes on from the frame after the click: 3 s less the press and click frames.
    EXPECT_NEAR(remaining(late) - remaining(running), 3.0 - 2.0 / 60, 1e-3);
    EXPECT_FALSE(shown(running, "controllers/pause"));
    EXPECT_EQ(r.count("Interstitial is not ready yet"), 2);  // pausing and resuming both ask for the ad
}

// ---- result dialogs ----

struct ResultCase {
    const char* name;
    const char* operation;
    const char* panel;
    // Failed and GameOver leave the scale at 1.0, so the clock check in those cases shows that the
    // countdown halts without help from the time scale.
    double scaleAfter;  // only success stops the time scale
};

class ResultDialog : public Scenario, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultDialog, OpensItsPanelAndFreezesTheClock) {
    const ResultCase& c = GetParam();
    // The script's times go on while game time is stopped, which is what lets the quit at 4.0 s be
    // reached after the success dialog has set the scale to 0.
    write("open.input",
          std::string("at 1.5 tap-button GameDialogs.") + c.operation + "\nat 2.0 dump opened.json\nat 4.0 quit\n");
    Outcome r = run({"--manifest", kTestBuild.string(), "--scene", "3", "--ads", "none", "--input",
                     (dir_ / "open.input").string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    json opened = r.dump("opened.json"), later = r.final();
    // The dumps are about two seconds apart, half a second after the tap and at the end. The timer
    // reads 48 in both because the tap comes at 1.5 s, with about 48.5 s left.
    for (const json* d : {&opened, &later}) {
        EXPECT_EQ(openDialogs(*d), std::vector<std::string>{c.panel});
        EXPECT_TRUE(shown(*d, "UI/Background"));
        EXPECT_FALSE(shown(*d, "controllers/pause"));
        EXPECT_FALSE(shown(*d, "Controls/Gear"));
        EXPECT_TRUE(staticFlag(*d, "TimeController.isGamePaused"));
        EXPECT_EQ(timeScale(*d), c.scaleAfter);
        EXPECT_EQ(textOf(*d, "HUD/Timer"), "48 / 50");
    }
    EXPECT_EQ(remaining(opened), remaining(later));
    EXPECT_EQ(r.count("Interstitial is not ready yet"), 1);
    // The store begins empty in this test, so the mere presence of the key tells whether the level
    // was recorded as won. The value itself is checked by the Unlock cases.
    EXPECT_EQ(stored(later, "LevelOpen").has_value(), std::string(c.operation) == "Dia_Success");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ResultDialog,
                         ::testing::Values(ResultCase{"Success", "Dia_Success", "UI/Success", 0.0},
                                           ResultCase{"Failed", "Dia_Failed", "UI/Failed", 1.0},
                                           ResultCase{"GameOver", "Dia_GameOver", "UI/GameOver", 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored value becomes the larger of the old one and the scene number less one. Scene 17 with
// 5 stored gives max(5, 16) = 16, and scene 3 with 10 stored gives max(10, 2) = 10, so replaying
// an early level takes nothing away.
struct UnlockCase {
    const char* name;
    int scene;
    int storedBefore;  // -1: nothing stored
    int expected;
};

class Unlock : public Scenario, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, SuccessRaisesTheOpenLevelAndTheStoreKeepsIt) {
    const UnlockCase& c = GetParam();
    // Seeding happens once, before the first run. Seeding again before the second run would hide a
    // value that was not saved.
    if (c.storedBefore >= 0) seedStore({{"LevelOpen", c.storedBefore}});
    std::vector<std::string> args = testBuild(c.scene);
    args.insert(args.end(), {"--ads", "none", "--input", input("success.input")});
    Outcome won = run(args);
    ASSERT_EQ(won.status, 0) << won.describe();
    json d = won.final();
    // Compares an optional with a plain number, which is false when nothing is stored, so a
    // missing key fails here without a separate check.
    EXPECT_EQ(stored(d, "LevelOpen"), c.expected);
    EXPECT_EQ(timeScale(d), 0.0);
    EXPECT_TRUE(shown(d, "UI/Success"));

    // A new program run with the same settings file reads it back.
    Outcome again = run({"--scene", "0", "--frames", "1"});
    ASSERT_EQ(again.status, 0) << again.describe();
    EXPECT_EQ(stored(again.final(), "LevelOpen"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, Unlock,
                         ::testing::Values(UnlockCase{"Scene3Opens2", 3, -1, 2},
                                           UnlockCase{"Scene17Opens16", 17, -1, 16},
                                           UnlockCase{"HigherStoredValueStays", 3, 10, 10},
                                           UnlockCase{"LowerStoredValueIsRaised", 17, 5, 16},
                                           UnlockCase{"EqualStoredValueStays", 17, 16, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- restart, next, main menu ----

struct RestartCase {
    const char* name;
    const char* open;  // the script line that opens the dialog, at 1.5 s; empty: let the time run out
    // Must lie after the dialog has opened. The dialogs opened by a tap at 1.5 s are restarted at
    // 2.5; running out of time takes 50 s, so that case waits until 51.
    double restartAt;
};

class Restart : public Scenario, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, ReloadsTheLevelFromTheStart) {
    const RestartCase& c = GetParam();
    // For the time-up case this writes a blank first line, which the script reader skips.
    std::string script = std::string(c.open) + "\n";
    script += "at " + std::to_string(c.restartAt) + " tap-button GameDialogs.Btn_Restart\n";
    script += "at " + std::to_string(c.restartAt + 0.75) + " dump restarted.json\n";
    // Dump and quit share one time and run in the order they are written, so the dump must stay
    // above the quit.
    script += "at " + std::to_string(c.restartAt + 0.75) + " quit\n";
    write("restart.input", script);
    Outcome r = run({"--manifest", kTestBuild.string(), "--scene", "3", "--ads", "none", "--input",
                     (dir_ / "restart.input").string()});
    ASSERT_EQ(r.status, 0) << r.describe();

    const std::string loaded = loadedLine(3, kButtonsLevel);
    // Each search starts from an earlier hit. The second search for the load line begins at first
    // + 1, since starting at first would find the same line again. Together they pin the order
    // load, dialog, load.
    long first = r.indexOf(loaded);
    long opened = r.indexOf("Interstitial is not ready yet", first);
    long second = r.indexOf(loaded, first + 1);
    EXPECT_EQ(r.count(loaded), 2) << r.describe();
    EXPECT_TRUE(first >= 0 && opened > first && second > opened) << r.describe();

    json d = r.dump("restarted.json");
    EXPECT_EQ(sceneOf(d), 3);
    // The dump comes 45 frames after the tap is due. Two go on the press and the click, leaving
    // 43, so about 49.28 s remain. The old run had less left in every case here, so this also
    // shows that the clock was reset.
    EXPECT_EQ(textOf(d, "HUD/Timer"), "49 / 50");  // 0.75 s into the new run
    // 43 frames ran in the new scene; the first may still have had the old, stopped time scale.
    EXPECT_NEAR(remaining(d), 50 - 43.0 / 60, 1.0 / 60 + 1e-3);
    // Some of the cases reach this point with the scale at 0. If the reload did not bring it back
    // to 1, the new level would stand still.
    EXPECT_EQ(timeScale(d), 1.0);
    EXPECT_FALSE(staticFlag(d, "TimeController.isGamePaused"));
    EXPECT_FALSE(staticFlag(d, "TimeController.isTimeOver"));
    EXPECT_TRUE(openDialogs(d).empty());
    EXPECT_FALSE(shown(d, "UI/Loading"));
    EXPECT_FALSE(shown(d, "UI/Background"));
    EXPECT_TRUE(shown(d, "controllers/pause"));
}

INSTANTIATE_TEST_SUITE_P(From, Restart,
                         ::testing::Values(RestartCase{"Paused", "at 1.5 tap-object controllers/pause", 2.5},
                                           RestartCase{"Success", "at 1.5 tap-button GameDialogs.Dia_Success", 2.5},
                                           RestartCase{"Failed", "at 1.5 tap-button GameDialogs.Dia_Failed", 2.5},
                                           RestartCase{"GameOver", "at 1.5 tap-button GameDialogs.Dia_GameOver", 2.5},
                                           RestartCase{"TimesUp", "", 51.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases cover both ways a scene change treats the time scale: loading a level sets it running
// again, while the menu inherits whatever was there, 0.0 after success or pause and 1.0 after a
// failure.
struct LeaveCase {
    const char* name;
    int scene;
    const char* open;    // the script line that opens a dialog at 1.5 s
    const char* button;  // tapped at 2.5 s
    int sceneAfter;
    double scaleAfter;
    const char* errorLine;  // logged when the move is refused; empty when none
};

class Leave : public Scenario, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leave, GoesToTheNextLevelOrTheMenu) {
    const LeaveCase& c = GetParam();
    write("leave.input", std::string(c.open) + "\nat 2.5 tap-button GameDialogs." + c.button + "\nat 3.5 quit\n");
    std::vector<std::string> args = testBuild(c.scene);
    args.insert(args.end(), {"--ads", "none", "--input", (dir_ / "leave.input").string()});
    Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.describe();
    json d = r.final();
    EXPECT_EQ(sceneOf(d), c.sceneAfter);
    EXPECT_EQ(timeScale(d), c.scaleAfter);
    // Looks at the first character of the text, which is the terminating zero for an empty string.
    // A case with no error text therefore demands that the log has no error line at all, not
    // merely that a certain one is absent.
    EXPECT_EQ(r.countStartingWith("[error]"), *c.errorLine ? 1 : 0) << r.describe();
    if (*c.errorLine) {
        EXPECT_TRUE(r.logged(c.errorLine)) << r.describe();
        EXPECT_EQ(openDialogs(d), std::vector<std::string>{"UI/Success"});
    }
    if (c.sceneAfter == 4) {
        EXPECT_TRUE(r.logged(loadedLine(4, kSpineLevel))) << r.describe();
        // The run ends one second after the tap. With two frames spent on the click, about 58
        // count, and 70 - 58/60 is 69.03, just above the next number. A later quit in the script
        // would change this text.
        EXPECT_EQ(textOf(d, "HUD/Timer"), "69 / 70");
        EXPECT_EQ(textOf(d, "HUD/Reward"), "500$");
        EXPECT_TRUE(openDialogs(d).empty());
    }
    if (c.sceneAfter == 0) {
        EXPECT_TRUE(r.logged(loadedLine(0, kMainMenu))) << r.describe();
    }
    // The case has no field for this, so the opening line tells whether the level was won. The
    // value is one less than the scene that was left, and it must still be there after the next
    // scene has loaded: 2 after scene 3, 16 after scene 17.
    if (std::string(c.open).find("Dia_Success") != std::string::npos) {
        EXPECT_EQ(stored(d, "LevelOpen"), c.scene - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Leave,
    ::testing::Values(
        LeaveCase{"NextFrom3Loads4", 3, "at 1.5 tap-button GameDialogs.Dia_Success", "Btn_Next", 4, 1.0, ""},
        // After the last level in the build, next leads to the menu instead of staying on the dialog.
        LeaveCase{"NextFrom17GoesToTheMenuFor18IsNotBuilt", 17, "at 1.5 tap-button GameDialogs.Dia_Success", "Btn_Next",
                  0, 0.0, ""},
        // The menu leaves the time scale as the level set it.
        LeaveCase{"MenuAfterSuccessKeepsTimeStopped", 3, "at 1.5 tap-button GameDialogs.Dia_Success", "Btn_Main", 0,
                  0.0, ""},
        LeaveCase{"MenuFromPauseKeepsTimeStopped", 3, "at 1.5 tap-object controllers/pause", "Btn_Main", 0, 0.0, ""},
        LeaveCase{"MenuAfterFailureKeepsTimeRunning", 3, "at 1.5 tap-button GameDialogs.Dia_Failed", "Btn_Main", 0, 1.0,
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- settings and mode buttons ----

TEST_F(Scenario, SettingsBringsTheModeButtonsBackOneByOne) {
    Outcome r = run({"--manifest", kSpineBuild.string(), "--scene", "3", "--ads", "none", "--input",
                     input("settings_sequence.input")});
    ASSERT_EQ(r.status, 0) << r.describe();
    // The mode is picked by one tap earlier in the script. A second line would mean that bringing
    // the buttons back had also pressed one.
    EXPECT_EQ(r.count("tilt"), 1) << r.describe();
    struct Expect {
        const char* dump;
        bool tilt, wheel, pedals;
    };
    // The dumps come in pairs of neighbouring frames, so each pair fixes the exact frame on which
    // a button appears: tilt at 126, wheel at 132, pedals at 138. The steps are six frames, or 0.1
    // s, apart. A change to the delay or to the frame rate moves all of these.
    const Expect table[] = {
        {"pressed.json", false, false, false}, {"f125.json", false, false, false}, {"f126.json", true, false, false},
        {"f131.json", true, false, false},     {"f132.json", true, true, false},   {"f137.json", true, true, false},
        {"f138.json", true, true, true},
    };
    for (const Expect& e : table) {
        json d = r.dump(e.dump);
        EXPECT_EQ(shown(d, "controllers/modes/tilt"), e.tilt) << e.dump;
        EXPECT_EQ(shown(d, "controllers/modes/wheel"), e.wheel) << e.dump;
        EXPECT_EQ(shown(d, "controllers/modes/pedals"), e.pedals) << e.dump;
        // The mode chosen before the settings tap has to survive the whole sequence, so it is
        // checked in every dump and not just at the end.
        EXPECT_TRUE(staticFlag(d, "TimeController.controlltilt")) << e.dump;
    }
    // Showing the buttons again picks no mode.
    json last = r.final();
    EXPECT_FALSE(staticFlag(last, "TimeController.controllbutton"));
    EXPECT_FALSE(staticFlag(last, "TimeController.controllsteer"));
}

struct ModeCase {
    const char* name;
    const char* button;
    const char* line;  // the log line the tap writes
    // For the camera button this is empty and so equals none of the flag names, which makes the
    // loop in the test expect all three flags to be off.
    const char* flag;  // the static it sets; empty for none
    bool modesHiddenAfter;
};

class ModeButton : public Scenario, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeButton, TapSetsItsFlagAndLogs) {
    const ModeCase& c = GetParam();
    write("tap.input", std::string("at 1.5 tap-object ") + c.button + "\nat 2.0 quit\n");
    Outcome r = run({"--manifest", kSpineBuild.string(), "--scene", "3", "--ads", "none", "--input",
                     (dir_ / "tap.input").string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.count(c.line), 1) << r.describe();
    json d = r.final();
    // Checks all three flags, not just the expected one, because the modes exclude each other: a
    // tap that set its own flag and also another would otherwise pass.
    for (const char* flag :
         {"TimeController.controllbutton", "TimeController.controlltilt", "TimeController.controllsteer"})
        EXPECT_EQ(staticFlag(d, flag), std::string(flag) == c.flag) << flag;
    // Picking a mode hides all three buttons, including the two that were not tapped. The camera
    // button leaves them on screen.
    for (const char* b : {"controllers/modes/pedals", "controllers/modes/tilt", "controllers/modes/wheel"})
        EXPECT_EQ(shown(d, b), !c.modesHiddenAfter) << b;
    // None of these buttons pauses or opens anything.
    EXPECT_TRUE(openDialogs(d).empty());
    EXPECT_EQ(timeScale(d), 1.0);
    EXPECT_TRUE(shown(d, "controllers/pause"));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ModeButton,
    ::testing::Values(ModeCase{"Pedals", "controllers/modes/pedals", "carbutton", "TimeController.controllbutton",
                               true},
                      ModeCase{"Tilt", "controllers/modes/tilt", "tilt", "TimeController.controlltilt", true},
                      ModeCase{"Wheel", "controllers/modes/wheel", "steering", "TimeController.controllsteer", true},
                      ModeCase{"Camera", "controllers/camera", "[camera] mode 1 (Above)", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the back key ----

struct BackCase {
    const char* platform;
    int sceneAfter;
};

class BackKey : public Scenario, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, LeavesTheLevelOnAndroidOnly) {
    Outcome r = run({"--manifest", kSpineBuild.string(), "--scene", "3", "--ads", "none", "--platform",
                     GetParam().platform, "--input", input("back_key.input")});
    ASSERT_EQ(r.status, 0) << r.describe();
    json d = r.final();
    EXPECT_EQ(sceneOf(d), GetParam().sceneAfter);
    // Compares two truth values, so one line covers both directions: the menu must be loaded on
    // Android and must not be loaded elsewhere.
    EXPECT_EQ(r.logged(loadedLine(0, kMainMenu)), GetParam().sceneAfter == 0) << r.describe();
    // The timer belongs to the level, so it is read only when the level is still there. It shows
    // that the key press left the countdown running.
    if (GetParam().sceneAfter == 3) {
        EXPECT_EQ(textOf(d, "HUD/Timer"), "48 / 50");
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, BackKey,
                         ::testing::Values(BackCase{"android", 0}, BackCase{"desktop", 3}, BackCase{"iphone", 3},
                                           BackCase{"editor", 3}),
                         [](const auto& info) { return std::string(info.param.platform); });

// ---- ads ----

TEST_F(Scenario, ShownInterstitialTakesTheInputUntilClosed) {
    Outcome r = run(
        {"--manifest", kSpineBuild.string(), "--scene", "3", "--ads", "fill", "--input", input("ads_close_tap.input")});
    ASSERT_EQ(r.status, 0) << r.describe();
    long loaded = r.indexOf("HandleInterstitialLoaded event received");
    long shownAt = r.indexOf("[ads] interstitial shown");
    long opened = r.indexOf("HandleInterstitialOpened event received");
    long closed = r.indexOf("[ads] interstitial closed");
    long closedEvent = r.indexOf("HandleInterstitialClosed event received");
    // The first index is tested against zero and each later one against the one before it, so a
    // single chain proves that all five lines are present and in order.
    EXPECT_TRUE(loaded >= 0 && shownAt > loaded && opened > shownAt && closed > opened && closedEvent > closed)
        << r.describe();
    EXPECT_EQ(r.count("[ads] interstitial shown"), 1);
    // The script taps a mode button while the ad covers the level. The log is checked here and the
    // flag and the button below, since a tap that got through would leave traces in all three.
    EXPECT_FALSE(r.logged("tilt")) << "a tap under the ad reached the level\n" << r.describe();

    json covered = r.dump("covered.json");
    EXPECT_EQ(openDialogs(covered), std::vector<std::string>{"UI/Paused"});  // the resume tap did nothing
    EXPECT_EQ(timeScale(covered), 0.0);
    EXPECT_FALSE(staticFlag(covered, "TimeController.controlltilt"));
    EXPECT_TRUE(shown(covered, "controllers/modes/tilt"));

    json closedDump = r.dump("closed.json");
    EXPECT_EQ(openDialogs(closedDump), std::vector<std::string>{"UI/Paused"});  // closing does not resume
    EXPECT_EQ(timeScale(closedDump), 0.0);

    // A resume tap after the ad has closed works normally, which shows that the input was held
    // back by the ad and not lost for good.
    json resumed = r.dump("resumed.json");
    EXPECT_TRUE(openDialogs(resumed).empty());
    EXPECT_EQ(timeScale(resumed), 1.0);
    // The ad was used up: resuming asks for it and finds none ready.
    EXPECT_EQ(r.count("Interstitial is not ready yet"), 1) << r.describe();
}

class AdsBackKey : public Scenario, public ::testing::WithParamInterface<const char*> {};

// Android is the case that matters most, because there the same key also leaves the level. One
// press must be used up by the ad and not reach the level as well. Desktop shows that closing the
// ad does not depend on that platform rule.
TEST_P(AdsBackKey, ClosesTheInterstitialAndNothingElse) {
    Outcome r = run({"--manifest", kSpineBuild.string(), "--scene", "3", "--ads", "fill", "--platform", GetParam(),
                     "--input", input("ads_close_back.input")});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.count("[ads] interstitial closed"), 1) << r.describe();
    EXPECT_FALSE(r.logged(loadedLine(0, kMainMenu))) << "the back key that closed the ad left the level\n"
                                                     << r.describe();
    json closed = r.dump("closed.json");
    EXPECT_EQ(sceneOf(closed), 3);
    EXPECT_EQ(openDialogs(closed), std::vector<std::string>{"UI/Paused"});
    // By the end the script has also resumed the game, so the level is still playable after the ad
    // was closed with the key.
    json d = r.final();
    EXPECT_EQ(sceneOf(d), 3);
    EXPECT_TRUE(openDialogs(d).empty());
    EXPECT_EQ(timeScale(d), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Platforms, AdsBackKey, ::testing::Values("android", "desktop"),
                         [](const auto& info) { return std::string(info.param); });

// Pausing and resuming ask for an ad once each, so the last two numbers add up to 2 in every case:
// none available gives 2 and 0, and an ad that arrives between the two gives 1 and 1.
struct AdRequestCase {
    const char* name;
    const char* ads;
    double pauseAt;
    const char* loadLine;  // the answer to the ad request; empty when there is none
    int notReady;          // "Interstitial is not ready yet" lines: pausing and resuming both ask
    int shown;             // "[ads] interstitial shown" lines
};

class AdRequest : public Scenario, public ::testing::WithParamInterface<AdRequestCase> {};

TEST_P(AdRequest, PauseOpensAndResumesWhateverTheAdDoes) {
    const AdRequestCase& c = GetParam();
    // All times follow from pauseAt. With 0.25 the pause comes before the ad's arrival at 0.5 s
    // and the resume at 1.25 s comes after it, which is what that case needs. Widening or
    // shortening these gaps can change which request finds the ad.
    write("pause.input", "at " + std::to_string(c.pauseAt) + " tap-object controllers/pause\n" + "at " +
                             std::to_string(c.pauseAt + 0.5) + " dump paused.json\n" + "at " +
                             std::to_string(c.pauseAt + 1.0) + " tap-button GameDialogs.Btn_Resume\n" + "at " +
                             std::to_string(c.pauseAt + 1.5) + " quit\n");
    Outcome r = run({"--manifest", kSpineBuild.string(), "--scene", "3", "--ads", c.ads, "--input",
                     (dir_ / "pause.input").string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::vector<std::string> answers = {"HandleInterstitialLoaded event received",
                                              "HandleInterstitialFailedToLoad event received with message: No fill"};
    // Goes through both possible answers, so the unexpected one must be absent. The empty text of
    // the "none" case equals neither, and both counts are then expected to be 0.
    for (const auto& a : answers) EXPECT_EQ(r.count(a), a == c.loadLine ? 1 : 0) << a << "\n" << r.describe();
    EXPECT_EQ(r.count("Interstitial is not ready yet"), c.notReady) << r.describe();
    EXPECT_EQ(r.count("[ads] interstitial shown"), c.shown) << r.describe();
    json paused = r.dump("paused.json");
    EXPECT_EQ(openDialogs(paused), std::vector<std::string>{"UI/Paused"});
    EXPECT_EQ(timeScale(paused), 0.0);
    json d = r.final();
    // Holds even where the resume itself brings up the ad: the dialog closes and the time scale
    // returns to 1 without waiting for the ad to be closed.
    EXPECT_TRUE(openDialogs(d).empty());
    EXPECT_EQ(timeScale(d), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdRequest,
    ::testing::Values(AdRequestCase{"FailedLoad", "fail", 1.0,
                                    "HandleInterstitialFailedToLoad event received with message: No fill", 2, 0},
                      AdRequestCase{"NoAnswer", "none", 1.0, "", 2, 0},
                      // The ad arrives at 0.5 s, after this pause: resuming shows it.
                      AdRequestCase{"PausedBeforeTheAdLoaded", "fill", 0.25, "HandleInterstitialLoaded event received",
                                    1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- runner errors ----

struct BadOptionCase {
    const char* name;
    // A list rather than fixed fields, so that a case can leave out a value or give an option
    // twice.
    std::vector<std::string> args;
};

class BadOption : public Scenario, public ::testing::WithParamInterface<BadOptionCase> {};

TEST_P(BadOption, ExitsWithStatus2AndOneLine) {
    // Each case passes its own --headless, and the outcome is judged by exit status and output
    // alone, since no scene is meant to be played and no dump is read.
    Outcome r = runBare(GetParam().args);
    EXPECT_EQ(r.status, 2) << r.describe();
    std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test. The size was asserted before it because err[0] must exist.
    EXPECT_EQ(err[0].rfind("swimrace: ", 0), 0u) << err[0];
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Options, BadOption,
                         ::testing::Values(BadOptionCase{"UnknownOption", {"--headless", "--bogus"}},
                                           BadOptionCase{"SceneNotANumber", {"--headless", "--scene", "three"}},
                                           BadOptionCase{"MissingValue", {"--headless", "--frames"}},
                                           BadOptionCase{"ZeroFrameTime", {"--headless", "--dt", "0"}},
                                           BadOptionCase{"UnknownAdsMode", {"--headless", "--ads", "maybe"}},
                                           BadOptionCase{"UnknownPlatform", {"--headless", "--platform", "toaster"}},
                                           BadOptionCase{"GivenTwice", {"--headless", "--scene", "3", "--scene", "4"}},
                                           BadOptionCase{"MissingManifest",
                                                         {"--headless", "--manifest", "/nonexistent/build.json"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScriptErrorCase {
    const char* name;
    const char* script;
    int line;
    const char* message;  // a part of the stderr line after "FILE:LINE: "
};

class ScriptError : public Scenario, public ::testing::WithParamInterface<ScriptErrorCase> {};

TEST_P(ScriptError, ExitsWithStatus2NamingTheLine) {
    const ScriptErrorCase& c = GetParam();
    fs::path script = write("bad.input", c.script);
    // The frame limit ends the run after 10 s of play even if the script's fault goes unnoticed,
    // so the test then fails on the status and does not hang. The spine build matters as well: it
    // has no button for Dia_Success, which the UnboundOperation case relies on.
    Outcome r = run({"--manifest", kSpineBuild.string(), "--scene", "3", "--ads", "none", "--frames", "600", "--input",
                     script.string()});
    EXPECT_EQ(r.status, 2) << r.describe();
    std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    // Uses the script path just as it was given to the program, because the message repeats it
    // unchanged.
    const std::string where = "swimrace: " + script.string() + ":" + std::to_string(c.line) + ": ";
    EXPECT_EQ(err[0].rfind(where, 0), 0u) << err[0];
    EXPECT_NE(err[0].find(c.message), std::string::npos) << err[0];
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptError,
    ::testing::Values(ScriptErrorCase{"UnknownCommand", "at 0.5 dump a.json\n# fine so far\nat 1.0 jump 3 4\n", 3,
                                      "unknown command"},
                      ScriptErrorCase{"MissingTime", "tap 10 10\n", 1, "missing \"at SECONDS\""},
                      ScriptErrorCase{"BadNumber", "\nat 1.0 tap ten 10\n", 2, "X must be a finite number"},
                      // Found only while playing: no visible button runs Btn_Resume before a pause.
                      ScriptErrorCase{"HiddenButton", "at 0.5 dump a.json\nat 1.0 tap-button GameDialogs.Btn_Resume\n",
                                      2, "no visible button bound to GameDialogs.Btn_Resume"},
                      ScriptErrorCase{"UnboundOperation", "at 1.0 tap-button GameDialogs.Dia_Success\n", 1,
                                      "no visible button bound to GameDialogs.Dia_Success"},
                      ScriptErrorCase{"NoSuchObject", "at 1.0 tap-object controllers/turbo\n", 1,
                                      "no object at \"controllers/turbo\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each scene is valid JSON with one thing wrong in its content, so the refusal has to come from
// building the scene and not from parsing the text.
struct BrokenSceneCase {
    const char* name;
    const char* scene;
    const char* object;  // the object the log must name
    const char* problem;
};

class BrokenScene : public Scenario, public ::testing::WithParamInterface<BrokenSceneCase> {};

TEST_P(BrokenScene, ExitsWithStatus2AndTheLogNamesFileAndObject) {
    const BrokenSceneCase& c = GetParam();
    fs::path scene = write("broken/scene.json", c.scene);
    // The manifest names the scene by a bare file name, which is looked up beside the manifest.
    // Both files must therefore be written to the same folder.
    fs::path manifest = write("broken/build.json", R"({"scenes": [{"index": 7, "file": "scene.json"}]})");
    Outcome r = run({"--manifest", manifest.string(), "--scene", "7", "--frames", "10"});
    EXPECT_EQ(r.status, 2) << r.describe();
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    const std::string file = scene.lexically_normal().string();
    // All the parts must be in one log line. Separate searches could be satisfied by different
    // lines, for example one that names the file and another that names the object. The object is
    // given by its full path, such as "Board/Clock", and the quotes keep a longer path from
    // matching.
    bool named = std::any_of(r.log.begin(), r.log.end(), [&](const std::string& l) {
        return l.rfind("[error] ", 0) == 0 && l.find(file) != std::string::npos &&
               l.find(std::string("object \"") + c.object + "\"") != std::string::npos &&
               l.find(c.problem) != std::string::npos;
    });
    EXPECT_TRUE(named) << r.describe();
    EXPECT_TRUE(r.logged("[error] scene 7 (" + file + ") refused")) << r.describe();
    // A scene with a fault is refused as a whole; it must not be reported as loaded with the bad
    // object left out.
    EXPECT_EQ(r.countStartingWith("[scene] loaded"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BrokenScene,
    ::testing::Values(
        BrokenSceneCase{
            "UnknownComponent",
            R"({"objects": [{"name": "Board", "children": [{"name": "Clock", "components": [{"type": "Clockwork"}]}]}]})",
            "Board/Clock", "unknown component type"},
        BrokenSceneCase{"MissingReference",
                        R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"},
                            {"type": "TimeController", "timeTM": "HUD/Clock"}]}]})",
                        "Main Camera", "no object at \"HUD/Clock\""},
        BrokenSceneCase{
            "ButtonWithoutOperation",
            R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "GameDialogs"}]},
                            {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
                              {"name": "Win", "components": [{"type": "UiButton", "onClick": ["Main Camera:GameDialogs.Dia_Win"]}]}]}]})",
            "Menu/Win", "GameDialogs has no operation Dia_Win"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- determinism ----

TEST_F(Scenario, SameScriptGivesTheSameRunByteForByte) {
    std::vector<std::string> args = {"--manifest", kSpineBuild.string(), "--scene", "3", "--ads", "fill", "--input",
                                     input("full_visit.input")};
    Outcome a = run(args);
    // The first run may have saved settings, and the second would then start from a different
    // state. Removing the file gives both the same beginning.
    fs::remove(store_);
    Outcome b = run(args);
    ASSERT_EQ(a.status, 0) << a.describe();
    ASSERT_EQ(b.status, 0) << b.describe();
    // Something happened worth comparing: the ad, the mode, the camera and the time running out.
    EXPECT_TRUE(a.logged("[ads] interstitial closed")) << a.describe();
    EXPECT_TRUE(a.logged("steering")) << a.describe();
    EXPECT_TRUE(a.logged("[camera] mode 1 (Above)")) << a.describe();
    EXPECT_TRUE(staticFlag(a.final(), "TimeController.isTimeOver"));
    // The runs write to different folders, so byte equality also requires that the log and dumps
    // hold nothing that differs between runs, such as the folder's path or the time of day.
    // Anything of that kind added to them will fail here.
    EXPECT_EQ(readFile(a.dir / "log.txt"), readFile(b.dir / "log.txt"));
    // The dump from the middle of the visit catches runs that differ for a while and then end in
    // the same state.
    EXPECT_EQ(readFile(a.dir / "middle.json"), readFile(b.dir / "middle.json"));
    EXPECT_EQ(readFile(a.dir / "final.json"), readFile(b.dir / "final.json"));
}

}  // namespace
