// The help panel of every screen (assets/prefabs/help.json with HelpOverlay), played by the real
// program, headless: the H key and the "?" button open and close it with the controls of that
// screen, and neither the level's time nor its pause changes because of it, also while time
// stands still. In window builds: pictures of the panel over a paused race, and the real keyboard
// and mouse of a window under Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "shell/HelpOverlay.hpp"
#include "support/GameRun.hpp"
#include "support/ScopedEnv.hpp"

#ifdef SWIM_WINDOW
#include "support/Picture.hpp"
#include "support/WindowTools.hpp"
#endif

#ifndef SWIM_SOURCE_DIR
#error "SWIM_SOURCE_DIR must name the repository root"
#endif

namespace fs = std::filesystem;
using nlohmann::json;
using namespace swim::test_support;

namespace {

const std::string kPanel = "Help/Panel";

std::string heading(const std::string& page) {
    std::string h, lines;
    EXPECT_TRUE(HelpOverlay::pageText(page, h, lines)) << page;
    return h;
}

struct Screen {
    int scene;
    const char* page;
};

class HelpScreens : public Scenario, public ::testing::WithParamInterface<Screen> {};

// Opened by the key, closed by the key, opened by the "?" button and closed by it again; the
// screen's own clock runs on exactly as in a run without any help.
TEST_P(HelpScreens, KeyAndButtonOpenAndCloseTheScreensControls) {
    const Screen s = GetParam();
    const std::string script =
        "at 0.5 dump before.json\n"
        "at 0.6 key h\n"
        "at 0.8 dump open_by_key.json\n"
        "at 1.0 key h\n"
        "at 1.2 dump closed_by_key.json\n"
        "at 1.4 tap-button HelpOverlay.Toggle\n"
        "at 1.6 dump open_by_button.json\n"
        "at 1.8 tap-button HelpOverlay.Toggle\n"
        "at 2.0 dump closed_by_button.json\n"
        "at 2.1 quit\n";
    Outcome r = run({"--scene", std::to_string(s.scene), "--ads", "none", "--input", write("help.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();

    const json before = r.dump("before.json");
    EXPECT_FALSE(shown(before, kPanel));
    EXPECT_TRUE(shown(before, "Help/Button"));
    for (const char* name : {"open_by_key.json", "open_by_button.json"}) {
        SCOPED_TRACE(name);
        const json d = r.dump(name);
        EXPECT_TRUE(shown(d, kPanel));
        EXPECT_EQ(textOf(d, kPanel + "/Title"), heading(s.page));
        EXPECT_NE(textOf(d, kPanel + "/Text").find("H or ?"), std::string::npos);
        EXPECT_DOUBLE_EQ(timeScale(d), timeScale(before));
    }
    for (const char* name : {"closed_by_key.json", "closed_by_button.json"}) EXPECT_FALSE(shown(r.dump(name), kPanel)) << name;

    // The same screen without help: the same time, time scale and store at the end.
    Outcome plain = run({"--scene", std::to_string(s.scene), "--ads", "none", "--input",
                         write("plain.input", "at 2.0 dump closed_by_button.json\nat 2.1 quit\n").string()});
    ASSERT_EQ(plain.status, 0) << plain.describe();
    const json a = r.dump("closed_by_button.json"), b = plain.dump("closed_by_button.json");
    EXPECT_EQ(a["time"], b["time"]);
    EXPECT_EQ(a["time_scale"], b["time_scale"]);
    EXPECT_EQ(a["store"], b["store"]);
    EXPECT_EQ(a["statics"], b["statics"]);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfScreen, HelpScreens,
                         ::testing::Values(Screen{0, "menu"}, Screen{2, "selection"}, Screen{3, "swim"},
                                           Screen{11, "swim"}, Screen{12, "walk"}, Screen{13, "shop"},
                                           Screen{14, "dig"}, Screen{15, "pizza"}, Screen{16, "pizza"},
                                           Screen{17, "pizza"}, Screen{18, "bus"}, Screen{19, "car"},
                                           Screen{20, "heli"}, Screen{21, "walk"}),
                         [](const auto& info) { return "scene" + std::to_string(info.param.scene); });

// The swimming-race script of level 1 up to a pause in the race (time scale 0).
std::string pausedRace() {
    return "at 1 tap-object MD/LSB via HUD\n"
           "at 4.9 joystick Move_Turn_Joystick 0 1\n"
           "at 6.0 tap-object controllers/pause via HUD\n"
           "at 6.5 dump paused.json\n";
}

TEST_F(Scenario, HelpOpensAndClosesOverAPausedRaceAndLeavesThePauseAlone) {
    const std::string script = pausedRace() +
                               "at 7.0 key h\n"
                               "at 7.5 dump help_open.json\n"
                               "at 8.0 tap-button HelpOverlay.Toggle\n"
                               "at 8.5 dump help_closed.json\n"
                               "at 9.0 quit\n";
    Outcome r = run({"--scene", "3", "--ads", "none", "--input", write("paused.input", script).string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    const json paused = r.dump("paused.json");
    ASSERT_EQ(timeScale(paused), 0.0) << "the race did not pause";
    ASSERT_TRUE(shown(paused, "UI/Paused"));
    for (const char* name : {"help_open.json", "help_closed.json"}) {
        SCOPED_TRACE(name);
        const json d = r.dump(name);
        EXPECT_EQ(shown(d, kPanel), std::string(name) == "help_open.json");
        EXPECT_EQ(timeScale(d), 0.0);
        EXPECT_TRUE(staticFlag(d, "TimeController.isGamePaused"));
        EXPECT_TRUE(shown(d, "UI/Paused"));
        EXPECT_EQ(d["time"], paused["time"]) << "scaled time moved while paused";
        EXPECT_EQ(fieldOf(d, "Main Camera", "TimeController", "timeToCompleteLevel"),
                  fieldOf(paused, "Main Camera", "TimeController", "timeToCompleteLevel"));
    }
}

TEST_F(Scenario, AHelpPageTheGameDoesNotKnowIsOneErrorLineNamingObjectAndField) {
    const fs::path prefab = fs::path(SWIM_SOURCE_DIR) / "assets/prefabs/help.json";
    write("bad_help.json", R"({"objects": [{"prefab": ")" + prefab.string() +
                               R"(", "name": "Help", "overrides": [{"path": "", "components": {"HelpOverlay": {"page": "race"}}}]}]})");
    const fs::path manifest = write("build.json", R"({"scenes": [{"index": 0, "file": "bad_help.json"}]})");
    Outcome r = run({"--manifest", manifest.string(), "--frames", "3", "--input",
                     write("dump.input", "frame 2 dump d.json\n").string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 1) << r.describe();
    EXPECT_TRUE(r.logged("[error] HelpOverlay on \"Help\": field page is \"race\", expected menu, selection, swim, car, bus, shop, dig, heli, walk or pizza"))
        << r.describe();
    // The panel still works, with a short text.
    EXPECT_EQ(textOf(r.dump("d.json"), kPanel + "/Title"), "Controls");
}

#ifdef SWIM_WINDOW

// The panel over a paused race: dark and nearly opaque over the middle of the screen where the
// blue pause dialog is, a yellow heading and white lines on it, and the "?" button top right;
// closed again, the pause dialog shows as before.
TEST_F(Scenario, APictureOfTheHelpPanelOverAPausedRace) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv leaks("ASAN_OPTIONS", asanOptionsWithoutLeakChecks());
    auto picture = [&](const std::string& name, const std::string& extra) {
        fs::path shot = dir_ / name;
        Outcome r = run({"--scene", "3", "--ads", "none", "--input",
                         write(name + ".input", pausedRace() + extra + "at 8.0 quit\n").string(), "--screenshot",
                         shot.string()});
        EXPECT_EQ(r.status, 0) << r.describe();
        Picture pic;
        EXPECT_TRUE(pic.load(shot.string())) << "no picture at " << shot;
        return pic;
    };
    const Picture open = picture("open.png", "at 7.0 key h\n");
    const Picture closed = picture("closed.png", "at 7.0 key h\nat 7.5 key h\n");
    ASSERT_EQ(open.width, 800);
    ASSERT_EQ(open.height, 480);
    ASSERT_EQ(closed.width, 800);

    auto pauseBlue = [](int r, int g, int b) { return b > 100 && b > r + 50 && g > 40 && g < 90; };
    auto panelDark = [](int r, int g, int b) { return r < 30 && g < 35 && b > 20 && b < 60; };
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 160 && b < 120; };
    auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    // The middle of the screen, between the pause dialog's title and its buttons.
    const int x0 = 220, y0 = 200, x1 = 580, y1 = 260;
    const int area = (x1 - x0 + 1) * (y1 - y0 + 1);
    EXPECT_GT(closed.count(x0, y0, x1, y1, pauseBlue), area * 9 / 10);
    EXPECT_EQ(closed.count(x0, y0, x1, y1, panelDark), 0);
    // Dark but for the lines of text on it.
    EXPECT_GT(open.count(x0, y0, x1, y1, panelDark), area * 6 / 10);
    EXPECT_EQ(open.count(x0, y0, x1, y1, pauseBlue), 0);
    // The heading (top of the panel) in yellow, the lines in white.
    EXPECT_GT(open.count(220, 100, 580, 135, yellow), 300);
    EXPECT_EQ(closed.count(220, 100, 580, 135, yellow), 0);
    EXPECT_GT(open.count(100, 180, 700, 360, white), 2000);
    // The "?" button, light, in the top-right corner above the pause button, open or not.
    for (const Picture* p : {&open, &closed}) EXPECT_GT(p->count(758, 14, 786, 42, white), 400);
}

// In a real window under Xvfb: the H key of the keyboard opens the level selection's help, a
// mouse click on the "?" button closes it.
TEST_F(Scenario, UnderXvfbTheHKeyOpensTheHelpAndTheButtonClosesIt) {
    SWIM_NEEDS_TOOLS("xvfb-run", "xdotool", "import");
    const fs::path open = dir_ / "open.png", closed = dir_ / "closed.png", dump = dir_ / "window.json",
                   log = dir_ / "window.log";
    const std::string script = "unset SDL_VIDEODRIVER\n"
                               "ASAN_OPTIONS='" + asanOptionsWithoutLeakChecks() + "' '" + SWIM_BINARY + "' --scene 2 --ads none --frames 420 --store '" +
                               store_.string() + "' --log '" + log.string() + "' --dump '" + dump.string() + "' &\n"
                               "PID=$!\n"
                               "WID=$(xdotool search --sync --onlyvisible --pid $PID | head -1)\n"
                               "sleep 1\n"
                               "xdotool mousemove --window \"$WID\" 400 440\n"
                               "xdotool key h\n"
                               "sleep 1\n"
                               "import -window \"$WID\" '" + open.string() + "'\n"
                               "xdotool mousemove --window \"$WID\" 772 28 click 1\n"
                               "sleep 1\n"
                               "import -window \"$WID\" '" + closed.string() + "'\n"
                               "wait $PID\n";
    const fs::path sh = write("window.sh", script);
    const std::string command = "xvfb-run -a -s '-screen 0 1024x768x24' timeout 120 sh '" + sh.string() + "' >'" +
                                (dir_ / "window.out").string() + "' 2>&1 </dev/null";
    int status = std::system(command.c_str());
    ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << readFile(dir_ / "window.out") << readFile(log);
    EXPECT_EQ(readFile(log).find("[error]"), std::string::npos) << readFile(log);

    Picture a, b;
    ASSERT_TRUE(a.load(open.string())) << readFile(dir_ / "window.out");
    ASSERT_TRUE(b.load(closed.string())) << readFile(dir_ / "window.out");
    auto panelDark = [](int r, int g, int b) { return r < 30 && g < 35 && b > 20 && b < 60; };
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 160 && b < 120; };
    EXPECT_GT(a.count(220, 140, 580, 180, panelDark), 36 * 360 / 2);
    EXPECT_GT(a.count(220, 100, 580, 135, yellow), 300);
    EXPECT_EQ(b.count(220, 140, 580, 180, panelDark), 0);
    EXPECT_EQ(b.count(220, 100, 580, 135, yellow), 0);
    const json d = json::parse(readFile(dump), nullptr, false);
    ASSERT_TRUE(d.is_object()) << readFile(dump);
    EXPECT_FALSE(shown(d, kPanel));
    EXPECT_EQ(sceneOf(d), 2);
}
#endif

}  // namespace
