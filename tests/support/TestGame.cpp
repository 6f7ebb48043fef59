/*
 * Writes scenes, manifest and extra files to a folder of its own, then builds a runtime that reads
 * them back from disk, so a test goes through the same loading path as a program run. The
 * constructor and restart() share startRuntime(), which needs build.json to be there already.
 * Input methods only edit the runtime's raw input, and it takes a later frames() call for the game
 * to act on it. Every line the runtime reports is appended to log_, which the counting and
 * searching methods scan as plain text.
 */
#include "support/TestGame.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/core/Manifest.hpp"
#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/SceneObject.hpp"

namespace swim::test_support {

namespace fs = std::filesystem;

namespace {

// pid, test and a running number: tests of one binary may run in parallel processes, and a test
// may make more than one game.
std::string freshFolder() {
    static std::atomic<int> counter{0};
    std::string name = "swim_game_" + std::to_string(::getpid());
    // Outside a running test there is no test info, and the name is then made of the pid and the
    // counter alone.
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += "_";
        name += info->test_suite_name();
        name += "_";
        name += info->name();
    }
    name += "_" + std::to_string(counter++);
    // Names of parameterised tests contain slashes, which would turn one folder into nested ones.
    // In process 123, the first game of Suite/A.Run/0 gets swim_game_123_Suite_A_Run_0_0.
    for (char& ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-')) ch = '_';
    fs::path dir = fs::path(::testing::TempDir()) / name;
    std::error_code ec;
    // Clears what an earlier process with the same pid may have left. An error here is ignored,
    // while create_directories throws if the folder cannot be made.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir.string();
}

}  // namespace

TestGame::TestGame(std::map<int, FileText> scenes) : TestGame(std::move(scenes), Options{}) {}

TestGame::TestGame(std::map<int, FileText> scenes, Options options)
    : folder_(freshFolder()), options_(std::move(options)) {
    nlohmann::json manifest;
    manifest["scenes"] = nlohmann::json::array();
    for (const auto& [index, text] : scenes) {
        std::string file = "scene_" + std::to_string(index) + ".json";
        writeFile(file, text.text);
        manifest["scenes"].push_back({{"index", index}, {"file", file}});
    }
    nlohmann::json settings = nlohmann::json::object();
    for (const auto& [k, v] : options_.settings) settings[k] = v;
    manifest["settings"] = settings;
    writeFile("build.json", manifest.dump(1));
    // Written after the generated files, so an extra file named build.json or scene_0.json
    // replaces the generated one.
    for (const auto& [name, text] : options_.files) writeFile(name, text.text);
    startRuntime();
}

TestGame::~TestGame() {
    // The runtime flushes its stored settings as it ends, perhaps into this folder, so it must be
    // gone before the folder is removed.
    rt_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::string TestGame::path(std::string_view name) const { return (fs::path(folder_) / name).string(); }

std::string TestGame::sceneFile(int index) const { return path("scene_" + std::to_string(index) + ".json"); }

// Creates missing parent folders, so "prefabs/car.json" needs no preparation. A failed write marks
// the test as failed but does not stop it.
void TestGame::writeFile(const std::string& name, const std::string& text) const {
    fs::path p = fs::path(folder_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) ADD_FAILURE() << "cannot write " << p;
}

void TestGame::startRuntime() {
    std::string error;
    auto manifest = engine::Manifest::load(path("build.json"), error);
    if (!manifest) {
        ADD_FAILURE() << error;
        // Goes on with an empty manifest so that rt_ is set and later calls fail with a message
        // instead of through a null pointer.
        manifest = engine::Manifest{};
    }
    engine::Runtime::Config config;
    config.fixedStep = options_.fixedStep;
    config.screenWidth = options_.screenWidth;
    config.screenHeight = options_.screenHeight;
    config.platform = options_.platform;
    if (!options_.storeFile.empty())
        config.storePath = fs::path(options_.storeFile).is_absolute() ? options_.storeFile : path(options_.storeFile);
    // The log callback holds this object's address, which is why a TestGame cannot be copied.
    // Lines of a restarted run follow those of the run before.
    rt_ = std::make_unique<engine::Runtime>(std::move(*manifest), config,
                                            [this](const std::string& line) { log_.push_back(line); });
    // Building the runtime begins a fresh program run, as the program's start-up does it.
    rt_->setPhysics(std::make_unique<engine::PhysicsScene>());
}

void TestGame::restart() {
    // Reset first, because a plain assignment would build the new runtime while the old one still
    // lives, before its settings are flushed.
    rt_.reset();
    startRuntime();
}

bool TestGame::load(int index) { return rt_->loadSceneNow(index); }

void TestGame::frames(int n, double dt) {
    for (int i = 0; i < n; ++i) rt_->frame(dt);
}

SceneObject* TestGame::find(std::string_view p) const {
    auto* scene = rt_->scene();
    return scene ? scene->find(p) : nullptr;
}

// Feeds both kinds of input at once: the mouse position with button 0, and a touch by finger 0.
void TestGame::pointerDown(Vec2 screen) {
    auto& raw = rt_->input().raw;
    raw.pointer = screen;
    raw.buttonsHeld[0] = true;
    raw.touchEvents.push_back({0, screen, input::TouchPhase::Began});
}

void TestGame::pointerMove(Vec2 screen) {
    auto& raw = rt_->input().raw;
    raw.pointer = screen;
    // With the button up this is a mere hover, and no touch is reported.
    if (raw.buttonsHeld[0]) raw.touchEvents.push_back({0, screen, input::TouchPhase::Moved});
}

void TestGame::pointerUp() {
    auto& raw = rt_->input().raw;
    raw.buttonsHeld[0] = false;
    raw.touchEvents.push_back({0, raw.pointer, input::TouchPhase::Ended});
}

void TestGame::touch(int id, input::TouchPhase phase, Vec2 screen) {
    rt_->input().raw.touchEvents.push_back({id, screen, phase});
}

void TestGame::holdKey(input::Key key, bool down) {
    rt_->input().raw.keysHeld[static_cast<size_t>(key)] = down;
}

// The frame between the two events lets the game see the press before the release.
void TestGame::tapAt(Vec2 screen, double dt) {
    pointerDown(screen);
    frames(1, dt);
    pointerUp();
    frames(1, dt);
}

int TestGame::countLog(std::string_view text) const {
    int n = 0;
    for (const auto& l : log_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

// An ordinary matching line counts as 1. A summary line starting "[error] the same error 12" and
// ending " s: boom" adds 12 for the text "boom". Summaries without " s: " are skipped.
int errorTimesIn(const std::vector<std::string>& log, std::string_view text) {
    const std::string_view summary = "[error] the same error ";
    int n = 0;
    for (const auto& l : log) {
        if (l.compare(0, summary.size(), summary) == 0) {
            size_t from = l.find(" s: ");
            if (from == std::string::npos) continue;
            // Puts the prefix back, so a text that includes "[error] " matches a summary as it
            // matches the first line.
            std::string message = "[error] " + l.substr(from + 4);
            if (message.find(text) != std::string::npos) n += std::stoi(l.substr(summary.size()));
        } else if (l.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

int TestGame::errorTimes(std::string_view text) {
    // Has to run before the scan, since the repeats counted so far reach the log only through it.
    rt_->summariseRepeatedErrors(true);
    return errorTimesIn(log_, text);
}

std::vector<std::string> TestGame::logLines(std::string_view text) const {
    std::vector<std::string> out;
    for (const auto& l : log_)
        if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
}

// A negative start means 0, so the result of an earlier search plus 1 can be passed on even when
// that search gave -1.
int TestGame::logIndex(std::string_view text, int from) const {
    for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < log_.size(); ++i)
        if (log_[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

std::string TestGame::logText() const {
    std::string s;
    for (const auto& l : log_) s += l + "\n";
    return s;
}

}  // namespace swim::test_support
