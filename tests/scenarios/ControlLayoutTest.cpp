// Every pressable control of every scene of the build, on the screen shapes of phones and tablets
// (4:3, 16:9, 19.5:9, 21:9): at each moment of the level (the briefing, the play of each shipped
// input script, the help panel open, the pause panel, the result and failure dialogs at the end)
// each live control lies wholly on the screen and no two overlap, so one press reaches one
// control. Headless: the rectangles are where the runtime places and draws the controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScreenControls.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "support/LevelPlay.hpp"

namespace swim {
namespace {

namespace fs = std::filesystem;

using test_support::ScreenShape;

constexpr double kFrame = test_support::LevelPlay::kFrame;
constexpr double kSampleEvery = 0.5;  // seconds of play between two looks at the controls
constexpr double kLongest = 320;      // no shipped script plays longer

std::string rectText(const ScreenRect& r) {
    std::ostringstream s;
    s << "[" << int(r.x) << ", " << int(r.y) << ", " << int(r.w) << " x " << int(r.h) << "]";
    return s.str();
}

class ControlLayout : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override { manifest_ = test_support::buildManifest(); }

    bool start(int scene, const std::string& script, const std::string& scriptName) {
        return play_.start(scene, script, scriptName, GetParam().w, GetParam().h);
    }
    bool playUntil(double seconds) { return play_.playUntil(seconds); }
    Component* component(const std::string& path, const std::string& type) { return play_.component(path, type); }

    // Looks at the live controls now: each wholly on the screen, no two overlapping.
    void look(const std::string& where) {
        const float W = float(GetParam().w), H = float(GetParam().h);
        std::vector<app::ScreenControl> controls = app::liveControls(rt());
        std::string at = "scene " + std::to_string(rt().sceneIndex()) + " (" + where + ")";
        for (size_t i = 0; i < controls.size(); ++i) {
            const ScreenRect& r = controls[i].rect;
            if (r.x < -0.5f || r.y < -0.5f || r.x + r.w > W + 0.5f || r.y + r.h > H + 0.5f)
                fault(at, controls[i].path + " " + rectText(r) + " leaves the screen");
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const ScreenRect& q = controls[j].rect;
                float ow = std::min(r.x + r.w, q.x + q.w) - std::max(r.x, q.x);
                float oh = std::min(r.y + r.h, q.y + q.h) - std::max(r.y, q.y);
                if (ow > 1 && oh > 1)
                    fault(at, controls[i].path + " " + rectText(r) + " overlaps " + controls[j].path + " " +
                                  rectText(q));
            }
        }
        ++looks_;
    }

    void fault(const std::string& at, const std::string& what) {
        // The same controls at another moment are the same fault: keyed without the rectangles.
        std::string key = "scene " + std::to_string(rt().sceneIndex()) + ": " + what;
        for (size_t b; (b = key.find('[')) != std::string::npos;) key.erase(b, key.find(']', b) - b + 1);
        auto [it, fresh] = faults_.try_emplace(key, at + ": " + what, 0);
        ++it->second.second;
    }

    // The help panel opened over the game, looked at, and closed again, between two frames.
    void lookWithHelp(const std::string& where) {
        if (!play_.showHelp()) return;
        look(where + ", help open");
        play_.hideHelp();
    }

    // One shipped script played through, looked at every half second, with the help panel at the
    // briefing and every few seconds, and once more at its end (the dialog it ends on).
    void playScript(int scene, const fs::path& script) {
        std::string name = script.filename().string();
        if (!start(scene, test_support::readText(script), name)) return;
        look(name + ", briefing at 0.5 s");
        bool on = playUntil(0.5);
        if (on) lookWithHelp(name + ", briefing");
        for (double t = kSampleEvery; on && t < kLongest; t += kSampleEvery) {
            on = playUntil(t);
            std::ostringstream w;
            w << name << " at " << t << " s";
            look(w.str());
            if (int(t * 2) % 10 == 0) lookWithHelp(w.str());
        }
        look(name + ", its end");
    }

    // The script played to `at` seconds, then a dialog opened as the level opens it: the pause
    // panel as the pause button does, the others as a mission script ends the level. A moment
    // past the end of the script's level (another scene, a dialog already up) is left out.
    void dialogInScript(int scene, const fs::path& script, double at, const std::string& dialog) {
        std::string name = script.filename().string();
        if (!start(scene, test_support::readText(script), name)) return;
        playUntil(at);
        if (!play_.openDialog(scene, dialog)) return;
        rt().frame(kFrame);
        EXPECT_TRUE(play_.dialogShown()) << name << ": " << dialog << " showed no dialog";
        std::ostringstream w;
        w << name << ", " << dialog << " at " << at << " s";
        look(w.str());
    }

    std::string report() const {
        std::string s;
        int n = 0;
        for (const auto& [key, first] : faults_) {
            if (++n > 60) {
                s += "... and " + std::to_string(faults_.size() - 60) + " more\n";
                break;
            }
            s += first.first + " (" + std::to_string(first.second) + " looks)\n";
        }
        return s;
    }

    engine::Runtime& rt() { return play_.rt(); }

    engine::Manifest manifest_;
    test_support::LevelPlay play_{std::string("controls_") + GetParam().name};
    // Each fault once, with the first moment it was seen and how many looks saw it.
    std::map<std::string, std::pair<std::string, int>> faults_;
    int looks_ = 0;
};

TEST_P(ControlLayout, EveryControlOnScreenAndApartInEveryPhaseOfEveryScene) {
    for (const auto& [index, file] : manifest_.scenes) {
        std::vector<fs::path> scripts = test_support::shippedScripts(manifest_, index);
        if (scripts.empty()) {
            // The menu and the level selection: their screen, and the help over it.
            if (!start(index, "", "none")) continue;
            playUntil(1.0);
            look("open");
            lookWithHelp("open");
            continue;
        }
        for (const fs::path& script : scripts) playScript(index, script);
        // Each dialog a few seconds into the play (past the briefing), and later on.
        for (const char* dialog : {"Dia_Paused", "Dia_Success", "Dia_Failed", "Dia_TimesUp"})
            for (double at : {6.0, 20.0}) dialogInScript(index, scripts.front(), at, dialog);
    }
    EXPECT_GT(looks_, 1000);
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults in " << looks_ << " looks:\n" << report();
}

// One click reaches one control, through the game's own pointer paths: the help button in the
// top-right corner opens the help and not the pause panel (they sat on each other at 4:3), the
// pause button below it pauses without touching the help, and on the digging level FIX CRANE
// mends the crane and leaves the dumper's gear as it was (it sat on GEAR), while GEAR itself
// switches the gear and its letter.
TEST_P(ControlLayout, OneClickPressesOneControl) {
    auto shown = [&](const char* path) {
        SceneObject* o = rt().scene()->find(path);
        return o && o->activeInTree();
    };
    ASSERT_TRUE(start(15, "at 1.0 tap-object MD/LSB via HUD\n"
                          "at 3.0 tap-button HelpOverlay.Toggle\n"
                          "at 4.0 tap-object controllers/pause via HUD\n",
                      "clicks"));
    playUntil(3.5);
    EXPECT_TRUE(shown("Help/Panel")) << "the help button opens the help";
    EXPECT_FALSE(shown("UI/Paused")) << "the help button leaves the game running";
    playUntil(4.5);
    EXPECT_TRUE(shown("UI/Paused")) << "the pause button pauses";
    EXPECT_TRUE(shown("Help/Panel")) << "the pause button leaves the help as it was";

    ASSERT_TRUE(start(14, "at 1 tap-object MD/LSB via HUD\n"
                          "at 2 tap-object HUD/DiggerIcon via HUD\n"
                          "at 3 key space\n"
                          "at 9.5 tap-object HUD/DigControls/FixCrane via HUD\n"
                          "at 10.5 tap-object DumperRig/Drive/HUD/GearPad via DumperRig/Drive/HUD\n",
                      "clicks"));
    playUntil(9.3);
    Component* car = component("DumperRig/Dumper", "CarController");
    ASSERT_NE(car, nullptr);
    auto forward = [&] { return *static_cast<bool*>(car->classInfo().field("isForwardGear")->address(*car)); };
    ASSERT_TRUE(car->liveAndEnabled()) << "the dumper is the player's by now";
    ASSERT_TRUE(shown("HUD/DigControls/FixCrane"));
    ASSERT_TRUE(forward());
    playUntil(10.0);
    EXPECT_FALSE(shown("HUD/DigControls/FixCrane")) << "FIX CRANE took the click";
    EXPECT_TRUE(forward()) << "and the gear stayed forward";
    auto letter = [&] { return rt().scene()->find("DumperRig/Drive/HUD/GearPad/Letter")->require<TextLabel>().text; };
    EXPECT_EQ(letter(), "D") << "the gear pad says forward";
    playUntil(11.0);
    EXPECT_FALSE(forward()) << "GEAR took its own click";
    EXPECT_EQ(letter(), "R") << "and says reverse";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ControlLayout, ::testing::ValuesIn(test_support::kPhoneShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace swim
