// What one scene may hold, and files that are not what they claim: each is refused with one
// message naming the file and the place, quickly and in bounded memory, and the current scene
// plays on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Manifest.hpp"
#include "engine/core/SceneLoader.hpp"
#include "engine/core/SceneLoaderJson.hpp"
#include "platform/SceneObject.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::FileText;
using swim::test_support::TestGame;

// Loads scenes, prefabs and manifests at, within and past the loader's limits. Helper functions
// build the large or deep JSON texts and sets of prefab files, and tables pair each one with the
// message it must give. A refusal is tested by first loading a small good scene, then loading the
// bad one, and checking the log and that the good scene is still there. Other tests load scenes
// that just fit, so that a limit which became too strict would show as well. Files that are not
// regular files are put on disk in place of scenes and manifests, and the last test gives the
// loader JSON that was never text.
constexpr const char* kGood = R"({"objects": [{"name": "Good"}]})";

// A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// `depth` objects each holding the next under "children".
std::string nestedChildren(int depth) {
    // Each step opens an object and a "children" array, so it costs two levels of JSON: 40 steps
    // already pass the limit of 64.
    return R"({"objects": [)" + repeat(R"({"name": "n", "children": [)", depth) + R"({"name": "leaf"})" +
           repeat("]}", depth) + "]}";
}

// The value goes in as raw JSON, so a caller that wants a string must bring its own quotes.
std::string scalarField(const std::string& value) {
    return R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": )" + value + "}]}]}";
}

// A chain of `levels` prefab files, each holding `copies` instances of the next.
std::map<std::string, FileText> prefabChain(int levels, int copies) {
    std::map<std::string, FileText> files;
    for (int i = 0; i < levels; ++i) {
        std::string children;
        for (int c = 0; i + 1 < levels && c < copies; ++c)
            children += std::string(c ? ", " : "") + R"({"prefab": "p)" + std::to_string(i + 1) + R"(.json"})";
        files.emplace("prefabs/p" + std::to_string(i) + ".json",
                      FileText(R"({"root": {"name": "P", "children": [)" + children + "]}}"));
    }
    return files;
}

// Objects nested `depth` deep in all (the scene's instance the first), 8 to a prefab file, each
// file's innermost object holding the next file: deeper than one file's JSON may go.
std::map<std::string, FileText> objectsDeepThroughPrefabs(int depth) {
    std::map<std::string, FileText> files;
    // The test on `depth` comes after the previous file has taken its share, so `here` is at least
    // 1 and the loop ends.
    for (int file = 0; depth > 0; ++file) {
        const int here = std::min(depth, 8);
        depth -= here;
        std::string inner = depth > 0 ? R"({"prefab": "d)" + std::to_string(file + 1) + R"(.json"})" : "";
        std::string body = R"({"name": "o")" + std::string(inner.empty() ? "" : R"(, "children": [)" + inner + "]") + "}";
        for (int i = 1; i < here; ++i) body = R"({"name": "o", "children": [)" + body + "]}";
        files.emplace("prefabs/d" + std::to_string(file) + ".json", FileText(R"({"root": )" + body + "}"));
    }
    return files;
}

// One scene that must be refused. `mustSay` is a part of the expected message, and `files` may be
// left out when the scene needs no prefabs.
struct Refused {
    const char* name;
    std::string scene;
    std::string mustSay;
    std::map<std::string, FileText> files = {};
};

TEST(CoreSceneLimits, ScenesPastTheLimitsAreRefusedWithOneMessageAndTheCurrentSceneStays) {
    // Each row should reach its own limit before another one. The prefab that nests itself adds 4
    // objects a time, so it passes 48 in its 13th copy, still under the 16 allowed for prefabs. In
    // the duplicate key rows one of the two values also has the wrong type, yet the message must
    // be about the duplicate.
    const Refused rows[] = {
        {"children nested 6000 deep", nestedChildren(6000), "nested deeper than 64 levels at objects[0]"},
        {"children nested 40 deep (80 levels of JSON)", nestedChildren(40), "nested deeper than 64 levels"},
        {"a deeply nested array for a number field", scalarField(repeat("[", 5000) + repeat("]", 5000)),
         "nested deeper than 64 levels at objects[0].components[0].fieldOfView"},
        {"deeply nested clip tracks",
         R"({"objects": [{"name": "A", "components": [{"type": "Animation", "clips": [{"name": "c", "tracks": )" +
             repeat("[", 3000) + repeat("]", 3000) + "}]}]}]}",
         "nested deeper than 64 levels"},
        {"objects nested too deep through prefabs", R"({"objects": [{"prefab": "prefabs/deep.json"}]})",
         "objects nested more than 48 deep",
         {{"prefabs/deep.json",
           R"({"root": {"name": "a", "children": [{"name": "b", "children": [{"name": "c", "children": [
               {"name": "d", "children": [{"prefab": "deep.json"}]}]}]}]}})"}}},
        {"a prefab that holds itself three times", R"({"objects": [{"prefab": "prefabs/p0.json"}]})",
         "the scene builds more than 20000 objects",
         {{"prefabs/p0.json",
           R"({"root": {"name": "P", "children": [{"prefab": "p0.json"}, {"prefab": "p0.json"}, {"prefab": "p0.json"}]}})"}}},
        {"8 prefabs of 10 copies each", R"({"objects": [{"prefab": "prefabs/p0.json"}]})",
         "the scene builds more than 20000 objects", prefabChain(8, 10)},
        {"objects one deeper than the limit", R"({"objects": [{"prefab": "prefabs/d0.json"}]})",
         "objects nested more than 48 deep", objectsDeepThroughPrefabs(49)},
        {"prefabs one deeper than the limit", R"({"objects": [{"prefab": "prefabs/p0.json"}]})",
         "prefabs nested more than 16 deep", prefabChain(17, 1)},
        {"a duplicate key in an object", R"({"objects": [{"name": "A", "name": 5}]})",
         "duplicate key \"name\" at objects[0]"},
        {"a duplicate key in a component", R"({"objects": [{"name": "A"}, {"name": "B", "components": [
             {"type": "Camera", "fieldOfView": "wide", "fieldOfView": 60}]}]})",
         "duplicate key \"fieldOfView\" at objects[1].components[0]"},
        {"a duplicate key in a prefab", R"({"objects": [{"prefab": "prefabs/dup.json"}]})",
         "prefabs/dup.json: duplicate key \"active\" at root",
         {{"prefabs/dup.json", R"({"root": {"name": "D", "active": 3, "active": true}})"}}},
        {"a prefab that is an endless device", R"({"objects": [{"prefab": "/dev/zero"}]})",
         "cannot read prefab file /dev/zero: not a regular file"},
        {"a prefab that is a folder", R"({"objects": [{"prefab": "prefabs"}]})", "it is a folder",
         {{"prefabs/x.json", "{}"}}},
        {"a huge value in an error is cut short", scalarField("\"" + std::string(100000, 'w') + "\""),
         "expected a number, got \"wwwwwwwwww"},
    };
    for (const Refused& row : rows) {
        SCOPED_TRACE(row.name);
        TestGame::Options options;
        options.files = row.files;
        TestGame game({{0, kGood}, {1, row.scene}}, options);
        ASSERT_TRUE(game.load(0)) << game.logText();
        // Leaves only the refused load in the log, so the counts below cannot pick up lines from
        // the good one.
        game.clearLog();
        EXPECT_FALSE(game.load(1));
        // The reason must appear once, even where the same fault could be met in many copies. The
        // printed log is cut because it may be long.
        EXPECT_EQ(game.countLog(row.mustSay), 1) << game.logText().substr(0, 2000);
        EXPECT_EQ(game.countLog("[error] scene 1 (" + game.sceneFile(1) + ") refused; staying in scene 0"), 1);
        // No error line is longer than a few hundred characters, whatever the file held.
        for (const auto& line : game.logLines("")) EXPECT_LT(line.size(), 600u) << line.substr(0, 200);
        EXPECT_NE(game.find("Good"), nullptr);
        // The scene that stayed must also still run, not only be found.
        game.frames(1);
    }
}

TEST(CoreSceneLimits, ScenesJustWithinTheLimitsLoad) {
    // 20 objects deep (40 levels of JSON) and a prefab fan-out of 3^8 = 6561 objects.
    TestGame::Options options;
    // Three instances in each file from p0 to p7, with p8 as the leaf. That is 9 prefabs deep and
    // 9841 objects, inside the limits of 16 and 20000.
    options.files = {{"prefabs/p0.json",
                      R"({"root": {"name": "P", "children": [{"prefab": "p1.json"}, {"prefab": "p1.json"}, {"prefab": "p1.json"}]}})"}};
    for (int i = 1; i < 8; ++i) {
        std::string next = "p" + std::to_string(i + 1) + ".json";
        options.files.emplace("prefabs/p" + std::to_string(i) + ".json",
                              FileText(R"({"root": {"name": "P", "children": [{"prefab": ")" + next + R"("}, {"prefab": ")" +
                                       next + R"("}, {"prefab": ")" + next + R"("}]}})"));
    }
    options.files.emplace("prefabs/p8.json", FileText(R"({"root": {"name": "Leaf"}})"));
    TestGame game({{0, nestedChildren(20)}, {1, R"({"objects": [{"prefab": "prefabs/p0.json"}]})"}}, options);
    ASSERT_TRUE(game.load(0)) << game.logText();
    ASSERT_TRUE(game.load(1)) << game.logText().substr(0, 2000);
    long objects = 0;
    game.rt().scene()->forEachObject([&](swim::SceneObject&) { ++objects; });
    EXPECT_EQ(objects, 9841);  // 1 + 3 + ... + 3^8
}

// Exactly at each limit: objects 48 deep, prefabs 16 deep.
TEST(CoreSceneLimits, ScenesExactlyAtTheDepthLimitsLoad) {
    struct Row {
        const char* what;
        std::map<std::string, FileText> files;
        std::string first;
        int deepest;
    };
    // 48 objects fill six files of 8, so the prefab depth stays at 6. In the other row each file
    // adds one object, so 16 prefabs give objects 16 deep.
    const Row rows[] = {{"objects 48 deep", objectsDeepThroughPrefabs(48), "prefabs/d0.json", 48},
                        {"prefabs 16 deep", prefabChain(16, 1), "prefabs/p0.json", 16}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TestGame::Options options;
        options.files = r.files;
        TestGame game({{0, R"({"objects": [{"prefab": ")" + r.first + R"("}]})"}}, options);
        // Notes the failure and goes on, so that the other limit is still tested.
        if (!game.load(0)) {
            ADD_FAILURE() << game.logText().substr(0, 2000);
            continue;
        }
        int deepest = 0;
        game.rt().scene()->forEachObject([&](swim::SceneObject& o) {
            int d = 0;
            // Counts the object itself and each parent above it, so an object at the top of the
            // scene has depth 1.
            for (const swim::SceneObject* p = &o; p; p = p->parent()) ++d;
            deepest = std::max(deepest, d);
        });
        EXPECT_EQ(deepest, r.deepest);
    }
}

TEST(CoreSceneLimits, SceneFilesThatAreNotRegularFilesAreRefusedAtOnce) {
    // All four scenes start out as good files; three are replaced on disk afterwards, which works
    // because a scene file is read when it is loaded.
    TestGame game({{0, kGood}, {1, kGood}, {2, kGood}, {3, kGood}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    // A pipe nobody writes to would block a plain open; a folder, a device and a file over the
    // size limit are refused as well.
    std::filesystem::remove(game.sceneFile(1));
    // mkfifo fails if the path exists, so the scene file is removed first. The same goes for the
    // folder below.
    ASSERT_EQ(::mkfifo(game.sceneFile(1).c_str(), 0644), 0);
    std::filesystem::remove(game.sceneFile(2));
    std::filesystem::create_directory(game.sceneFile(2));
    // One byte over the limit, the smallest size that must be refused. Growing the file this way
    // adds zero bytes without the test having to write them.
    std::filesystem::resize_file(game.sceneFile(3), swim::engine::kMaxSceneFileBytes + 1);
    const std::pair<int, std::string> rows[] = {
        {1, "not a regular file"}, {2, "it is a folder"}, {3, "larger than 16777216 bytes"}};
    for (const auto& [index, why] : rows) {
        SCOPED_TRACE(index);
        game.clearLog();
        EXPECT_FALSE(game.load(index));
        EXPECT_EQ(game.countLog("cannot read scene file " + game.sceneFile(index) + ": " + why), 1) << game.logText();
        EXPECT_EQ(game.rt().sceneIndex(), 0);
    }
}

TEST(CoreSceneLimits, ManifestsThatAreNotRegularFilesOrRepeatKeysAreRefused) {
    // The process id keeps test runs that share a temp folder apart.
    const std::string folder = ::testing::TempDir() + "swim_manifest_limits_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string fifo = folder + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string dup = folder + "/dup.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // manifest is loaded.
    std::ofstream(dup) << R"({"scenes": [], "settings": {"appName": "A", "appName": "B"}})";
    const std::pair<std::string, std::string> rows[] = {
        {"/dev/zero", "cannot read the build manifest /dev/zero: not a regular file"},
        {fifo, "cannot read the build manifest " + fifo + ": not a regular file"},
        {folder, "cannot read the build manifest " + folder + ": it is a folder"},
        {dup, "cannot read the build manifest " + dup + ": duplicate key \"appName\" at settings.appName"},
    };
    for (const auto& [path, message] : rows) {
        std::string error;
        EXPECT_FALSE(swim::engine::Manifest::load(path, error).has_value()) << path;
        // Compares the whole message, so the path and the reason must both be exact and nothing
        // may be added.
        EXPECT_EQ(error, message);
    }
    std::filesystem::remove_all(folder);
}

TEST(CoreSceneLimits, JsonInMemoryIsHeldToTheSameDepth) {
    nlohmann::json deep = nlohmann::json::array();
    // Starts from an empty array, which is one level, and wraps it 100 times to make 101.
    // json::array is spelled out because braces around a single json value may be taken as a copy
    // instead of a new array.
    for (int i = 0; i < 100; ++i) deep = nlohmann::json::array({deep});
    EXPECT_EQ(swim::engine::jsonDepth(deep), 101);
    std::vector<std::string> errors;
    // No text is parsed here, so the depth has to be checked on the finished value. The name
    // passed in serves as the start of the message, and a refusal gives a null scene.
    EXPECT_EQ(swim::engine::loadSceneJson({{"objects", deep}}, "mem.json", 0, errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "mem.json: nested deeper than 64 levels");
}

}  // namespace
