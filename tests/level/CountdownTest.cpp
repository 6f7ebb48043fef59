// The countdowns: their texts second by second, what the zero step switches on (again every
// frame), the panel that goes after zero, and what stopping time or the component does.
#include <gtest/gtest.h>

#include <string>

#include "level/TimeLeftCountdown.hpp"
#include "level/CarRaceCountdown.hpp"
#include "level/SwimRaceCountdown.hpp"
#include "missions/PathFollower.hpp"
#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

// The children are named Img0 upward and start disabled, so a test can see a countdown enable
// them. The comma goes before every child but the first, so even controls(0) gives valid JSON.
std::string controls(int images) {
    std::string kids;
    for (int i = 0; i < images; ++i)
        kids += std::string(i ? ", " : "") + R"({"name": "Img)" + std::to_string(i) +
                R"(", "components": [{"type": "UiImage", "enabled": false}]})";
    return R"({"name": "Controls", "components": [{"type": "Canvas"}], "children": [)" + kids + "]}";
}

// What a countdown switches on starts inactive or disabled, so a later change proves that it
// acted, and the text starts as "?", which no expected text equals. The string is a bare list of
// objects; countdownScene adds the brackets and commas around it.
constexpr const char* kHud = R"(
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Count", "components": [{"type": "UiText", "text": "?"}]},
    {"name": "Panel"}]},
  {"name": "Pause", "active": false}, {"name": "TimeGame", "active": false}, {"name": "Cash", "active": false},
  {"name": "Kmh", "active": false}, {"name": "Rpm", "active": false}, {"name": "B1", "active": false},
  {"name": "B2", "active": false}, {"name": "LapDisplay", "active": false},
  {"name": "Lane"},
  {"name": "Car1", "components": [{"type": "PathFollower", "enabled": false, "pathsGiven": "Lane"}]},
  {"name": "Car2", "components": [{"type": "PathFollower", "enabled": false, "pathsGiven": "Lane"}]},
  {"name": "Car3", "components": [{"type": "PathFollower", "enabled": false, "pathsGiven": "Lane"}]})";

// The jump doesn't loop, so an Animator that played it once is back at the empty state after one
// second, which is how the tests see that a jump is over.
constexpr const char* kJumpClips =
    R"("clips": [{"name": "jump", "length": 1}, {"name": "swimming", "length": 1, "loop": true}])";

// All three countdowns sit disabled in one scene and share HUD/Count, so a test enables just one,
// or they would overwrite each other's text.
std::string countdownScene(int images = 5) {
    std::string swimmers;
    for (const char* c : {"C1", "C2", "C3"})
        swimmers += std::string(R"(, {"name": ")") + c + R"(", "components": [{"type": "Animator", )" + kJumpClips + "}]}";
    return std::string(R"({"objects": [)") + kHud + ", " + controls(images) + swimmers + R"(,
      {"name": "Ten", "components": [{"type": "TimeLeftCountdown", "enabled": false, "countdownText": "HUD/Count"}]},
      {"name": "Race", "components": [{"type": "CarRaceCountdown", "enabled": false, "countdownText": "HUD/Count",
        "pause": "Pause", "racecar1": "Car1", "racecar2": "Car2", "racecar3": "Car3", "B1": "B1", "B2": "B2",
        "timegame": "TimeGame", "cash": "Cash", "kkmh": "Kmh", "rpm": "Rpm", "text": "HUD/Panel", "control": "Controls"}]},
      {"name": "Swimmer", "components": [{"type": "Animator", )" + kJumpClips + R"(},
        {"type": "SwimRaceCountdown", "enabled": false, "countdownText": "HUD/Count", "text": "HUD/Panel",
         "C1": "C1", "C2": "C2", "C3": "C3", "Lap": "LapDisplay", "pause": "Pause", "timegame": "TimeGame", "cash": "Cash"}]}
    ]})";
}

// A game with one of the countdowns switched on at frame 0, so that it starts in frame 1.
struct CountdownGame {
    TestGame game;
    explicit CountdownGame(const char* which, int images = 5) : game({{0, countdownScene(images)}}) {
        EXPECT_TRUE(game.load(0)) << game.logText();
        // Any name but the first two selects Swimmer, yet the checks below compare the name again,
        // so a misspelt one enables nothing and the text stays "?".
        const char* holder = std::string(which) == "TimeLeftCountdown" ? "Ten" : std::string(which) == "CarRaceCountdown" ? "Race" : "Swimmer";
        swim::SceneObject* o = game.find(holder);
        if (std::string(which) == "TimeLeftCountdown") o->require<TimeLeftCountdown>().setEnabled(true);
        if (std::string(which) == "CarRaceCountdown") o->require<CarRaceCountdown>().setEnabled(true);
        if (std::string(which) == "SwimRaceCountdown") o->require<SwimRaceCountdown>().setEnabled(true);
    }
    // Runs to the end of frame n (at 60 frames a second, n / 60 s after the countdown was switched on).
    void toFrame(long n) {
        while (game.rt().frameCount() < n) game.frames(1);
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so floating-point error can't lose
    // one: 1.1 s gives 66. Frames count on even when the time scale is 0, and toFrame can't go
    // back, so a test's times must ascend.
    void toSecond(double s) { toFrame(static_cast<long>(s * 60 + 0.5)); }
    std::string text() { return game.find("HUD/Count")->require<swim::UiText>().text; }
    bool shown(const char* path) { return game.find(path)->activeSelf(); }
    bool carOn(const char* car) { return game.find(car)->require<PathFollower>().enabled(); }
};

TEST(LevelCountdown, TenSecondsTextsThenGoWhileTheCountFallsOn) {
    CountdownGame g("TimeLeftCountdown");
    struct Row {
        double second;
        const char* text;
    };
    // Rows sit close to both sides of a change: 0.95 s is frame 57 and still shows 10, while 1.1 s
    // is frame 66 and shows 9.
    const Row rows[] = {{0.05, "Time Left = 10"}, {0.95, "Time Left = 10"}, {1.1, "Time Left = 9"},
                        {5.5, "Time Left = 5"},   {8.95, "Time Left = 2"},  {9.5, "Time Left = 1"},
                        {9.95, "Time Left = 1"},  {10.1, "GO!"},            {12.1, "GO!"}};
    for (const Row& r : rows) {
        g.toSecond(r.second);
        EXPECT_EQ(g.text(), r.text) << r.second << " s";
    }
    // The last row is at 12.1 s, so twelve one-second steps have passed: 10 - 12 = -2.
    EXPECT_EQ(g.game.find("Ten")->require<TimeLeftCountdown>().timeLeft, -2) << "the count goes on below zero";
}

TEST(LevelCountdown, CarRaceCountdownReleasesTheCarsAtThreeAndHidesThePanelAtFour) {
    CountdownGame g("CarRaceCountdown");
    struct Row {
        double second;
        const char* text;
        bool carsOn;
        bool panel;
    };
    // carsOn also stands for the HUD objects and the control images, since the same zero step
    // switches them on. Counting from 3, that step is due at 3 s, between frames 177 and 186; the
    // panel goes one second later, between frames 234 and 246.
    const Row rows[] = {{0.05, " 3", false, true}, {0.95, " 3", false, true}, {1.1, " 2", false, true},
                        {2.1, " 1", false, true},  {2.95, " 1", false, true}, {3.1, "GO", true, true},
                        {3.9, "GO", true, true},   {4.1, "GO", true, false},  {6.0, "GO", true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.second) + " s");
        g.toSecond(r.second);
        EXPECT_EQ(g.text(), r.text);
        for (const char* car : {"Car1", "Car2", "Car3"}) EXPECT_EQ(g.carOn(car), r.carsOn) << car;
        for (const char* hud : {"Pause", "TimeGame", "Cash", "Kmh", "Rpm", "B1", "B2"}) EXPECT_EQ(g.shown(hud), r.carsOn) << hud;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(g.game.find("Controls/Img" + std::to_string(i))->require<swim::UiImage>().enabled(), r.carsOn) << i;
        EXPECT_EQ(g.shown("HUD/Panel"), r.panel);
    }
    // Six seconds have passed but the count fell just three times: while enabled, this countdown
    // holds at zero, unlike TimeLeftCountdown, which goes on to -2.
    EXPECT_EQ(g.game.find("Race")->require<CarRaceCountdown>().timeLeft, 0) << "the count stops at zero";

    // Another part stops a car; the next zero step starts it again.
    g.game.find("Car2")->require<PathFollower>().setEnabled(false);
    g.game.find("B1")->setActive(false);
    g.game.frames(1);
    EXPECT_TRUE(g.carOn("Car2"));
    EXPECT_TRUE(g.shown("B1"));
    EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
}

TEST(LevelCountdown, SwimCountdownMakesTheSwimmersJumpOnceAtStart) {
    CountdownGame g("SwimRaceCountdown");
    struct Row {
        double second;
        const char* text;
        bool raceHud;
        bool panel;
    };
    // The panel's delay is half a second here, so it is still up at 3.45 s (frame 207) and gone at
    // 3.6 s (frame 216). The one-second jump is then about 0.6 s old, so the last row still
    // expects the jump state.
    const Row rows[] = {{0.5, " 3", false, true},   {1.5, " 2", false, true},   {2.95, " 1", false, true},
                        {3.1, "Start", true, true}, {3.45, "Start", true, true}, {3.6, "Start", true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.second) + " s");
        g.toSecond(r.second);
        EXPECT_EQ(g.text(), r.text);
        for (const char* hud : {"LapDisplay", "Pause", "TimeGame", "Cash"}) EXPECT_EQ(g.shown(hud), r.raceHud) << hud;
        EXPECT_EQ(g.shown("HUD/Panel"), r.panel);
        for (const char* s : {"Swimmer", "C1", "C2", "C3"})
            EXPECT_EQ(g.game.find(s)->require<swim::Animator>().state(), r.raceHud ? "jump" : "") << s;
    }
}

TEST(LevelCountdown, RepeatedZeroStepNeitherRestartsNorRepeatsTheJump) {
    CountdownGame g("SwimRaceCountdown");
    g.toFrame(185);  // just after "Start"
    auto& jump = g.game.find("Swimmer")->require<swim::Animator>();
    ASSERT_EQ(jump.state(), "jump");
    // jump refers to the live component, so its clip time must be copied before more frames run.
    // If the repeated zero step restarted the clip, the time would stay near zero and the later
    // comparison would fail.
    float early = jump.clipTime;
    g.toFrame(195);
    EXPECT_EQ(jump.state(), "jump");
    EXPECT_GT(jump.clipTime, early) << "the jump runs on";
    // Zero falls at about frame 180, so some 80 frames have passed, more than the 60 that the clip
    // lasts. A step that asked for the jump each time would have set it going again.
    g.toFrame(260);  // the one-second clip is over; the zero step still repeats
    EXPECT_EQ(g.text(), "Start");
    for (const char* s : {"Swimmer", "C1", "C2", "C3"})
        EXPECT_EQ(g.game.find(s)->require<swim::Animator>().state(), "") << s << " jumps only once";
}

TEST(LevelCountdown, StoppedTimeHoldsTheCountAndThePanel) {
    CountdownGame g("SwimRaceCountdown");
    g.toSecond(2.5);
    g.game.rt().setTimeScale(0);
    // Two seconds of frames pass without any game time, so zero moves from 3 s to 5 s on the frame
    // clock and the panel's end from 3.5 s to 5.5 s. The checks below bracket both moments.
    g.toSecond(4.5);
    EXPECT_EQ(g.text(), " 1");
    EXPECT_TRUE(g.shown("HUD/Panel"));
    g.game.rt().setTimeScale(1);
    g.toSecond(4.95);
    EXPECT_EQ(g.text(), " 1");
    g.toSecond(5.1);
    EXPECT_EQ(g.text(), "Start");
    g.toSecond(5.45);
    EXPECT_TRUE(g.shown("HUD/Panel"));
    g.toSecond(5.6);
    EXPECT_FALSE(g.shown("HUD/Panel"));
}

TEST(LevelCountdown, DisabledBeforeZeroTheTextFreezesWhileTheCountFallsOn) {
    CountdownGame g("CarRaceCountdown");
    g.toSecond(1.5);
    g.game.find("Race")->require<CarRaceCountdown>().setEnabled(false);
    g.toSecond(6.1);
    EXPECT_EQ(g.text(), " 2");
    // Counting doesn't need the component enabled, but the text and the zero step do. Six steps
    // have passed, 3 - 6 = -3, and the hold at zero is missing as well.
    EXPECT_EQ(g.game.find("Race")->require<CarRaceCountdown>().timeLeft, -3);
    EXPECT_FALSE(g.carOn("Car1"));
    EXPECT_TRUE(g.shown("HUD/Panel"));
}

TEST(LevelCountdown, StartValueOfZeroOrLessGoesAtOnce) {
    for (int start : {0, -4}) {
        TestGame game({{0, countdownScene()}});
        ASSERT_TRUE(game.load(0));
        // CountdownGame can't serve here: its constructor enables the component at once, while
        // timeLeft must be set before that. A new game for each value keeps the first run's
        // changes out of the second.
        auto& c = game.find("Race")->require<CarRaceCountdown>();
        c.timeLeft = start;
        c.setEnabled(true);
        game.frames(1);
        EXPECT_EQ(game.find("HUD/Count")->require<swim::UiText>().text, "GO") << start;
        EXPECT_TRUE(game.find("Car3")->require<PathFollower>().enabled());
    }
}

TEST(LevelCountdown, TooFewControlImagesEndEachZeroStepAtTheMissingOne) {
    // Four images are Img0 to Img3, so the zero step fails on the fifth. The checks trace its
    // order: the text and the four images come before the failure, the cars and the panel's timer
    // after it.
    CountdownGame g("CarRaceCountdown", 4);
    g.toSecond(3.5);
    EXPECT_EQ(g.text(), "GO");
    EXPECT_TRUE(g.game.find("Controls/Img3")->require<swim::UiImage>().enabled());
    EXPECT_FALSE(g.carOn("Car1")) << "the cars come after the images";
    g.toSecond(5);
    EXPECT_TRUE(g.shown("HUD/Panel")) << "the panel's timer starts after the images too";
    // From zero at 3 s up to 5 s there are about 120 frames with a failing attempt in each, so a
    // bound of 60 leaves a wide margin.
    EXPECT_GE(g.game.errorTimes("[error] CarRaceCountdown on \"Race\", update"), 60) << "tried again every frame";
}

}  // namespace
