// The nine swimming levels (scenes 3 to 11) played by the real program, headless, from the input
// scripts shipped with them: assets/levels/level_NN_win.input swims a race that the level's
// outcome table rewards, level_NN_lose.input one it does not. Each run is a separate process with
// its own settings file, log and state dumps in a fresh folder; the checks read the log lines and
// the dumps. Also: every level's waiting state, a new player's way from the main menu to level 2,
// a pause in the middle of a race, a restart after a lost race, and (in window builds) a picture
// of a race in progress.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRun.hpp"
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

const fs::path kSourceDir = SWIM_SOURCE_DIR;
const fs::path kLevels = kSourceDir / "assets/levels";

std::string shippedScript(int level, const std::string& kind) {
    char name[64];
    std::snprintf(name, sizeof name, "level_%02d_%s.input", level, kind.c_str());
    return (kLevels / name).string();
}

std::string sceneFile(int level) {
    char name[64];
    std::snprintf(name, sizeof name, "assets/scenes/level_%02d.json", level);
    return (kSourceDir / name).lexically_normal().string();
}

// The standings board, first place to fourth, for each number of opponents already in.
const std::array<std::array<const char*, 4>, 4> kBoards = {{
    {"P l a y e r", "M a x", "C e i l", "B u d"},
    {"M a x", "P l a y e r", "C e i l", "B u d"},
    {"C e i l", "B u d", "M a x", "P l a y e r"},
    {"B u d", "M a x", "C e i l", "P l a y e r"},
}};

// The board from the player's touch of the wall on: the place they finished in, 1 to 4.
const std::array<std::array<const char*, 4>, 4> kFinishedBoards = {{
    {"P l a y e r", "M a x", "C e i l", "B u d"},
    {"M a x", "P l a y e r", "C e i l", "B u d"},
    {"C e i l", "B u d", "P l a y e r", "M a x"},
    {"B u d", "M a x", "C e i l", "P l a y e r"},
}};

std::vector<std::string> finishedBoard(int place) {
    const auto& b = kFinishedBoards.at(static_cast<size_t>(place - 1));
    return {b.begin(), b.end()};
}

// How far the object at `path` is from the one at `other`, across the water (x and z only).
double acrossDistance(const json& dump, const std::string& path, const std::string& other) {
    const json& a = objectAt(dump, path);
    const json& b = objectAt(dump, other);
    if (!a.is_object() || !b.is_object()) return -1;
    double dx = a["position"][0].get<double>() - b["position"][0].get<double>();
    double dz = a["position"][2].get<double>() - b["position"][2].get<double>();
    return std::sqrt(dx * dx + dz * dz);
}

std::vector<std::string> board(const json& dump) {
    std::vector<std::string> rows;
    for (int i = 1; i <= 4; ++i) rows.push_back(textOf(dump, "HUD/Race/Board/Text" + std::to_string(i)));
    return rows;
}

std::vector<std::string> boardFor(int finished) {
    const auto& b = kBoards.at(static_cast<size_t>(finished));
    return {b.begin(), b.end()};
}

const json* component(const json& object, const std::string& type) {
    if (!object.is_object()) return nullptr;
    for (const json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The objects that carry a component of `type`, in dump order.
std::vector<const json*> carrying(const json& dump, const std::string& type) {
    std::vector<const json*> out;
    if (dump.is_object())
        for (const json& o : dump["objects"])
            if (component(o, type)) out.push_back(&o);
    return out;
}

// The player's swimmer: the one object with the race component.
const json& swimmer(const json& dump) {
    static const json none;
    auto all = carrying(dump, "SwimmingRace");
    if (all.size() != 1) {
        ADD_FAILURE() << "expected one swimmer with SwimmingRace, found " << all.size();
        return none;
    }
    return *all[0];
}

json fieldOfComponent(const json& object, const std::string& type, const std::string& field) {
    const json* c = component(object, type);
    if (!c || !(*c)["fields"].contains(field)) {
        ADD_FAILURE() << object.value("path", "?") << " has no " << type << "." << field;
        return json();
    }
    return (*c)["fields"][field];
}

bool enabled(const json& object, const std::string& type) {
    const json* c = component(object, type);
    return c && c->value("enabled", false);
}

int resultOf(const json& dump) {
    json v = staticOf(dump, "SwimmingRace.Result");
    return v.is_number_integer() ? v.get<int>() : -1;
}

// The opponents C1, C2, C3 (objects with a path follower named so).
std::vector<const json*> opponents(const json& dump) {
    std::vector<const json*> out;
    for (const json* o : carrying(dump, "PathFollower")) {
        std::string name = o->value("name", "");
        if (name == "C1" || name == "C2" || name == "C3") out.push_back(o);
    }
    return out;
}

// Where the player came in: 1 + the opponents counted in ("valueN") before the finish ("com").
// 0 when the player never reached the finish.
int placeFromLog(const Outcome& r) {
    int in = 0;
    for (const auto& l : r.log) {
        if (l.rfind("value", 0) == 0) ++in;
        if (l == "com") return in + 1;
    }
    return 0;
}

// Copies a shipped script, adding lines (dumps at given times, say) at its end.
std::string withLines(const std::string& script, const std::string& extra) {
    return readFile(script) + extra;
}

// A script's "at SECONDS COMMAND" lines, split; comments, blank lines and other lines left out.
struct TimedLine {
    double at;
    std::string command;
};
std::vector<TimedLine> timedLines(const std::string& script) {
    std::vector<TimedLine> out;
    std::istringstream in(readFile(script));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string at, command;
        double t = 0;
        if (!(words >> at >> t) || at != "at") continue;
        std::getline(words >> std::ws, command);
        out.push_back({t, command});
    }
    return out;
}

// The script's commands moved by `shift` seconds, its quit left out: for playing a level that
// loads later than the start of the run.
std::string shifted(const std::string& script, double shift) {
    std::string out;
    for (const TimedLine& l : timedLines(script)) {
        if (l.command == "quit") continue;
        char t[32];
        std::snprintf(t, sizeof t, "%.3f", l.at + shift);
        out += std::string("at ") + t + " " + l.command + "\n";
    }
    return out;
}

// The script with its quit left out, for runs that go on longer.
std::string withoutQuit(const std::string& script) {
    return shifted(script, 0);
}

// ---- every level before its start button ----

struct WaitingCase {
    int level;
    int limit;           // seconds of the level clock
    const char* reward;  // the reward label
    const char* briefing;
    bool failingZones;  // the level has "suface" zones
    bool waterfall;
    int lengths;  // of the pool the race swims: 1, 2 (there and back) or 3
};

class LevelWaiting : public Scenario, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(LevelWaiting, OpensWithItsBriefingAndNothingOfTheRaceRunning) {
    const WaitingCase& c = GetParam();
    Outcome r = run({"--scene", std::to_string(c.level + 2), "--ads", "none", "--frames", "45"});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_TRUE(r.logged("[scene] loaded " + std::to_string(c.level + 2) + " " + sceneFile(c.level))) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    json d = r.final();

    // The level clock runs from the start, with its limit and reward.
    EXPECT_EQ(textOf(d, "HUD/Timer"), std::to_string(c.limit - 1) + " / " + std::to_string(c.limit));
    EXPECT_EQ(textOf(d, "HUD/Reward"), c.reward);
    EXPECT_TRUE(shown(d, "controllers/pause"));
    EXPECT_TRUE(enabled(objectAt(d, "Main Camera"), "TimeController"));
    EXPECT_TRUE(enabled(objectAt(d, "Main Camera"), "Camera"));
    EXPECT_EQ(timeScale(d), 1.0);
    EXPECT_TRUE(openDialogs(d).empty());

    // The briefing types itself on the panel: after three quarters of a second, its first characters.
    EXPECT_TRUE(shown(d, "MD"));
    std::string typed = textOf(d, "MD/Text");
    EXPECT_GE(typed.size(), 5u) << typed;
    EXPECT_EQ(std::string(c.briefing).rfind(typed, 0), 0u) << "typed \"" << typed << "\"";
    EXPECT_EQ(textOf(d, "MD/Title"), "Level " + std::to_string(c.level));

    // Nothing of the race runs yet.
    const json& me = swimmer(d);
    EXPECT_FALSE(enabled(me, "SwimRaceCountdown"));
    EXPECT_TRUE(enabled(me, "JoystickCharacterControl"));
    EXPECT_EQ(fieldOfComponent(me, "SwimmingRace", "Lap"), 0);
    EXPECT_EQ(fieldOfComponent(me, "Animator", "playing"), "");
    EXPECT_FALSE(shown(d, "Controls/Joystick"));
    EXPECT_FALSE(shown(d, "RaceCamera"));
    EXPECT_FALSE(shown(d, "HUD/Race"));
    EXPECT_EQ(textOf(d, "Countdown/text/Digits"), "");
    for (const char* wp : {"Effects/WP", "Effects/WP1", "Effects/WP2", "Effects/WP3", "Effects/WP4"})
        EXPECT_FALSE(shown(d, wp)) << wp;
    auto rivals = opponents(d);
    ASSERT_EQ(rivals.size(), 3u);
    for (const json* o : rivals) {
        EXPECT_FALSE(enabled(*o, "PathFollower")) << o->value("path", "");
        EXPECT_GT(fieldOfComponent(*o, "PathFollower", "speed").get<double>(), 0.0);
    }
    EXPECT_EQ(resultOf(d), 0);

    // The tagged volumes: the lap markers one after the other, the finish hidden; the opponents'
    // finish pads; failing zones where the level has them.
    std::multiset<std::string> tags;
    int pads = 0;
    for (const json& o : d["objects"]) {
        tags.insert(o.value("tag", ""));
        if (o.value("name", "") == "helidestination") ++pads;
    }
    EXPECT_EQ(tags.count("pool"), 1u);
    EXPECT_EQ(tags.count("Lapdesti1"), 1u);
    EXPECT_EQ(tags.count("Lapdesti"), 1u);
    EXPECT_EQ(tags.count("helidesti"), 1u);
    EXPECT_EQ(tags.count("suface") > 0, c.failingZones);
    EXPECT_EQ(pads, 3);
    // The lap label counts the lengths swum. In races of one or two lengths, the markers the
    // race has no use for sit on the player's start block and are passed as the level opens:
    // the next one to swim through is shown, the others are hidden.
    std::map<std::string, bool> markerShown;
    for (const json& o : d["objects"]) {
        std::string tag = o.value("tag", "");
        if (tag == "Lapdesti1" || tag == "Lapdesti" || tag == "helidesti") markerShown[tag] = o.value("active_in_tree", false);
    }
    EXPECT_EQ(markerShown["Lapdesti1"], c.lengths == 3);
    EXPECT_EQ(markerShown["Lapdesti"], c.lengths == 2);
    EXPECT_EQ(markerShown["helidesti"], c.lengths == 1);
    EXPECT_EQ(textOf(d, "HUD/Race/Lap"), " 0");

    // The briefing panel says how to swim, below the typed briefing.
    EXPECT_EQ(textOf(d, "MD/Controls"), "Joystick or arrow keys: push up to swim, sideways to turn");
    // The player's own swimmer carries its yellow mark; the opponents do not.
    std::string mine = me.value("path", "");
    EXPECT_TRUE(shown(d, mine + "/YouLabel"));
    EXPECT_EQ(textOf(d, mine + "/YouLabel"), "YOU");
    EXPECT_TRUE(shown(d, mine + "/YouMark"));
    for (const json* o : rivals) {
        std::string theirs = o->value("path", "") + "/YouLabel";
        for (const json& x : d["objects"]) EXPECT_NE(x.value("path", ""), theirs);
    }
    // Before the race the main camera holds its view from behind the start.
    EXPECT_NEAR(acrossDistance(d, "Main Camera", "StartView"), 10.0, 1e-3);

    // The waterfall levels have the rock that shows it; the waterfall itself waits for a tap.
    auto rocks = carrying(d, "WaterfallRock");
    EXPECT_EQ(rocks.size(), c.waterfall ? 1u : 0u);
    if (c.waterfall) {
        EXPECT_FALSE(shown(d, "Props/Waterfall"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelWaiting,
    ::testing::Values(WaitingCase{1, 50, "100$", "Jump into pool, and swimmng fast to win.", false, false, 1},
                      WaitingCase{2, 70, "500$", "Go to the other side and complete one lap \n and complete race fast.",
                                  false, true, 2},
                      WaitingCase{3, 90, "800$", "Don't breath fast, and swimm and \n won the race.", false, false, 3},
                      WaitingCase{4, 50, "1200$",
                                  "Our mission is to swimming pool race and complete all the laps first.", true, false, 3},
                      WaitingCase{5, 70, "1600$", "Jump into pool, and swimmng fast to win.", true, true, 1},
                      WaitingCase{6, 90, "1800$",
                                  "Go to the other side and complete one lap \n and complete race fast.", true, false, 2},
                      WaitingCase{7, 50, "2000$", "Don't breath fast, and swimm and \n won the race.", false, false, 2},
                      WaitingCase{8, 70, "2200$",
                                  "Our mission is to swimming pool race and complete all the laps first.", true, true, 3},
                      WaitingCase{9, 90, "2600$",
                                  "Go to the other side and complete one lap \n and complete race fast.", true, false, 2}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// ---- the shipped races ----

struct RaceCase {
    const char* name;
    int level;
    const char* script;  // "win" or "lose"
    const char* dialog;
    int place;             // where the player came in; 0: never reached the finish (a failing zone)
    double finishDump;     // level seconds a moment after the player's finish; 0: none
    const char* lapAtEnd;  // the lap label when the run ends
    int resultAtEnd;       // opponents in when the run ends
    bool waterfall;        // the script taps the rock
};

class Race : public Scenario, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(Race, ShippedScriptEndsInItsDialog) {
    const RaceCase& c = GetParam();
    const bool win = std::string(c.script) == "win";
    const int scene = c.level + 2;
    // A player who has reached this level.
    if (c.level > 1) seedStore({{"LevelOpen", c.level}});
    std::string extra;
    if (win) extra += "at 5.9 dump racing.json\n";
    if (c.finishDump > 0) extra += "at " + std::to_string(c.finishDump) + " dump finished.json\n";
    fs::path script = write("race.input", withLines(shippedScript(c.level, c.script), extra));
    Outcome r = run({"--scene", std::to_string(scene), "--ads", "none", "--input", script.string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();

    // The race in the log: the countdown's intro once, the player's finish (or none), where the
    // player came in, and the failure sequence's own line after a lost finish.
    EXPECT_EQ(r.count("com"), c.place > 0 ? 1 : 0) << r.describe();
    EXPECT_EQ(placeFromLog(r), c.place) << r.describe();
    const bool lostAtFinish = !win && c.place > 0;
    EXPECT_EQ(r.count("kill"), lostAtFinish ? 2 : 1) << r.describe();

    if (win) {
        // One second after the pool: everybody swims, the race camera has taken over.
        json mid = r.dump("racing.json");
        const json& me = swimmer(mid);
        EXPECT_EQ(fieldOfComponent(me, "Animator", "playing"), "swimming");
        double tall = (scene == 6 || scene == 10) ? 2.27 : 2.0;
        EXPECT_NEAR(fieldOfComponent(me, "CharacterController", "height").get<double>(), tall, 1e-4);
        EXPECT_FALSE(enabled(me, "SwimRaceCountdown"));
        EXPECT_TRUE(shown(mid, "Controls/Joystick"));
        EXPECT_TRUE(shown(mid, "RaceCamera"));
        EXPECT_FALSE(enabled(objectAt(mid, "Main Camera"), "Camera"));
        EXPECT_TRUE(shown(mid, "HUD/Race"));
        EXPECT_FALSE(shown(mid, "Countdown/text"));
        EXPECT_EQ(textOf(mid, "Countdown/text/Digits"), "Start");
        for (const char* wp : {"Effects/WP", "Effects/WP1", "Effects/WP2", "Effects/WP3", "Effects/WP4"})
            EXPECT_TRUE(shown(mid, wp)) << wp;
        for (const json* o : opponents(mid)) {
            EXPECT_TRUE(enabled(*o, "PathFollower")) << o->value("path", "");
            EXPECT_EQ(fieldOfComponent(*o, "Animator", "playing"), "swimming") << o->value("path", "");
        }
        EXPECT_EQ(board(mid), boardFor(0));
        EXPECT_EQ(textOf(mid, "HUD/Race/Lap"), " 0");
    }

    if (c.finishDump > 0) {
        // Just after the finish: the swimmer held, the main camera back, the board showing the
        // player's place, the dialog still three seconds away.
        json fin = r.dump("finished.json");
        EXPECT_EQ(textOf(fin, "HUD/Race/Lap"), c.lapAtEnd);
        EXPECT_EQ(resultOf(fin), c.place - 1);
        EXPECT_EQ(board(fin), finishedBoard(c.place));
        // The finish pose holds: hiding the joystick is no release, so no idle, no lower
        // controller and no splashes.
        const json& me = swimmer(fin);
        EXPECT_EQ(fieldOfComponent(me, "Animator", "playing"), "swimedge");
        EXPECT_NEAR(fieldOfComponent(me, "CharacterController", "height").get<double>(),
                    (scene == 6 || scene == 10) ? 2.27 : 2.0, 1e-4);
        for (const json& o : fin["objects"]) EXPECT_NE(o.value("path", ""), "Water") << "a splash copy";
        // The main camera, back on, has taken the finish view.
        EXPECT_NEAR(acrossDistance(fin, "Main Camera", "FinishView"), 2.14, 1e-3);
        int stopped = 0;
        for (const json* o : opponents(fin)) stopped += enabled(*o, "PathFollower") ? 0 : 1;
        EXPECT_EQ(stopped, c.place - 1);
        EXPECT_FALSE(shown(fin, "Controls/Joystick"));
        EXPECT_FALSE(shown(fin, "RaceCamera"));
        EXPECT_TRUE(enabled(objectAt(fin, "Main Camera"), "Camera"));
        EXPECT_TRUE(openDialogs(fin).empty());
        EXPECT_TRUE(fieldOfComponent(swimmer(fin), "RigidBody", "isKinematic").get<bool>());
    }

    json d = r.final();
    EXPECT_EQ(sceneOf(d), scene);
    EXPECT_EQ(openDialogs(d), std::vector<std::string>{c.dialog});
    EXPECT_TRUE(shown(d, "UI/Background"));
    EXPECT_FALSE(shown(d, "Controls/Joystick"));
    EXPECT_TRUE(staticFlag(d, "TimeController.isGamePaused"));
    EXPECT_FALSE(staticFlag(d, "TimeController.isTimeOver"));
    // Only success stops time; behind a failure the opponents swim on.
    EXPECT_EQ(timeScale(d), win ? 0.0 : 1.0);
    std::optional<int> open =
        win ? std::optional<int>(c.level + 1) : (c.level > 1 ? std::optional<int>(c.level) : std::nullopt);
    EXPECT_EQ(stored(d, "LevelOpen"), open);
    EXPECT_EQ(resultOf(d), c.resultAtEnd);
    // After a finish the board keeps the player's place, whoever came in later.
    EXPECT_EQ(board(d), c.place > 0 ? finishedBoard(c.place) : boardFor(c.resultAtEnd));
    if (c.place > 0) {
        EXPECT_NEAR(acrossDistance(d, "Main Camera", "FinishView"), 2.14, 1e-3);
    }
    EXPECT_EQ(textOf(d, "HUD/Race/Lap"), c.lapAtEnd);
    EXPECT_EQ(fieldOfComponent(swimmer(d), "SwimmingRace", "Lap"), std::stoi(c.lapAtEnd));
    if (c.level == 2 || c.level == 5 || c.level == 8) {
        EXPECT_EQ(shown(d, "Props/Waterfall"), c.waterfall);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Race,
                         ::testing::Values(
                             // Levels 1 to 3 are won from first to third place.
                             RaceCase{"Level1Won", 1, "win", "UI/Success", 2, 11.95, " 1", 2, false},
                             RaceCase{"Level1LostLast", 1, "lose", "UI/Failed", 4, 18.85, " 1", 3, false},
                             RaceCase{"Level2Won", 2, "win", "UI/Success", 2, 16.5, " 2", 2, true},
                             RaceCase{"Level2LostLast", 2, "lose", "UI/Failed", 4, 22.5, " 2", 3, false},
                             RaceCase{"Level3Won", 3, "win", "UI/Success", 2, 23.25, " 3", 2, false},
                             RaceCase{"Level3LostLast", 3, "lose", "UI/Failed", 4, 33.5, " 3", 3, false},
                             // Levels 4 to 6 from first or second place; failing zones end a race at once.
                             RaceCase{"Level4Won", 4, "win", "UI/Success", 2, 19.95, " 3", 3, false},
                             RaceCase{"Level4LostOnTheRope", 4, "lose", "UI/Failed", 0, 0, " 0", 3, false},
                             RaceCase{"Level5Won", 5, "win", "UI/Success", 2, 15.3, " 1", 3, true},
                             RaceCase{"Level5LostOnTheEdge", 5, "lose", "UI/Failed", 0, 0, " 0", 3, false},
                             RaceCase{"Level6Won", 6, "win", "UI/Success", 2, 18.75, " 2", 3, false},
                             RaceCase{"Level6LostThird", 6, "lose", "UI/Failed", 3, 20.1, " 2", 3, false},
                             // Levels 7 to 9 only from first place.
                             RaceCase{"Level7Won", 7, "win", "UI/Success", 1, 16.5, " 2", 3, false},
                             RaceCase{"Level7LostSecond", 7, "lose", "UI/Failed", 2, 17.5, " 2", 3, false},
                             RaceCase{"Level8Won", 8, "win", "UI/Success", 1, 23.25, " 3", 3, true},
                             RaceCase{"Level8LostOnTheRopeAfterTheTurn", 8, "lose", "UI/Failed", 0, 0, " 1", 3, false},
                             RaceCase{"Level9Won", 9, "win", "UI/Success", 1, 27.6, " 2", 3, false},
                             RaceCase{"Level9LostThird", 9, "lose", "UI/Failed", 3, 28.3, " 2", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- whole paths ----

// A new player: the menu's play button, level 1's button in the level selection, the start
// button, the countdown, the race, the success dialog and its next button, level 2.
TEST_F(Scenario, ANewPlayerGoesFromTheMainMenuThroughLevelOneToLevelTwo) {
    // Level 1 loads after the frame of the tap at 0.8 s: its own times start one frame later.
    const double levelStart = 0.8 + 1.0 / 60;
    std::string script = "at 0.3 tap-object play\n";
    script += "at 0.8 tap 36 230\n";
    script += shifted(shippedScript(1, "win"), levelStart);
    script += "at " + std::to_string(levelStart + 6.0) + " dump racing.json\n";
    script += "at " + std::to_string(levelStart + 15.5) + " dump won.json\n";
    script += "at " + std::to_string(levelStart + 16.0) + " tap-button GameDialogs.Btn_Next\n";
    script += "at " + std::to_string(levelStart + 17.0) + " quit\n";
    Outcome r = run({"--ads", "none", "--input", write("path.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();

    long menu =
        r.indexOf("[scene] loaded 0 " + (kSourceDir / "assets/scenes/main_menu.json").lexically_normal().string());
    long selection = r.indexOf("[scene] loaded 2 " +
                               (kSourceDir / "assets/scenes/level_selection.json").lexically_normal().string());
    long level1 = r.indexOf("[scene] loaded 3 " + sceneFile(1));
    long finish = r.indexOf("com");
    long level2 = r.indexOf("[scene] loaded 4 " + sceneFile(2));
    EXPECT_TRUE(menu >= 0 && selection > menu && level1 > selection && finish > level1 && level2 > finish)
        << r.describe();

    json racing = r.dump("racing.json");
    EXPECT_EQ(sceneOf(racing), 3);
    EXPECT_TRUE(shown(racing, "Controls/Joystick"));
    EXPECT_FALSE(shown(racing, "MD"));

    json won = r.dump("won.json");
    EXPECT_EQ(sceneOf(won), 3);
    EXPECT_EQ(openDialogs(won), std::vector<std::string>{"UI/Success"});
    EXPECT_EQ(stored(won, "LevelOpen"), 2);

    json d = r.final();
    EXPECT_EQ(sceneOf(d), 4);
    EXPECT_EQ(stored(d, "LevelOpen"), 2);
    EXPECT_EQ(timeScale(d), 1.0);
    EXPECT_TRUE(openDialogs(d).empty());
    EXPECT_TRUE(shown(d, "MD"));
    EXPECT_EQ(textOf(d, "MD/Title"), "Level 2");
    EXPECT_EQ(textOf(d, "HUD/Reward"), "500$");
    EXPECT_FALSE(staticFlag(d, "TimeController.isGamePaused"));
    // The new level's race starts from nothing.
    EXPECT_EQ(resultOf(d), 0);
    EXPECT_EQ(textOf(d, "HUD/Race/Lap"), " 0");
}

// The pause button in the middle of a race holds everything; resuming brings the joystick back,
// and the race goes on to its end.
TEST_F(Scenario, APauseInTheMiddleOfARaceHoldsItUntilResumed) {
    // The shipped quit comes too early for a race two seconds longer; it goes.
    std::string script = withoutQuit(shippedScript(1, "win"));
    script += "at 7.0 tap-object controllers/pause via HUD\n";
    script += "at 7.5 dump paused_early.json\n";
    script += "at 8.5 dump paused_late.json\n";
    script += "at 9.0 tap-button GameDialogs.Btn_Resume\n";
    script += "at 9.1 joystick Move_Turn_Joystick 0 1\n";
    script += "at 9.5 dump resumed.json\n";
    script += "at 19.0 quit\n";
    Outcome r = run({"--scene", "3", "--ads", "none", "--input", write("pause.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();

    json early = r.dump("paused_early.json"), late = r.dump("paused_late.json");
    for (const json* d : {&early, &late}) {
        EXPECT_EQ(openDialogs(*d), std::vector<std::string>{"UI/Paused"});
        EXPECT_EQ(timeScale(*d), 0.0);
        EXPECT_FALSE(shown(*d, "Controls/Joystick"));
    }
    // Nobody moved while paused.
    EXPECT_EQ(swimmer(early)["position"], swimmer(late)["position"]);
    auto a = opponents(early), b = opponents(late);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ((*a[i])["position"], (*b[i])["position"]);

    json resumed = r.dump("resumed.json");
    EXPECT_TRUE(openDialogs(resumed).empty());
    EXPECT_EQ(timeScale(resumed), 1.0);
    EXPECT_TRUE(shown(resumed, "Controls/Joystick"));
    EXPECT_FALSE(shown(resumed, "controllers/pause"));
    EXPECT_GT(swimmer(resumed)["position"][2].get<double>(), swimmer(late)["position"][2].get<double>());

    json d = r.final();
    EXPECT_EQ(openDialogs(d), std::vector<std::string>{"UI/Success"});
    EXPECT_EQ(stored(d, "LevelOpen"), 2);
    EXPECT_EQ(r.count("com"), 1);
}

// A lost race, the failure dialog's restart, and the same level won in the new run: the race's
// counters and flags start again with the scene.
TEST_F(Scenario, ARestartAfterALostRaceStartsTheRaceAfresh) {
    std::string script = withoutQuit(shippedScript(1, "lose"));
    const double restart = 23.0;
    script += "at " + std::to_string(restart - 0.5) + " dump lost.json\n";
    script += "at " + std::to_string(restart) + " tap-button GameDialogs.Btn_Restart\n";
    // The new run of the level starts after the frame of the click (the release, a frame on).
    const double again = restart + 2.0 / 60;
    script += "at " + std::to_string(again + 0.5) + " dump restarted.json\n";
    script += shifted(shippedScript(1, "win"), again);
    script += "at " + std::to_string(again + 15.0) + " quit\n";
    Outcome r = run({"--scene", "3", "--ads", "none", "--input", write("restart.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    EXPECT_EQ(r.count("[scene] loaded 3 " + sceneFile(1)), 2) << r.describe();

    json lost = r.dump("lost.json");
    EXPECT_EQ(openDialogs(lost), std::vector<std::string>{"UI/Failed"});
    EXPECT_EQ(resultOf(lost), 3);

    json fresh = r.dump("restarted.json");
    EXPECT_TRUE(openDialogs(fresh).empty());
    EXPECT_EQ(resultOf(fresh), 0);
    EXPECT_EQ(board(fresh), boardFor(0));
    EXPECT_EQ(textOf(fresh, "HUD/Race/Lap"), " 0");
    EXPECT_TRUE(shown(fresh, "MD"));
    EXPECT_FALSE(staticFlag(fresh, "TimeController.isGamePaused"));
    EXPECT_TRUE(staticFlag(fresh, "SwimRaceIntro.go"));  // the start button was pressed in this run
    for (const json* o : opponents(fresh)) EXPECT_FALSE(enabled(*o, "PathFollower"));

    json d = r.final();
    EXPECT_EQ(openDialogs(d), std::vector<std::string>{"UI/Success"});
    EXPECT_EQ(stored(d, "LevelOpen"), 2);
    // Two finishes in the log: fourth, then second.
    std::vector<int> places;
    int in = 0;
    for (const auto& l : r.log) {
        if (l.rfind("[scene] loaded", 0) == 0) in = 0;
        if (l.rfind("value", 0) == 0) ++in;
        if (l == "com") places.push_back(in + 1);
    }
    EXPECT_EQ(places, (std::vector<int>{4, 2}));
}

// ---- a picture of a race ----

#ifdef SWIM_WINDOW
using swim::test_support::Picture;


// Level 1 half a second into the race, seen by the main camera from behind the start: the water,
// each swimmer in its lane in its own colour (player orange in lane 2; red, green and purple
// opponents in lanes 1, 3 and 4), just after the dive, and the swimming joystick pushed forward.
TEST_F(Scenario, APictureOfARaceShowsThePoolAndTheFourSwimmers) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv leaks("ASAN_OPTIONS", asanOptionsWithoutLeakChecks());
    fs::path shot = dir_ / "race.png";
    Outcome r = run({"--scene", "3", "--ads", "none", "--frames", "324", "--input", shippedScript(1, "win"),
                     "--screenshot", shot.string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    Picture pic;
    ASSERT_TRUE(pic.load(shot.string())) << "no picture at " << shot;
    ASSERT_EQ(pic.width, 800);
    ASSERT_EQ(pic.height, 480);

    auto water = [](int r, int g, int b) { return b > 150 && r < 80 && g > 60 && g < 150; };
    EXPECT_GT(pic.count(170, 140, 660, 460, water), 20000);

    struct Lane {
        const char* who;
        int x0, x1;  // the lane's part of the picture around the swimmers
        bool (*colour)(int, int, int);
    };
    const Lane lanes[] = {
        {"C1 (red)", 230, 330, [](int r, int g, int b) { return r > 110 && g < 70 && b < 80; }},
        {"the player (orange)", 330, 400,
         [](int r, int g, int b) { return r > 170 && g > 80 && g < 175 && b < 90 && r - g > 45; }},
        {"C2 (green)", 400, 480, [](int r, int g, int b) { return g > 110 && r < 110 && b < 120 && g - r > 50; }},
        {"C3 (purple)", 480, 580, [](int r, int g, int b) { return b > 110 && r > 70 && g < 100 && b - g > 50; }},
    };
    for (const Lane& lane : lanes) {
        EXPECT_GT(pic.count(lane.x0, 240, lane.x1, 330, lane.colour), 40) << lane.who;
        // Its colour is its own: none of it in the other lanes' parts.
        int elsewhere =
            pic.count(0, 0, lane.x0 - 1, 479, lane.colour) + pic.count(lane.x1 + 1, 0, 799, 479, lane.colour);
        EXPECT_LT(elsewhere, 10) << lane.who;
    }

    // The joystick in the bottom-left corner (its base 180 px wide, centred 120 px from the left
    // and the bottom): the knob, pushed all the way forward, brighter than the see-through base,
    // and the base brighter than the deck beside it.
    EXPECT_GT(pic.brightness(120, 308), pic.brightness(120, 420) + 30);
    EXPECT_GT(pic.brightness(120, 420), pic.brightness(10, 470) + 30);
}
#endif

}  // namespace
