// The scene file's "look" block: read into the scene, defaults for what it leaves out, and a
// message naming the place of each mistake.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.hpp"

namespace {

using nlohmann::json;
using swim::engine::loadSceneJson;

// Parses small scene documents in memory and checks what the loader makes of their "look" block.
// One test reads a partly filled block and a scene with no block, and compares what was left out
// with the defaults. The other feeds one mistake per document and expects no scene, only a message
// that names the place.
TEST(CoreSceneLook, IsReadWithDefaultsForWhatTheSceneLeavesOut) {
    std::vector<std::string> errors;
    auto scene = loadSceneJson(json::parse(R"({"objects": [], "look": {
        "sun": {"direction": [0, 2, 0], "strength": 1.5}, "sky": {"top": [0.1, 0.2, 0.8]},
        "fog": {"start": 10, "end": 50}, "shadows": false}})"),
                               "look.json", 0, errors);
    ASSERT_NE(scene, nullptr) << (errors.empty() ? "" : errors[0]);
    const swim::engine::SceneLook& look = scene->look;
    // The direction [0, 2, 0] has length 2, so dividing by it leaves y = 1.
    EXPECT_FLOAT_EQ(look.toSun.y, 1.0f) << "made unit length";
    EXPECT_FLOAT_EQ(look.sunStrength, 1.5f);
    ASSERT_TRUE(look.skyTop.has_value());
    EXPECT_FLOAT_EQ(look.skyTop->b, 0.8f);
    EXPECT_FALSE(look.skyHorizon.has_value());
    EXPECT_FLOAT_EQ(look.fogStart, 10);
    EXPECT_FLOAT_EQ(look.fogEnd, 50);
    EXPECT_FALSE(look.shadows);
    // Compared with a default-constructed SceneLook rather than literal numbers, so the test still
    // holds when a default colour is changed.
    swim::engine::SceneLook defaults;
    EXPECT_FLOAT_EQ(look.sunColor.r, defaults.sunColor.r);
    EXPECT_FLOAT_EQ(look.skyLight.g, defaults.skyLight.g);

    auto plain = loadSceneJson(json::parse(R"({"objects": []})"), "plain.json", 0, errors);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->look.skyTop.has_value());
    EXPECT_TRUE(plain->look.shadows);
}

TEST(CoreSceneLook, AMistakeRefusesTheSceneNamingItsPlace) {
    struct Case {
        const char* look;
        // Only a part of the expected message: it is searched for inside the first error, so some
        // rows leave out the file name.
        const char* message;
    };
    const Case cases[] = {
        {R"({"sun": {"direction": [0, -1, 0]}})", "look.json: \"look\".sun: \"direction\" must point up"},
        {R"({"sun": {"colour": [1, 1, 1]}})", "look.json: \"look\".sun: unknown key \"colour\""},
        {R"({"ambient": {"sky": [1, 2, 1]}})", "\"look\".ambient: \"sky\" must be 3 numbers from 0 to 1"},
        {R"({"fog": {"start": 50, "end": 20}})", "\"look\".fog: \"end\" must lie beyond \"start\""},
        {R"({"sky": []})", "\"look\".sky: must be an object"},
        {R"({"shadows": 1})", "\"shadows\" must be true or false"},
        {R"({"weather": "rain"})", "unknown key \"weather\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        // A fresh list for each row, so errors[0] can only come from this row's mistake.
        std::vector<std::string> errors;
        json doc = {{"objects", json::array()}, {"look", json::parse(c.look)}};
        EXPECT_EQ(loadSceneJson(doc, "look.json", 0, errors), nullptr);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

}  // namespace
