// What lives beyond one scene: class-wide statics and stored settings, and the state dump that
// shows them with every object's fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/StateDump.hpp"
#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Store.hpp"
#include "support/TestGame.hpp"

namespace {

using nlohmann::json;
using swim::test_support::TestGame;

// Checks which values last longer than a scene, and how the state dump shows them. One test
// component registers statics with start values and a field of each kind, and its start hook
// raises both a static and a stored setting, so the tests can tell how often it started. Statics
// keep their values over a scene load and go back to their start values on a new program run,
// while stored settings last over a restart only when they are kept in a file. The dump tests load
// a scene, run some frames and compare the JSON with what the scene set up. Two more components
// hold drawing-only data, which the dump must leave out.
class CoreTestStatics : public swim::Component {
public:
    static int counter;
    static bool flag;
    static float speed;
    static std::string name;

    // Fields of every kind, for the state dump.
    int count = 3;
    // The float values used here, such as 0.5, 0.25 and 1.5, have exact binary forms, so the dump
    // can be compared with == after widening to double. A value like 0.1f would not equal 0.1.
    float ratio = 0.5f;
    bool on = true;
    std::string text = "hello";
    swim::Vec2 v2{1, 2};
    swim::Vec3 v3{1, 2, 3};
    swim::Color tint{0.25f, 0.5f, 0.75f, 1};
    swim::ObjectRef target;
    // No scene sets this, so it shows how the dump writes an empty reference.
    swim::ObjectRef nothing;
    swim::Ref<swim::Camera> cam;
    std::vector<int> ints{1, 2};
    std::vector<std::string> words{"a", "b"};
    std::vector<swim::ObjectRef> objects;

    static void describe(swim::ClassBuilder<CoreTestStatics>& c) {
        // The last argument is the value a reset puts back, whatever the static held before.
        c.staticField("counter", &counter, 7);
        c.staticField("flag", &flag, false);
        c.staticField("speed", &speed, 1.5f);
        c.staticField("name", &name, "start");
        c.field("count", &CoreTestStatics::count);
        c.field("ratio", &CoreTestStatics::ratio);
        c.field("on", &CoreTestStatics::on);
        c.field("text", &CoreTestStatics::text);
        c.field("v2", &CoreTestStatics::v2);
        c.field("v3", &CoreTestStatics::v3);
        c.field("tint", &CoreTestStatics::tint);
        c.field("target", &CoreTestStatics::target);
        c.field("nothing", &CoreTestStatics::nothing);
        c.field("cam", &CoreTestStatics::cam);
        c.field("ints", &CoreTestStatics::ints);
        c.field("words", &CoreTestStatics::words);
        c.field("objects", &CoreTestStatics::objects);
    }
    // Each start adds one to the static and one to the stored setting: from 7 and nothing stored,
    // the first start leaves 8 and 1.
    void start() override {
        ++counter;
        swim::store::setInt("starts", swim::store::getInt("starts", 0) + 1);
    }
};
// These initial values all differ from the registered start values, so a test that finds 7 or
// "start" knows that a reset has run.
int CoreTestStatics::counter = 0;
bool CoreTestStatics::flag = true;
float CoreTestStatics::speed = 0;
std::string CoreTestStatics::name = "before any run";
SWIM_COMPONENT(CoreTestStatics);

// Drawing-only data: a look field beside a plain one, and a class that only draws.
class CoreTestLook : public swim::Component {
public:
    int laps = 0;
    std::string surface = "plain";
    static void describe(swim::ClassBuilder<CoreTestLook>& c) {
        c.field("laps", &CoreTestLook::laps);
        // A look field is read from the scene like any other, but is not written to the state
        // dump.
        c.lookField("surface", &CoreTestLook::surface);
    }
};
SWIM_COMPONENT(CoreTestLook);
class CoreTestFigure : public swim::Component {
public:
    float swing = 0;
    static void describe(swim::ClassBuilder<CoreTestFigure>& c) {
        // Keeps the whole component out of the dump, so its field is registered in the ordinary
        // way.
        c.lookOnly();
        c.field("swing", &CoreTestFigure::swing);
    }
};
SWIM_COMPONENT(CoreTestFigure);

// The references cover a nested path, a component named by its object's path, a null in a list and
// an object that refers to itself. Hidden is inactive and must still show up in the dump.
constexpr const char* kHolderScene = R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Other", "children": [{"name": "Deep"}]},
    {"name": "Holder", "components": [{"type": "CoreTestStatics", "target": "Other/Deep", "cam": "Cam",
                                       "objects": ["Other", null, "Holder"]}]},
    {"name": "Hidden", "active": false, "tag": "Secret"}
]})";
constexpr const char* kEmptyScene = R"({"objects": [{"name": "Nobody"}]})";

TEST(CoreStatics, ResetAllStaticsPutsEveryRegisteredStaticBackToItsStartValue) {
    TestGame game({{0, kEmptyScene}});
    // The game began a fresh program run.
    EXPECT_EQ(CoreTestStatics::counter, 7);
    EXPECT_FALSE(CoreTestStatics::flag);
    EXPECT_EQ(CoreTestStatics::speed, 1.5f);
    EXPECT_EQ(CoreTestStatics::name, "start");

    // Moves all four statics off their start values first; without this the checks below would
    // pass even if the reset did nothing.
    CoreTestStatics::counter = 99;
    CoreTestStatics::flag = true;
    CoreTestStatics::speed = -3;
    CoreTestStatics::name = "changed";
    swim::engine::resetAllStatics();
    EXPECT_EQ(CoreTestStatics::counter, 7);
    EXPECT_FALSE(CoreTestStatics::flag);
    EXPECT_EQ(CoreTestStatics::speed, 1.5f);
    EXPECT_EQ(CoreTestStatics::name, "start");
}

// A loaded scene's start hooks wait for the next frame, so the counter is still 8 right after the
// second load and becomes 9 only once a frame has run.
TEST(CoreStatics, StaticsSurviveASceneLoadButNotANewProgramRun) {
    TestGame game({{0, kHolderScene}, {1, kHolderScene}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);
    EXPECT_EQ(CoreTestStatics::counter, 8);
    CoreTestStatics::name = "kept";

    ASSERT_TRUE(game.load(1)) << game.logText();
    EXPECT_EQ(CoreTestStatics::counter, 8);
    EXPECT_EQ(CoreTestStatics::name, "kept");
    game.frames(1);
    EXPECT_EQ(CoreTestStatics::counter, 9) << "the new scene's component started";

    // No scene is loaded after the restart, so no start hook has raised the counter above 7.
    game.restart();
    EXPECT_EQ(CoreTestStatics::counter, 7);
    EXPECT_EQ(CoreTestStatics::name, "start");
}

// Runs the same steps for both kinds of store. After the restart, `survives` decides whether a
// read gives the stored value or the fallback passed to getInt.
TEST(CoreStoredSettings, ValuesGoThroughTheRuntimeAndSurviveARestartWhenStoredInAFile) {
    struct Row {
        const char* storeFile;
        bool survives;
    };
    for (const Row& r : {Row{"", false}, Row{"settings.txt", true}}) {
        SCOPED_TRACE(std::string("store file \"") + r.storeFile + "\"");
        TestGame::Options options;
        options.storeFile = r.storeFile;
        TestGame game({{0, kHolderScene}}, options);
        ASSERT_TRUE(game.load(0)) << game.logText();
        // Nothing is stored yet, so the fallback comes back.
        EXPECT_EQ(swim::store::getInt("LevelOpen", -1), -1);
        swim::store::setInt("LevelOpen", 3);
        swim::store::setInt("Negative", -12);
        EXPECT_EQ(swim::store::getInt("LevelOpen", -1), 3);
        EXPECT_EQ(swim::store::getInt("Negative", 0), -12);
        game.frames(2);
        EXPECT_EQ(swim::store::getInt("starts", 0), 1) << "set from a start hook";

        game.restart();
        ASSERT_TRUE(game.load(0)) << game.logText();
        EXPECT_EQ(swim::store::getInt("LevelOpen", -1), r.survives ? 3 : -1);
        EXPECT_EQ(swim::store::getInt("Negative", 0), r.survives ? -12 : 0);
        // No frame has run since the restart, so the 1 is the count kept from before. Running a
        // frame first would let the start hook add to it.
        EXPECT_EQ(swim::store::getInt("starts", 0), r.survives ? 1 : 0);
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

// Finds an object by its full path, or gives null. The pointer leads into the dump itself, so it
// is good only while that dump is neither changed nor destroyed. The dump must have "objects",
// because operator[] on a const json does not handle an absent key.
const json* dumpedObject(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

TEST(CoreStateDump, HoldsStoreStaticsAndObjectsWithTheirFields) {
    TestGame game({{0, kHolderScene}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(3);
    swim::store::setInt("LevelOpen", 4);

    json dump = swim::engine::stateDump(game.rt());
    EXPECT_EQ(dump["scene"], 0);
    EXPECT_EQ(dump["frame"], 3);
    EXPECT_EQ(dump["store"]["LevelOpen"], 4);
    EXPECT_EQ(dump["store"]["starts"], 1);
    // The start value 7 plus one start; three frames do not start the component three times.
    EXPECT_EQ(dump["statics"]["CoreTestStatics.counter"], 8);
    EXPECT_EQ(dump["statics"]["CoreTestStatics.flag"], false);
    EXPECT_EQ(dump["statics"]["CoreTestStatics.speed"], 1.5);
    EXPECT_EQ(dump["statics"]["CoreTestStatics.name"], "start");

    std::vector<std::string> paths;
    for (const auto& o : dump["objects"]) paths.push_back(o["path"]);
    // Objects come in scene order with a parent before its children, and inactive ones are
    // included.
    EXPECT_EQ(paths, (std::vector<std::string>{"Cam", "Other", "Other/Deep", "Holder", "Hidden"}));

    const json* hidden = dumpedObject(dump, "Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ((*hidden)["active"], false);
    EXPECT_EQ((*hidden)["tag"], "Secret");

    const json* holder = dumpedObject(dump, "Holder");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ((*holder)["components"].size(), 1u) << holder->dump(1);
    const json& c = (*holder)["components"][0];
    EXPECT_EQ(c["type"], "CoreTestStatics");
    EXPECT_EQ(c["enabled"], true);
    const json& f = c["fields"];
    EXPECT_EQ(f["count"], 3);
    EXPECT_EQ(f["ratio"], 0.5);
    EXPECT_EQ(f["on"], true);
    EXPECT_EQ(f["text"], "hello");
    EXPECT_EQ(f["v2"], json::parse("[1, 2]"));
    EXPECT_EQ(f["v3"], json::parse("[1, 2, 3]"));
    EXPECT_EQ(f["tint"], json::parse("[0.25, 0.5, 0.75, 1]"));
    EXPECT_EQ(f["target"], "Other/Deep") << "references as paths";
    EXPECT_TRUE(f["nothing"].is_null()) << "empty references as null";
    EXPECT_EQ(f["cam"], "Cam") << "component references as the path of their object";
    EXPECT_EQ(f["ints"], json::parse("[1, 2]"));
    EXPECT_EQ(f["words"], json::parse(R"(["a", "b"])"));
    EXPECT_EQ(f["objects"], json::parse(R"(["Other", null, "Holder"])"));

    // A reference to an object that has gone shows as null too.
    swim::scenes::destroy(*game.find("Other"));
    game.frames(1);
    // Assigning a new dump ends the use of every pointer and reference into the old one, so the
    // holder is looked up again.
    dump = swim::engine::stateDump(game.rt());
    holder = dumpedObject(dump, "Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE((*holder)["components"][0]["fields"]["target"].is_null()) << holder->dump(1);
    // The dead element stays in its place as null, so the list keeps its length and the positions
    // of the others.
    EXPECT_EQ((*holder)["components"][0]["fields"]["objects"], json::parse(R"([null, null, "Holder"])"));
    EXPECT_EQ(dumpedObject(dump, "Other"), nullptr);
}

// The scene sets every field first and the test confirms that the components received the values,
// so their absence from the dump is not a failure to load them.
TEST(CoreStateDump, LeavesOutWhatOnlyChangesTheLook) {
    TestGame game({{0, R"({"objects": [{"name": "Pool", "components": [
        {"type": "CoreTestLook", "laps": 2, "surface": "tiles"}, {"type": "CoreTestFigure", "swing": 0.5}]}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto* look = game.find("Pool")->get<CoreTestLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->surface, "tiles") << "a look field is read from the scene file";
    EXPECT_FLOAT_EQ(game.find("Pool")->get<CoreTestFigure>()->swing, 0.5f);

    json dump = swim::engine::stateDump(game.rt());
    const json* pool = dumpedObject(dump, "Pool");
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ((*pool)["components"].size(), 1u) << "the drawing-only class is left out: " << pool->dump(1);
    EXPECT_EQ((*pool)["components"][0]["fields"], json::parse(R"({"laps": 2})"));
}

}  // namespace
