/*
 * Drives the engine for the fuzz targets in two ways: a load-only pass over a scene file against
 * one long-lived runtime, and a full play in a runtime built and destroyed within the call. A play
 * parses its script, starts the game, and then hands over input before each frame. Messages are
 * checked for line breaks along the way, so a bad one aborts at the point where it appears.
 */
#include "FuzzRuntime.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzFiles.hpp"
#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "engine/core/SceneLoader.hpp"
#include "platform/SceneObject.hpp"

namespace swim::fuzz {

// Built on the first call and kept for later ones, with an empty manifest, a default configuration
// and a log sink that drops its lines.
engine::Runtime& quietRuntime() {
    static std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(
        engine::Manifest{}, engine::Runtime::Config{}, [](const std::string&) {});
    return *rt;
}

void loadAndWalk(const std::string& sceneFile) {
    engine::Runtime& rt = quietRuntime();
    std::vector<std::string> errors;
    std::unique_ptr<engine::Scene> scene;
    // The order of declaration sets the order of clean-up: the copies go first, then this guard,
    // then the scene.
    engine::Runtime::BuildGuard guard(rt);
    scene = engine::loadSceneFile(sceneFile, 0, errors);
    if (!scene) return;
    std::vector<std::unique_ptr<SceneObject>> copies;
    for (const auto& root : scene->roots()) copies.push_back(engine::copyObject(*root));
    scene->forEachObject([](SceneObject& o) {
        for (auto& c : o.components())
            for (const auto& f : c->classInfo().fields) (void)engine::fieldToJson(*c, f);
    });
}

// The last command is due at frame 80, so a play of 120 frames spends its final 40 with up and
// left still held and the axis at -1.
const char* const kDrivingInput = R"(frame 1 key-down up
frame 1 axis horizontal 0.6
frame 3 tap 400 240
frame 8 tap 740 400
frame 12 down 100 380
frame 14 move 160 330
frame 18 up
frame 20 key-down right
frame 30 tilt 0.4 0 -1
frame 40 key-up right
frame 40 key-down left
frame 45 tap 60 420
frame 50 key g
frame 55 key space
frame 60 key-up up
frame 60 key-down down
frame 70 key c
frame 75 axis horizontal -1
frame 80 key-up down
frame 80 key-down up
)";

void playFrames(const std::string& manifest, int scene, std::string_view script, long frames) {
    auto parsed = app::parseInputScript(script, "fuzz.input");
    requireOneLine(parsed.error, "input script error");
    if (!parsed.error.empty()) return;
    app::RunnerOptions options;
    options.manifest = manifest;
    options.scene = scene;
    // Writing the file creates its folder and yields the path; removing it again makes each play
    // begin without stored settings.
    options.store = writeScratch("play/settings.txt", "");
    std::filesystem::remove(options.store);
    options.ads = app::AdsMode::None;
    std::string error;
    // SWIM_FUZZ_LOG=1 shows what a play did (when a finding needs reading).
    static const bool show = std::getenv("SWIM_FUZZ_LOG") != nullptr;
    auto sink = [](const std::string& line) {
        requireOneLine(line, "log line");
        if (show) std::fprintf(stderr, "%s\n", line.c_str());
    };
    std::unique_ptr<engine::Runtime> rt = app::startGame(options, sink, error);
    requireOneLine(error, "start-up error");
    if (show && !error.empty()) std::fprintf(stderr, "start: %s\n", error.c_str());
    if (!rt) return;
    app::InputPlayer player(std::move(parsed.commands), *rt, "fuzz.input");
    constexpr double kDt = 1.0 / 60.0;
    for (long i = 0; i < frames && !rt->quitRequested(); ++i) {
        if (!player.beforeFrame(kDt)) {
            requireOneLine(player.error(), "input command error");
            break;
        }
        // A quit command is no failure, so beforeFrame returns true for it and it needs this check
        // of its own.
        if (player.quitRequested()) break;
        rt->frame(kDt);
    }
    if (show) std::fprintf(stderr, "played %ld frames, scene %d\n", rt->frameCount(), rt->scene() ? rt->scene()->buildIndex() : -1);
}

}  // namespace swim::fuzz
