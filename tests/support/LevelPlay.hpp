#pragma once
// A scene of the build played headless from one of its shipped input scripts at a chosen screen
// size, as the tests that look at every scene on every screen shape play them: a fresh program
// run (its own stored settings file, no advertising), the script fed frame by frame, and the help
// panel and the level's dialogs opened the way the game opens them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "engine/core/Manifest.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "engine/packages/AdsStandIn.hpp"
#include "platform/Describe.hpp"
#include "platform/SceneObject.hpp"

namespace swim::test_support {

// The screen shapes of phones and tablets every scene is looked at on.
struct ScreenShape {
    const char* name;
    int w, h;
};
inline void PrintTo(const ScreenShape& s, std::ostream* os) { *os << s.name << " (" << s.w << " x " << s.h << ")"; }
inline constexpr ScreenShape kPhoneShapes[] = {
    {"4_3", 1024, 768}, {"16_9", 1280, 720}, {"19_5_9", 1560, 720}, {"21_9", 1680, 720}};

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The build's scenes, from assets/build.json.
inline engine::Manifest buildManifest() {
    std::string error;
    auto m = engine::Manifest::load((std::filesystem::path(engine::assetsDir()) / "build.json").string(), error);
    if (!m) {
        ADD_FAILURE() << error;
        return {};
    }
    return *m;
}

// The shipped input scripts of a scene: every winning one, and the losing ones that end on a
// failure dialog before the clock runs out (the time-up ones only where there is no other).
inline std::vector<std::filesystem::path> shippedScripts(const engine::Manifest& m, int index) {
    namespace fs = std::filesystem;
    std::vector<fs::path> wins, losses, timeUps;
    const std::string* file = m.sceneFile(index);
    if (!file) return {};
    fs::path levels = fs::path(m.path).parent_path() / "levels";
    std::string stem = fs::path(*file).stem().string() + "_";
    if (!fs::exists(levels)) return {};
    for (const auto& e : fs::directory_iterator(levels)) {
        std::string name = e.path().filename().string();
        if (name.rfind(stem, 0) != 0 || e.path().extension() != ".input") continue;
        std::string what = name.substr(stem.size());
        if (what.find("lose_time") == 0)
            timeUps.push_back(e.path());
        else if (what.find("lose") == 0)
            losses.push_back(e.path());
        else
            wins.push_back(e.path());
    }
    std::vector<fs::path> out = wins;
    out.insert(out.end(), losses.begin(), losses.end());
    if (losses.empty()) out.insert(out.end(), timeUps.begin(), timeUps.end());
    std::sort(out.begin(), out.end());
    return out;
}

class LevelPlay {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // `tag` names the run's stored settings file, which lives in the test's temporary folder.
    explicit LevelPlay(const std::string& tag)
        : store_((std::filesystem::path(::testing::TempDir()) /
                  ("swim_" + tag + "_" + std::to_string(::getpid()) + ".txt"))
                     .string()) {}
    ~LevelPlay() {
        stop();
        std::error_code ec;
        std::filesystem::remove(store_, ec);
    }
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    // A fresh program run in `scene` on a screen of w x h pixels; the shop's script that takes the
    // second excavator gets its price in cash, as that script is written for.
    bool start(int scene, const std::string& script, const std::string& scriptName, int w, int h) {
        stop();
        // A missing file is a first run; an empty one would be set aside as damaged.
        std::error_code ec;
        std::filesystem::remove(store_, ec);
        app::RunnerOptions options;
        options.headless = true;
        options.scene = scene;
        options.store = store_;
        options.ads = app::AdsMode::None;
        options.screenWidth = w;
        options.screenHeight = h;
        std::string error;
        rt_ = app::startGame(options, [](const std::string&) {}, error);
        if (!rt_) {
            ADD_FAILURE() << "scene " << scene << ": " << error;
            return false;
        }
        if (scriptName.find("select_2") != std::string::npos) rt_->store().setInt("myCash", 2500);
        auto parsed = app::parseInputScript(script, scriptName);
        if (!parsed.ok()) {
            ADD_FAILURE() << parsed.error;
            return false;
        }
        player_ = std::make_unique<app::InputPlayer>(parsed.commands, *rt_, scriptName);
        return true;
    }
    void stop() {
        player_.reset();
        rt_.reset();
        engine::ads_standin::reset();
    }
    engine::Runtime& rt() { return *rt_; }

    // Plays on until `seconds` since start, or until the script quits; false once it has quit.
    bool playUntil(double seconds) {
        while (rt_->unscaledNow() + kFrame <= seconds + 1e-9) {
            if (!player_->beforeFrame(kFrame)) {
                ADD_FAILURE() << player_->error();
                return false;
            }
            if (player_->quitRequested()) return false;
            rt_->frame(kFrame);
        }
        return true;
    }

    Component* component(const std::string& path, const std::string& type) {
        SceneObject* o = rt_->scene() ? rt_->scene()->find(path) : nullptr;
        return o ? o->getByTypeName(type) : nullptr;
    }
    // Runs an operation of a component as its button would.
    bool run(const std::string& path, const std::string& type, const std::string& op, OpArg arg = {}) {
        Component* c = component(path, type);
        if (!c) return false;
        findClass(type)->operation(op)->run(*c, arg);
        return true;
    }
    // The help panel over the game, opened and closed between two frames (a frame of its own
    // would move the script's input off its frames). False where the scene has none.
    bool showHelp() { return run("Help", "HelpOverlay", "Show"); }
    void hideHelp() { run("Help", "HelpOverlay", "Hide"); }

    // Whether one of the dialogs' panels is on screen.
    bool dialogShown() {
        for (const char* panel : {"UI/Success", "UI/Failed", "UI/TimesUp", "UI/GameOver", "UI/Paused"}) {
            SceneObject* o = rt_->scene() ? rt_->scene()->find(panel) : nullptr;
            if (o && o->activeInTree()) return true;
        }
        return false;
    }
    // Opens a dialog of the level in `scene` as the level opens it: the pause panel as the pause
    // button does, the others as a mission script ends the level; time stands still after. The
    // next frame shows it. False, and nothing opened, where the run has left that level or a
    // dialog is up already.
    bool openDialog(int scene, const std::string& dialog) {
        if (rt_->sceneIndex() != scene || !component("Main Camera", "GameDialogs") || dialogShown()) return false;
        if (dialog == "Dia_Paused") {
            run("Main Camera", "GameDialogs", dialog, true);
            setClassStatic("TimeController.isGamePaused", true);
        } else {
            run("Main Camera", "GameDialogs", dialog);
        }
        rt_->setTimeScale(0);
        return true;
    }

private:
    std::string store_;
    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<app::InputPlayer> player_;
};

}  // namespace swim::test_support
