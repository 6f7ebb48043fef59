// The headless demo a newcomer runs first (scripts/play without a display, or
// scripts/play --headless-demo): scripts/headless-demo with the built program. Its account must
// tell what the game did, and say it truly: each claim is checked against the log, the state
// dumps and the screenshot that the run wrote, read here on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameRun.hpp"

#ifdef SWIM_WINDOW
#include "support/Picture.hpp"
#include "support/ScopedEnv.hpp"
#endif

#ifndef SWIM_SOURCE_DIR
#error "SWIM_SOURCE_DIR must name the repository root"
#endif

namespace fs = std::filesystem;
using nlohmann::json;
using namespace swim::test_support;

namespace {

class HeadlessDemo : public Scenario {
protected:
    // Runs the demo script with `program`, its files under this test's folder; the exit status.
    int runDemo(const std::string& program, const std::string& env = "") {
        const fs::path script = fs::path(SWIM_SOURCE_DIR) / "scripts/headless-demo";
        // The demo's picture opens GL, whose drivers keep memory to the end: no leak checks there.
        std::string command = env + " TMPDIR='" + dir_.string() +
                              "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" bash '" +
                              script.string() + "' '" + program + "' >'" + (dir_ / "out.txt").string() + "' 2>'" +
                              (dir_ / "err.txt").string() + "' </dev/null";
        int status = std::system(command.c_str());
        out_ = lines(readFile(dir_ / "out.txt"));
        err_ = readFile(dir_ / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The account's line that contains `part`, or "" (with a failure).
    std::string lineWith(const std::string& part) const {
        for (const std::string& l : out_)
            if (l.find(part) != std::string::npos) return l;
        ADD_FAILURE() << "the account has no line with \"" << part << "\":\n" << joined(out_);
        return "";
    }
    long indexWith(const std::string& part) const {
        for (size_t i = 0; i < out_.size(); ++i)
            if (out_[i].find(part) != std::string::npos) return static_cast<long>(i);
        return -1;
    }
    // The path the account ends with for one of its files ("log", "state dump", "screenshot").
    fs::path filePath(const std::string& label) const {
        const std::string head = "  " + label + " ";
        for (const std::string& l : out_)
            if (l.rfind(head, 0) == 0) return fs::path(l.substr(l.find_first_not_of(' ', head.size())));
        ADD_FAILURE() << "the account names no " << label << " file:\n" << joined(out_);
        return {};
    }
    static json readJson(const fs::path& p) {
        try {
            return json::parse(readFile(p));
        } catch (const json::exception& e) {
            ADD_FAILURE() << p << ": " << e.what();
            return json();
        }
    }
    std::vector<std::string> out_;
    std::string err_;
};

TEST_F(HeadlessDemo, TellsTheRaceItPlayedAsTheLogAndTheDumpsRecordIt) {
    ASSERT_EQ(runDemo(SWIM_BINARY), 0) << err_ << joined(out_);
    // A short account, not the game's log.
    EXPECT_LE(out_.size(), 25u) << joined(out_);
    ASSERT_FALSE(out_.empty());
    EXPECT_NE(out_[0].find("level 1 (scene 3)"), std::string::npos) << out_[0];
    EXPECT_NE(out_[0].find("assets/levels/level_01_win.input"), std::string::npos) << out_[0];

    // It ends with the log, the state dump and the screenshot, all in the demo's own folder.
    const fs::path demoDir = dir_ / "swimrace-demo";
    ASSERT_GE(out_.size(), 3u);
    EXPECT_EQ(out_[out_.size() - 3].rfind("  log ", 0), 0u) << joined(out_);
    EXPECT_EQ(out_[out_.size() - 2].rfind("  state dump ", 0), 0u) << joined(out_);
    EXPECT_EQ(out_[out_.size() - 1].rfind("  screenshot ", 0), 0u) << joined(out_);
    const fs::path logPath = filePath("log"), dumpPath = filePath("state dump");
    EXPECT_EQ(logPath, demoDir / "game.log");
    EXPECT_EQ(dumpPath, demoDir / "final.json");
    const std::vector<std::string> log = lines(readFile(logPath));
    ASSERT_FALSE(log.empty()) << logPath;
    const json dump = readJson(dumpPath);
    ASSERT_TRUE(dump.is_object());

    // The scene loaded, as the log's runtime line names it.
    std::string loaded;
    for (const std::string& l : log)
        if (l.rfind("[scene] loaded 3 ", 0) == 0 && loaded.empty()) loaded = l.substr(17);
    ASSERT_FALSE(loaded.empty()) << "the log has no [scene] loaded 3 line";
    const std::string relative = fs::relative(loaded, SWIM_SOURCE_DIR).string();
    EXPECT_NE(lineWith("scene 3 loaded").find(relative), std::string::npos) << relative;

    // The countdown's numbers in the order they counted.
    const std::string countdown = lineWith("countdown on the screen:");
    size_t three = countdown.find(" 3 ("), two = countdown.find(" 2 ("), one = countdown.find(" 1 (");
    EXPECT_TRUE(three != std::string::npos && two != std::string::npos && one != std::string::npos &&
                three < two && two < one)
        << countdown;

    // The place: one behind every opponent the log counted in before the player's finish ("com").
    int inBefore = 0;
    bool finished = false;
    for (const std::string& l : log) {
        if (l == "com") {
            finished = true;
            break;
        }
        if (l.rfind("value", 0) == 0) inBefore = std::stoi(l.substr(5));
    }
    ASSERT_TRUE(finished) << "the log shows no finish";
    const char* places[] = {"1st", "2nd", "3rd", "4th"};
    ASSERT_LT(inBefore, 4);
    const std::string finish = lineWith("FINISH");
    EXPECT_NE(finish.find(std::string(places[inBefore]) + " place of 4"), std::string::npos) << finish;
    const json lap = fieldOf(dump, "Lanes/Lane2/Swimmer", "SwimmingRace", "Lap");
    EXPECT_NE(finish.find("lap " + lap.dump()), std::string::npos) << finish;

    // The dialog the final dump shows, by its title, and the level timer behind it.
    std::string shownTitle;
    for (const char* panel : {"UI/Success", "UI/Failed", "UI/TimesUp"})
        if (shown(dump, panel)) shownTitle = textOf(dump, std::string(panel) + "/Title");
    ASSERT_FALSE(shownTitle.empty()) << "the final dump shows no result dialog";
    const std::string dialog = lineWith("dialog \"" + shownTitle + "\"");
    EXPECT_NE(dialog.find("(UI/"), std::string::npos) << dialog;
    EXPECT_NE(lineWith("the level timer stopped at").find(textOf(dump, "HUD/Timer") + " s"), std::string::npos);

    // The standings board as the final dump shows it, first place first, its spaced letters closed up.
    std::string board;
    for (int n = 1; n <= 4; ++n) {
        std::string name = textOf(dump, "HUD/Race/Board/Text" + std::to_string(n));
        std::erase(name, ' ');
        board += (n > 1 ? ", " : "") + std::to_string(n) + " " + name;
    }
    EXPECT_NE(lineWith("standings board:").find("standings board: " + board + " "), std::string::npos) << board;

    // The events in the order of their times: start, dive, finish, dialog.
    long start = indexWith("START pressed"), water = indexWith("dive in"), finishAt = indexWith("FINISH"),
         dialogAt = indexWith("dialog \"");
    EXPECT_TRUE(start > 0 && start < water && water < finishAt && finishAt < dialogAt) << joined(out_);

    // Stored progress: nothing in the first state dump the demo took, the final dump's value after,
    // in the settings file the account names, which the game really wrote.
    const json first = readJson(demoDir / "samples/00000.json");
    ASSERT_TRUE(first.is_object());
    ASSERT_TRUE(dump["store"].contains("LevelOpen")) << dump["store"].dump();
    const std::string before =
        first["store"].contains("LevelOpen") ? first["store"]["LevelOpen"].dump() : std::string("(not set)");
    EXPECT_NE(lineWith("LevelOpen:").find("before " + before + ", after " + dump["store"]["LevelOpen"].dump()),
              std::string::npos);
    EXPECT_EQ(lineWith("  file "), "  file " + (demoDir / "store.txt").string());
    EXPECT_TRUE(fs::exists(demoDir / "store.txt"));

    // The log's size as the account gives it.
    EXPECT_NE(lineWith("The game's log:").find(std::to_string(log.size()) + " lines"), std::string::npos);

#ifdef SWIM_WINDOW
    // The screenshot is of the result: the dialog's panel fills the middle of the screen.
    Picture shot;
    ASSERT_TRUE(shot.load(filePath("screenshot").string())) << filePath("screenshot");
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 480);
    const json colour = fieldOf(dump, shownTitle == textOf(dump, "UI/Success/Title") ? "UI/Success" : "UI/Failed",
                                "UiImage", "color");
    auto c = shot.at(400, 240);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[size_t(i)], colour[size_t(i)].get<double>() * 255, 24) << i;
#endif
}

// Where no picture can be drawn the demo still tells the whole race and says why it has none.
TEST_F(HeadlessDemo, WithoutGraphicsItTellsTheRaceAndSaysWhyThereIsNoScreenshot) {
    ASSERT_EQ(runDemo(SWIM_BINARY, "SDL_VIDEODRIVER=no-such-driver"), 0) << err_ << joined(out_);
    ASSERT_FALSE(out_.empty());
    EXPECT_EQ(out_.back().rfind("  screenshot  none (no screenshot: swimrace: --screenshot: ", 0), 0u) << out_.back();
    EXPECT_FALSE(fs::exists(dir_ / "swimrace-demo/result.png"));
    lineWith("FINISH");
    lineWith("dialog \"");
    lineWith("LevelOpen: before");
}

#ifdef SWIM_WINDOW
// A picture run draws only the frame its picture shows: the last one its --frames count allows,
// or, when its script quits first, the state it stops in. Both ways give the frame the game was
// in, the steering wheel and the rest of the HUD on top: the delivery driven for ten seconds.
TEST_F(Scenario, APictureShowsTheLastFrameWhetherTheRunEndsOnItsCountOrOnAQuit) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv leaks("ASAN_OPTIONS", asanOptionsWithoutLeakChecks());
    std::string firstSeconds;
    for (const std::string& line : lines(readFile(script(16, "win"))))
        if (line.rfind("at ", 0) == 0 && std::stod(line.substr(3)) < 10.0) firstSeconds += line + "\n";
    fs::path quitting = write("quit_at_10.input", firstSeconds + "at 10.0 quit\n");
    auto picture = [&](const std::vector<std::string>& ending, const std::string& name) {
        std::vector<std::string> args = {"--headless", "--scene", "16", "--ads", "none", "--store",
                                         (dir_ / (name + ".txt")).string(), "--screenshot", (dir_ / name).string()};
        args.insert(args.end(), ending.begin(), ending.end());
        Outcome r = runBare(args);
        EXPECT_EQ(r.status, 0) << r.err;
        Picture pic;
        EXPECT_TRUE(pic.load((dir_ / name).string())) << name;
        return pic;
    };
    // The script's quit at 10 s stops the run before its 600th frame.
    Picture counted = picture({"--frames", "599", "--input", script(16, "win")}, "counted.png");
    Picture quit = picture({"--input", quitting.string()}, "quit.png");
    ASSERT_EQ(counted.rgba.size(), quit.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < counted.rgba.size(); ++i) differing += counted.rgba[i] != quit.rgba[i];
    EXPECT_EQ(differing, 0u);
    // And the picture is of the drive, not of an empty frame: the steering wheel is there.
    EXPECT_GT(counted.count(20, 280, 200, 460, [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; }), 2000);
}
#endif

TEST_F(HeadlessDemo, AMissingProgramIsOneClearLineAndAFailure) {
    EXPECT_NE(runDemo((dir_ / "no-such-swimrace").string()), 0);
    EXPECT_NE(err_.find("no program"), std::string::npos) << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
}

}  // namespace
