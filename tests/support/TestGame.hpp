#pragma once
// A whole game in the test process: scene files written to a fresh folder, a build manifest for
// them, and a runtime with the physics layer, collecting its log in memory.
//
//   swim::test_support::TestGame game({{0, R"({"objects": [{"name": "Cam"}]})"}});
//   ASSERT_TRUE(game.load(0));
//   game.frames(3);
//   EXPECT_FALSE(game.logContains("[error]"));
//
// Each game starts like a fresh program run: class-wide statics back to their start values, the
// runtime's services (the advertising stand-in, the sound layer) fresh. Only one game may exist at a time (the runtime is the
// process's current one).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.hpp"
#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/Math.hpp"

namespace swim {
class SceneObject;
}

namespace swim::test_support {

// The text of a file for the game folder: written verbatim from a string (so broken JSON stays
// broken), or dumped from JSON.
struct FileText {
    std::string text;
    FileText(const char* t) : text(t) {}
    FileText(std::string t) : text(std::move(t)) {}
    FileText(const nlohmann::json& j) : text(j.dump(1)) {}
};

// How many times a hook error containing the text came, in a log whose repeats the runtime
// counted (its summaries written; see Runtime::summariseRepeatedErrors).
int errorTimesIn(const std::vector<std::string>& log, std::string_view text);

class TestGame {
public:
    struct Options {
        // Extra files by name relative to the game folder (prefabs, say: "prefabs/car.json").
        std::map<std::string, FileText> files;
        // Build settings of the manifest.
        std::map<std::string, std::string> settings;
        // Empty: stored settings in memory. A relative name is a file in the game folder (it
        // survives restart()); an absolute path is used as it is.
        std::string storeFile;
        int screenWidth = 800, screenHeight = 480;
        // The platform the game believes it runs on (phones read touches, the editor the mouse).
        device::Platform platform = device::Platform::Desktop;
        double fixedStep = 1.0 / 60.0;
    };

    // Scenes by build index; their files are "scene_N.json" in the game folder.
    explicit TestGame(std::map<int, FileText> scenes);
    TestGame(std::map<int, FileText> scenes, Options options);
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    engine::Runtime& rt() { return *rt_; }
    const std::string& folder() const { return folder_; }
    // Full path of a file in the game folder.
    std::string path(std::string_view name) const;
    std::string sceneFile(int index) const;

    // Loads a scene now, as at start-up; false (errors in the log) when it is refused.
    bool load(int index);
    // Runs n frames of dt seconds each.
    void frames(int n, double dt = 1.0 / 60.0);
    // Object at a path from the scene root in the current scene, or null.
    SceneObject* find(std::string_view path) const;

    // Pointer input for the coming frames, in screen pixels from the bottom-left corner; these
    // only change the raw input, frames() lets the game see them.
    void pointerDown(Vec2 screen);
    void pointerMove(Vec2 screen);
    void pointerUp();
    // A touch with an explicit phase for the coming frame (fingers other than the pointer's).
    void touch(int id, input::TouchPhase phase, Vec2 screen);
    // Holds a key down (or lets it go) for the coming frames.
    void holdKey(input::Key key, bool down);

    // A tap: the pointer goes down for one frame, then up for the next (two frames run).
    void tapAt(Vec2 screen, double dt = 1.0 / 60.0);

    // The log so far, one entry a line.
    const std::vector<std::string>& log() const { return log_; }
    bool logContains(std::string_view text) const { return countLog(text) > 0; }
    int countLog(std::string_view text) const;
    // How many times a hook error containing the text came: the runtime writes an error once
    // and counts its repeats, so this writes the counts now and adds them up.
    int errorTimes(std::string_view text);
    // Lines containing the text, and the index of the first such line at or after `from` (-1 if
    // none); for checking the order of events.
    std::vector<std::string> logLines(std::string_view text) const;
    int logIndex(std::string_view text, int from = 0) const;
    // The whole log as one string, for failure messages.
    std::string logText() const;
    void clearLog() { log_.clear(); }

    // Ends this program run (the runtime flushes its stored settings) and starts a fresh one with
    // the same files; no scene is loaded.
    void restart();

private:
    void writeFile(const std::string& name, const std::string& text) const;
    void startRuntime();

    std::string folder_;
    Options options_;
    std::vector<std::string> log_;
    std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace swim::test_support
