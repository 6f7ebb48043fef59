// The tables keyed by scene index against the shipped build: every scene of assets/build.json is
// loaded by the real program (headless, a few frames) and the game scripts it carries say which
// rows it needs. A level timer needs a time limit, an intro a level scene (or START is ignored)
// and a reward, a swimming race its winning place and briefing, a pizza level its briefing, a
// supermarket errand its goods and what follows the checkout, and every timed level a script that
// can end it with success.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "engine/core/Manifest.hpp"
#include "level/LevelTables.hpp"
#include "missions/SupermarketErrand.hpp"
#include "support/GameRun.hpp"

namespace {

using namespace swim::test_support;
namespace lt = level_tables;

// The scripts that open the success dialog (or, in the shop, go on to the next level).
const std::set<std::string> kEndings = {"SwimmingRace",      "LevelDestination",       "HelicopterLanding",
                                        "HelicopterWalk",    "DeliveryCharacter",      "DeliveryWalkerContacts",
                                        "SupermarketErrand", "VehicleShop"};

// The game script types on the scene's objects in a dump, enabled or not.
std::set<std::string> scriptTypes(const json& dump) {
    std::set<std::string> types;
    for (const json& o : dump["objects"])
        for (const json& c : o["components"]) types.insert(c["type"].get<std::string>());
    return types;
}

bool carriesIntro(const std::set<std::string>& types) {
    for (const std::string& t : types)
        if (t.size() > 5 && t.compare(t.size() - 5, 5, "Intro") == 0) return true;
    return false;
}

class LevelTables : public Scenario {};

TEST_F(LevelTables, EveryShippedSceneHasTheRowsItsScriptsRead) {
    std::string error;
    auto manifest = swim::engine::Manifest::load(std::string(SWIM_SOURCE_DIR) + "/assets/build.json", error);
    ASSERT_TRUE(manifest) << error;
    for (int scene = lt::kFirstLevelScene; scene <= lt::kLastLevelScene; ++scene)
        EXPECT_NE(manifest->sceneFile(scene), nullptr) << "level scene " << scene << " is missing from the build";

    for (const auto& [scene, file] : manifest->scenes) {
        SCOPED_TRACE("scene " + std::to_string(scene) + " (" + file + ")");
        Outcome r = run({"--scene", std::to_string(scene), "--ads", "none", "--frames", "3"});
        ASSERT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
        std::set<std::string> types = scriptTypes(r.final());

        if (types.count("TimeController")) {
            EXPECT_TRUE(lt::hasTimeLimit(scene)) << "a level timer with no time limit";
            bool ends = false;
            for (const std::string& t : types) ends = ends || kEndings.count(t) > 0;
            EXPECT_TRUE(ends) << "no script of the scene can end it with success";
        }
        if (carriesIntro(types)) {
            EXPECT_TRUE(lt::isLevelScene(scene)) << "an intro outside the level scenes ignores START";
            EXPECT_STRNE(lt::rewardLabel(scene), "") << "a level without a reward label";
        }
        if (types.count("SwimmingRace")) {
            EXPECT_GE(lt::lastWinningFinish(scene), 0) << "a swimming race with no winning place";
            EXPECT_NE(lt::briefing(scene), "") << "a swimming race without a briefing";
        }
        if (types.count("SupermarketErrand")) {
            EXPECT_NE(SupermarketErrand::goodsFor(scene), SupermarketErrand::Goods::None) << "a shop with no goods";
            EXPECT_NE(SupermarketErrand::afterCheckout(scene), SupermarketErrand::AfterCheckout::Nothing)
                << "a shopping errand that ends at the counter";
        }
        if (types.count("PizzaOrderCounter")) {
            EXPECT_NE(lt::briefing(scene), "") << "a pizza level without a briefing";
        }
    }
}

TEST(LevelTablesRows, AScenePastTheTimeTableIsAClearError) {
    EXPECT_EQ(lt::timeLimit(3), 50);
    EXPECT_EQ(lt::timeLimit(22), 220);
    for (int scene : {23, 99, -1}) {
        try {
            lt::timeLimit(scene);
            ADD_FAILURE() << "scene " << scene << " gave a time limit";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "scene " + std::to_string(scene) + " has no time limit: the table covers scenes 0 to 22");
        }
        EXPECT_FALSE(lt::hasTimeLimit(scene));
    }
    EXPECT_FALSE(lt::hasTimeLimit(1));  // in the table, but no level timer's scene
}

TEST(LevelTablesRows, LevelScenesAreTheFifteenButtons) {
    EXPECT_EQ(lt::kLastLevelScene - lt::kFirstLevelScene + 1, 15);
    EXPECT_EQ(lt::levelButton(lt::kFirstLevelScene), 1);
    EXPECT_EQ(lt::levelButton(lt::kLastLevelScene), 15);
    EXPECT_FALSE(lt::isLevelScene(2));
    EXPECT_FALSE(lt::isLevelScene(18));
    EXPECT_STREQ(lt::rewardLabel(3), "100$");
    EXPECT_STREQ(lt::rewardLabel(17), "3400$");
    EXPECT_STREQ(lt::rewardLabel(18), "");
}

// A build that starts a level scene at an index past the tables: the level timer says which
// scene and which table, rather than a library's range message.
TEST_F(LevelTables, ALevelAtAnIndexPastTheTableLogsWhichTable) {
    fs::path manifest = write("build.json", R"({"scenes": [{"index": 30, "file": ")" + std::string(SWIM_SOURCE_DIR) +
                                                "/assets/scenes/level_01.json\"}]}");
    Outcome r = run({"--manifest", manifest.string(), "--scene", "30", "--ads", "none", "--frames", "3"});
    ASSERT_EQ(r.status, 0) << r.describe();
    bool named = false;
    for (const std::string& l : r.log)
        named = named || (l.rfind("[error] TimeController", 0) == 0 &&
                          l.find("scene 30 has no time limit: the table covers scenes 0 to 22") != std::string::npos);
    EXPECT_TRUE(named) << r.describe();
}

}  // namespace
