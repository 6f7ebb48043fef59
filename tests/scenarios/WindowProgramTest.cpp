// The real program with its window layer: pictures of headless runs, window mode on the offscreen
// driver with an input script, window mode under a virtual X display clicked by xdotool, and the
// one line it prints where there is no display.
#ifdef SWIM_WINDOW
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSetup.hpp"
#include "level/TimeController.hpp"
#include "platform/Camera.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "support/Picture.hpp"
#include "support/WindowTools.hpp"

namespace swim {
namespace {

namespace fs = std::filesystem;

class WindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(::testing::TempDir()) / ("swim_window_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Sanitizer builds: GL drivers and D-Bus keep memory to the end on purpose.
        std::ofstream(file("lsan.supp")) << "leak:libdbus-1.so\n";
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Environment for a child that opens GL: no leak checks in it, D-Bus suppressed elsewhere.
    std::string childEnv(bool gl) const {
        std::string env = "LSAN_OPTIONS=suppressions=" + file("lsan.supp") + " ";
        if (gl) env += "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
        return env;
    }
    std::string game() const { return std::string("'") + SWIM_BINARY + "' --store '" + file("store.txt") + "' "; }
    // Runs a shell command with its output in out.txt and err.txt; the exit status.
    int run(const std::string& command) const {
        std::string full = command + " >'" + file("out.txt") + "' 2>'" + file("err.txt") + "' </dev/null";
        int status = std::system(full.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string failureText() const { return "stdout:\n" + read("out.txt") + "\nstderr:\n" + read("err.txt"); }
    nlohmann::json dump(const std::string& name) const {
        auto j = nlohmann::json::parse(read(name), nullptr, false);
        return j;
    }

    fs::path dir_;
};

using test_support::Picture;

// Where the level's pause button is on an 800 x 480 screen, top-left origin: its collider's centre
// through the camera the level timer casts presses through (the swimming levels' HUD camera).
bool pauseButtonOnScreen(const std::string& store, int& x, int& y) {
    app::RunnerOptions options;
    options.headless = true;
    options.scene = 3;
    options.store = store;
    std::string error;
    auto rt = app::startGame(
        options, [](const std::string&) {}, error);
    if (!rt) return false;
    SceneObject* pause = rt->scene()->find("controllers/pause");
    SceneObject* main = rt->scene()->find("Main Camera");
    TimeController* clock = main ? main->get<TimeController>() : nullptr;
    Camera* cam = clock ? clock->cam.get() : nullptr;
    if (!pause || !cam) return false;
    Vec3 world = pause->transform().transformPoint(pause->require<Collider>().center);
    Vec3 s = cam->screenPointOf(world);
    x = int(s.x + 0.5f);
    y = int(480 - s.y + 0.5f);
    return true;
}

TEST_F(WindowProgram, HeadlessScreenshotIsTheScreensSize) {
    int rc = run(childEnv(true) + "SDL_VIDEODRIVER=offscreen " + game() + "--headless --scene 3 --frames 5 --log '" +
                 file("log.txt") + "' --screenshot '" + file("shot.png") + "'");
    ASSERT_EQ(rc, 0) << failureText();
    Picture pic;
    ASSERT_TRUE(pic.load(file("shot.png"))) << "no PNG at " << file("shot.png");
    EXPECT_EQ(pic.width, 800);
    EXPECT_EQ(pic.height, 480);
    // The level is drawn: the pause button is not the colour of the sky around it.
    int x = 0, y = 0;
    ASSERT_TRUE(pauseButtonOnScreen(file("probe-store.txt"), x, y));
    EXPECT_NE(pic.at(x, y), pic.at(x, y + 60)) << "at " << x << "," << y;
}

TEST_F(WindowProgram, HeadlessRunsWithoutAPictureNeverStartSdl) {
    // A video driver that does not exist fails every SDL start: only --screenshot may notice.
    std::string bogus = "SDL_VIDEODRIVER=no-such-driver ";
    ASSERT_EQ(run(childEnv(false) + bogus + game() + "--headless --scene 3 --frames 3"), 0) << failureText();
    EXPECT_EQ(
        run(childEnv(true) + bogus + game() + "--headless --scene 3 --frames 3 --screenshot '" + file("x.png") + "'"),
        2);
    EXPECT_EQ(read("err.txt").rfind("swimrace: --screenshot: ", 0), 0u) << failureText();
    EXPECT_FALSE(fs::exists(file("x.png")));
}

TEST_F(WindowProgram, WindowModeWithoutADisplaySaysWhatToDo) {
    int rc = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + childEnv(true) + game() + "--frames 3");
    EXPECT_EQ(rc, 2) << failureText();
    std::string err = read("err.txt");
    EXPECT_EQ(err.rfind("swimrace: no display to open a window on (", 0), 0u) << err;
    EXPECT_NE(err.find("); run it under a desktop session, or with xvfb-run, or use --headless\n"), std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(WindowProgram, WindowModeReplaysAnInputScriptInRealTime) {
    std::ofstream(file("pause.input")) << "frame 10 tap-object controllers/pause via HUD\n";
    int rc = run(childEnv(true) + "SDL_VIDEODRIVER=offscreen " + game() + "--scene 3 --frames 40 --input '" +
                 file("pause.input") + "' --dump '" + file("dump.json") + "' --log '" + file("log.txt") +
                 "' --screenshot '" + file("shot.png") + "'");
    ASSERT_EQ(rc, 0) << failureText() << read("log.txt");
    nlohmann::json d = dump("dump.json");
    ASSERT_TRUE(d.is_object()) << read("dump.json");
    EXPECT_EQ(d["frame"], 40);
    EXPECT_EQ(d["statics"]["TimeController.isGamePaused"], true) << read("log.txt");
    EXPECT_EQ(d["time_scale"], 0.0);
    EXPECT_GT(d["unscaled_time"].get<double>(), 0.3) << "40 frames of real time";
    Picture pic;
    ASSERT_TRUE(pic.load(file("shot.png")));
    EXPECT_EQ(pic.width, 800);
    EXPECT_EQ(pic.height, 480);
}

TEST_F(WindowProgram, AClickOnThePauseButtonUnderXvfbPausesTheGame) {
    SWIM_NEEDS_TOOLS("xvfb-run", "xdotool");
    int x = 0, y = 0;
    ASSERT_TRUE(pauseButtonOnScreen(file("probe-store.txt"), x, y));
    EXPECT_NEAR(x, 772, 3);
    EXPECT_NEAR(y, 84, 3);
    std::ofstream(file("click.sh")) << "unset SDL_VIDEODRIVER\n"
                                    << childEnv(true) << game() << "--scene 3 --frames 360 --dump '"
                                    << file("dump.json") << "' --log '" << file("log.txt") << "' &\n"
                                    << "PID=$!\n"
                                    << "WID=$(xdotool search --sync --onlyvisible --pid $PID | head -1)\n"
                                    << "xdotool mousemove --window \"$WID\" " << x << " " << y << " click 1\n"
                                    << "wait $PID\n";
    int rc = run("xvfb-run -a -s '-screen 0 1024x768x24' timeout 120 sh '" + file("click.sh") + "'");
    ASSERT_EQ(rc, 0) << failureText() << read("log.txt");
    nlohmann::json d = dump("dump.json");
    ASSERT_TRUE(d.is_object()) << read("dump.json");
    EXPECT_EQ(d["statics"]["TimeController.isGamePaused"], true) << read("log.txt");
    EXPECT_EQ(d["time_scale"], 0.0);
    EXPECT_LT(d["time"].get<double>(), d["unscaled_time"].get<double>()) << "the clock stood still after the click";
}

TEST_F(WindowProgram, ThePhonesBackKeyUnderXvfbLeavesTheLevel) {
    SWIM_NEEDS_TOOLS("xvfb-run", "xdotool");
    std::ofstream(file("back.sh")) << "unset SDL_VIDEODRIVER\n"
                                   << childEnv(true) << game() << "--scene 3 --platform android --ads none --frames 240"
                                   << " --log '" << file("log.txt") << "' &\n"
                                   << "PID=$!\n"
                                   << "WID=$(xdotool search --sync --onlyvisible --pid $PID | head -1)\n"
                                   << "xdotool mousemove --window \"$WID\" 400 240\n"
                                   << "xdotool key XF86Back\n"
                                   << "wait $PID\n";
    int rc = run("xvfb-run -a -s '-screen 0 1024x768x24' timeout 120 sh '" + file("back.sh") + "'");
    ASSERT_EQ(rc, 0) << failureText() << read("log.txt");
    EXPECT_NE(read("log.txt").find("[scene] loaded 0 "), std::string::npos) << read("log.txt");
}


// A new player in the window: the menu's play button, the level selection with level 1 open and
// the other fourteen locked (read from a picture of the window), then level 1 itself.
TEST_F(WindowProgram, UnderXvfbPlayShowsOneOpenLevelAndItsButtonLoadsTheLevel) {
    SWIM_NEEDS_TOOLS("xvfb-run", "xdotool", "import");
    // The level row: level n centred at x = 36 + 52 (n - 1), y = 230; a point near each button's
    // lower edge shows its face colour, clear of its number and lock.
    std::ofstream(file("visit.sh")) << "unset SDL_VIDEODRIVER\n"
                                    << childEnv(true) << game() << "--ads none --frames 900 --log '" << file("log.txt")
                                    << "' --dump '" << file("dump.json") << "' &\n"
                                    << "PID=$!\n"
                                    << "WID=$(xdotool search --sync --onlyvisible --pid $PID | head -1)\n"
                                    << "sleep 1\n"
                                    << "xdotool mousemove --window \"$WID\" 400 197 click 1\n"
                                    << "sleep 2\n"
                                    << "import -window \"$WID\" '" << file("selection.png") << "'\n"
                                    << "xdotool mousemove --window \"$WID\" 36 230 click 1\n"
                                    << "sleep 1.5\n"
                                    << "import -window \"$WID\" '" << file("level.png") << "'\n"
                                    << "wait $PID\n";
    int rc = run("xvfb-run -a -s '-screen 0 1024x768x24' timeout 120 sh '" + file("visit.sh") + "'");
    ASSERT_EQ(rc, 0) << failureText() << read("log.txt");
    std::string log = read("log.txt");
    size_t selection = log.find("[scene] loaded 2 ");
    size_t level = log.find("[scene] loaded 3 ");
    ASSERT_NE(selection, std::string::npos) << log;
    ASSERT_NE(level, std::string::npos) << log;
    EXPECT_LT(selection, level);

    Picture pic;
    ASSERT_TRUE(pic.load(file("selection.png")));
    ASSERT_EQ(pic.width, 800);
    int open = 0, locked = 0;
    for (int n = 1; n <= 15; ++n) {
        auto c = pic.at(36 + 52 * (n - 1), 252);
        bool blue = c[2] > 180 && c[2] > c[0] + 80;   // an open level's face
        bool grey = c[2] < 150 && c[2] > c[0] && c[2] - c[0] < 60;  // a locked one's slate
        if (blue) ++open;
        if (grey) ++locked;
        EXPECT_EQ(blue, n == 1) << "level " << n << " colour " << c[0] << "," << c[1] << "," << c[2];
    }
    EXPECT_EQ(open, 1);
    EXPECT_EQ(locked, 14);

    // The level: the pool's water is drawn across the lower middle of the window.
    Picture lvl;
    ASSERT_TRUE(lvl.load(file("level.png")));
    auto water = lvl.at(250, 350);
    EXPECT_GT(water[2], 150) << water[0] << "," << water[1] << "," << water[2];
    EXPECT_LT(water[0], 80);
}

}  // namespace
}  // namespace swim
#endif
