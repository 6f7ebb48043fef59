// Scene files: what a bad file is told, how prefabs and their overrides resolve, and copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::FileText;
using swim::test_support::TestGame;

// A field of every kind a scene file can set.
class CoreTestLoaderProbe : public swim::Component {
public:
    // The scalar defaults differ from the values that the test of every field kind writes into its
    // scene (count 0 against -2147483648, speed 0 against 2.5, flag false against true), so a
    // field the loader skipped shows up as a failed comparison.
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string text;
    swim::Vec2 v2{};
    swim::Vec3 v3{};
    swim::Color color{};
    swim::ObjectRef target;
    // Written in a scene file as the path of an object, just like target, but it resolves to the
    // Camera on that object. A path to an object without a Camera is an error, which one of the
    // bad scenes checks.
    swim::Ref<swim::Camera> cam;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> strings;
    std::vector<swim::ObjectRef> objects;
    // -1 means no request. Zero can't serve for that because scene 0 is a real scene.
    int loadIndex = -1;  // asks for that scene from update()

    // The strings given here are the keys used in the JSON below and quoted in the expected error
    // messages, so renaming one means changing those texts too. The key "enabled" is accepted for
    // a component without being listed here.
    static void describe(swim::ClassBuilder<CoreTestLoaderProbe>& c) {
        c.field("count", &CoreTestLoaderProbe::count);
        c.field("speed", &CoreTestLoaderProbe::speed);
        c.field("flag", &CoreTestLoaderProbe::flag);
        c.field("text", &CoreTestLoaderProbe::text);
        c.field("v2", &CoreTestLoaderProbe::v2);
        c.field("v3", &CoreTestLoaderProbe::v3);
        c.field("color", &CoreTestLoaderProbe::color);
        c.field("target", &CoreTestLoaderProbe::target);
        c.field("cam", &CoreTestLoaderProbe::cam);
        c.field("ints", &CoreTestLoaderProbe::ints);
        c.field("floats", &CoreTestLoaderProbe::floats);
        c.field("strings", &CoreTestLoaderProbe::strings);
        c.field("objects", &CoreTestLoaderProbe::objects);
        c.field("loadIndex", &CoreTestLoaderProbe::loadIndex);
        // Bindings reach this as path:CoreTestLoaderProbe.poke. It has to exist so that the bad
        // bindings that use it fail for their object or its missing component, and not for the
        // operation.
        c.operation("poke", &CoreTestLoaderProbe::poke);
    }
    // The tests read this line as proof that a probe came to life: it must be absent after a
    // refused load, appear once per prefab instance, and appear once for a copy. The path in it
    // also shows which name the object had at that moment.
    void created() override { swim::log("probe created on " + object().path()); }
    void update() override {
        if (loadIndex >= 0) {
            swim::scenes::load(loadIndex);
            // Clearing the request makes it a single one. Without this, each later frame would ask
            // again and the test that expects exactly one message over two frames would fail. The
            // member is written after the call, so this relies on load() leaving the component
            // alive until update() returns.
            loadIndex = -1;
        }
    }
    void poke() { swim::log("poked"); }
};
// The JSON texts name this type by its exact spelling, which the compiler can't check, so a rename
// has to be carried into them by hand.
SWIM_COMPONENT(CoreTestLoaderProbe);

// Returns null both when no object is at the path and when the object there has no probe, so a
// null result alone doesn't tell which of the two is missing.
CoreTestLoaderProbe* probeAt(const TestGame& game, const std::string& path) {
    swim::SceneObject* o = game.find(path);
    return o ? o->get<CoreTestLoaderProbe>() : nullptr;
}

// The object is called "Good" and not "Holder", the name many of the bad scenes use, so that after
// a refused load the tests can tell which scene's objects are present.
constexpr const char* kGoodScene = R"({"objects": [{"name": "Good", "components": [{"type": "CoreTestLoaderProbe"}]}]})";

// A scene around one object "Holder" with a probe carrying the given fields.
std::string withProbe(const std::string& fields) {
    // The text goes in unescaped right after the comma that follows the type, so it must be at
    // least one complete key and value without outer braces; an empty string would leave a
    // trailing comma and break the JSON. For example, "count": 1.5 gives a component with the two
    // keys type and count.
    return R"({"objects": [{"name": "Holder", "components": [{"type": "CoreTestLoaderProbe", )" + fields + "}]}]}";
}
// A scene with a button under a canvas bound to the given binding.
std::string withButton(const std::string& binding) {
    // The button's path is UI/Btn, which the expected messages quote. Holder has the probe and UI
    // has none, so a binding can miss its object, its component type or its operation separately.
    // The binding is pasted inside a JSON string, so a quote or backslash in it would need
    // escaping.
    return R"({"objects": [
        {"name": "Holder", "components": [{"type": "CoreTestLoaderProbe"}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Btn", "components": [{"type": "UiButton", "onClick": [")" +
           binding + R"("]}]}]}]})";
}

// Paths in here start at the prefab's own root: "." is the Car and "Wheel" its child. The same
// path gives target the object and cam the Camera on it. Several expected messages depend on this
// exact shape, since they list "Wheel" as the root's one child and say that the wheel has no
// children, and the override tests compare against count 1.
constexpr const char* kCarPrefab = R"({"root": {"name": "Car",
    "components": [{"type": "CoreTestLoaderProbe", "count": 1, "target": "Wheel", "cam": "Wheel",
                    "objects": [".", "Wheel"]}],
    "children": [{"name": "Wheel", "components": [{"type": "Camera"}]}]}})";

struct BadScene {
    const char* name;
    std::string json;
    // Fragments that must all occur in one and the same error line, in whatever order. An element
    // of a list field is named with its index from zero, as in ints[1] for the second entry.
    std::vector<std::string> mustSay;
    // A fault within a prefab's text is reported against the prefab file, so those rows set this.
    // A fault in an override, or a prefab file that can't be read, is reported against the scene
    // that asked for it, so those rows keep the default.
    std::string file = "scene_1.json";  // the file the message must name
};

// For each row a fresh game starts in a good scene and is then asked for the bad one. The load
// must fail with one line that says what is wrong and where, plus one that says the scene was
// refused, and must leave the running scene as it was.
TEST(CoreSceneLoader, ABadSceneIsRefusedWithAMessageNamingWhereAndTheCurrentSceneStays) {
    // Numbers fail at different stages. 1e999 and 1e400 exceed a double, so parsing stops there:
    // in the second row the number begins at column 59 of the line after the \n, counted from 1,
    // and respacing that text changes the column. 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38, so the message names the field instead. Likewise 3000000000
    // is above the 32-bit limit of 2147483647, and 18446744073709551615 doesn't even fit a signed
    // 64-bit integer.
    const BadScene rows[] = {
        {"not JSON", R"({"objects": [)", {"not valid JSON"}},
        {"a number beyond a double", "{\"objects\": [{\"name\": \"Holder\",\n  \"components\": [{\"type\": \"CoreTestLoaderProbe\", \"speed\": 1e999}]}]}",
         {"number overflow parsing '1e999' at line 2, column 59 (objects[0].components[0].speed)"}},
        {"a number beyond a double, first in a list", withProbe(R"("floats": [-1e999])"),
         {"at line 1, column ", "(objects[0].components[0].floats[0])"}},
        {"not an object", "[1, 2]", {"expected an object"}},
        {"no objects", "{}", {"expected an \"objects\" array"}},
        {"objects not an array", R"({"objects": {}})", {"expected an \"objects\" array"}},
        {"unknown top-level key", R"({"objects": [], "lights": []})", {"unknown key \"lights\""}},
        {"object without name", R"({"objects": [{"name": "Holder", "children": [{"components": []}]}]})",
         {"object \"Holder/?\"", "needs a \"name\""}},
        {"bad object name", R"({"objects": [{"name": "a/b"}]})", {"without '/'"}},
        {"unknown object key", R"({"objects": [{"name": "Holder", "colour": 1}]})",
         {"object \"Holder\"", "unknown key \"colour\""}},
        {"component without type", R"({"objects": [{"name": "Holder", "components": [{"speed": 1}]}]})",
         {"object \"Holder\"", "needs a \"type\""}},
        {"unknown component type", R"({"objects": [{"name": "Holder", "components": [{"type": "CoreTestNoSuch"}]}]})",
         {"object \"Holder\"", "component CoreTestNoSuch", "unknown component type"}},
        {"unknown field", withProbe(R"("speeed": 1)"),
         {"object \"Holder\"", "component CoreTestLoaderProbe", "unknown field \"speeed\""}},
        {"enabled not a bool", withProbe(R"("enabled": "yes")"), {"component CoreTestLoaderProbe", "field enabled"}},
        {"string for float", withProbe(R"("speed": "fast")"),
         {"object \"Holder\"", "component CoreTestLoaderProbe", "field speed", "expected a number"}},
        {"float for int", withProbe(R"("count": 1.5)"), {"field count", "whole number"}},
        {"string for int", withProbe(R"("count": "1")"), {"field count", "whole number"}},
        {"number for bool", withProbe(R"("flag": 1)"), {"field flag", "true or false"}},
        {"number for string", withProbe(R"("text": 5)"), {"field text", "expected a string"}},
        {"3 numbers for Vec2", withProbe(R"("v2": [1, 2, 3])"), {"field v2", "2 numbers"}},
        {"string in Vec2", withProbe(R"("v2": [1, "2"])"), {"field v2", "expected a number"}},
        {"2 numbers for Vec3", withProbe(R"("v3": [1, 2])"), {"field v3", "3 numbers"}},
        {"5 numbers for Color", withProbe(R"("color": [1, 1, 1, 1, 1])"), {"field color", "colour"}},
        {"number for a list", withProbe(R"("ints": 3)"), {"field ints", "expected an array"}},
        {"string in an int list", withProbe(R"("ints": [1, "x"])"), {"field ints[1]", "whole number"}},
        {"number in a string list", withProbe(R"("strings": ["a", 2])"), {"field strings[1]", "expected a string"}},
        {"number for a reference", withProbe(R"("target": 3)"), {"field target", "path of an object or null"}},
        {"huge float", withProbe(R"("speed": 1e39)"), {"field speed", "not a finite number"}},
        {"float beyond double", withProbe(R"("speed": 1e400)"), {"1e400"}},
        {"huge float in a list", withProbe(R"("floats": [0, -1e39])"), {"field floats[1]", "not a finite number"}},
        {"huge float in Vec3", withProbe(R"("v3": [0, 1e39, 0])"), {"field v3", "not a finite number"}},
        {"int beyond 32 bits", withProbe(R"("count": 3000000000)"), {"field count", "32-bit"}},
        {"int beyond 64 bits", withProbe(R"("count": 18446744073709551615)"), {"field count", "32-bit"}},
        {"int beyond 32 bits in a list", withProbe(R"("ints": [0, -3000000000])"), {"field ints[1]", "32-bit"}},
        {"huge position", R"({"objects": [{"name": "Holder", "position": [1e39, 0, 0]}]})",
         {"object \"Holder\"", "\"position\"", "finite"}},
        {"string in rotation", R"({"objects": [{"name": "Holder", "rotation": [0, "a", 0]}]})",
         {"object \"Holder\"", "\"rotation\"", "3 numbers"}},
        {"dangling reference", withProbe(R"("target": "Nowhere/Else")"),
         {"object \"Holder\"", "component CoreTestLoaderProbe", "field target", "no object at \"Nowhere/Else\""}},
        {"dangling list reference", withProbe(R"("objects": ["Holder", "Ghost"])"),
         {"field objects[1]", "no object at \"Ghost\""}},
        {"reference lacking the component type", withProbe(R"("cam": "Holder")"),
         {"object \"Holder\"", "component CoreTestLoaderProbe", "field cam", "has no component of the field's type"}},
        {"binding to no object", withButton("Ghost:CoreTestLoaderProbe.poke"),
         {"object \"UI/Btn\"", "component UiButton", "field onClick", "no object at \"Ghost\""}},
        {"binding to an unknown type", withButton("Holder:CoreTestNoSuch.poke"),
         {"object \"UI/Btn\"", "field onClick", "unknown component type CoreTestNoSuch"}},
        {"binding to an unknown operation", withButton("Holder:CoreTestLoaderProbe.explode"),
         {"object \"UI/Btn\"", "field onClick", "CoreTestLoaderProbe has no operation explode"}},
        {"binding to an object lacking the type", withButton("UI:CoreTestLoaderProbe.poke"),
         {"object \"UI/Btn\"", "field onClick", "\"UI\" has no CoreTestLoaderProbe"}},
        {"binding without an operation", withButton("Holder.poke"),
         {"object \"UI/Btn\"", "field onClick", "not path:Type.Operation"}},
        {"missing prefab file", R"({"objects": [{"prefab": "prefabs/none.json", "name": "Inst"}]})",
         {"object \"Inst\"", "cannot read prefab file", "prefabs/none.json"}},
        {"prefab that includes itself", R"({"objects": [{"prefab": "prefabs/loop.json", "name": "Inst"}]})",
         {"object \"Loop/Again\"", "nested more than"}, "prefabs/loop.json"},
        {"prefab without a root", R"({"objects": [{"prefab": "prefabs/rootless.json", "name": "Inst"}]})",
         {"one object under \"root\""}, "prefabs/rootless.json"},
        {"prefab not JSON", R"({"objects": [{"prefab": "prefabs/broken.json", "name": "Inst"}]})",
         {"not valid JSON"}, "prefabs/broken.json"},
        {"error inside a prefab", R"({"objects": [{"prefab": "prefabs/badfield.json", "name": "Inst"}]})",
         {"object \"Bad\"", "component CoreTestLoaderProbe", "field count", "whole number"}, "prefabs/badfield.json"},
        {"override path that matches nothing",
         R"({"objects": [{"prefab": "prefabs/car.json", "overrides": [{"path": "Wheel/Nope", "active": false}]}]})",
         {"object \"Car/Wheel/Nope\"", "matches nothing", "\"Wheel\" has no child \"Nope\" (it has no children)"}},
        {"override path that misses at the root",
         R"({"objects": [{"prefab": "prefabs/car.json", "overrides": [{"path": "Tyre", "active": false}]}]})",
         {"object \"Car/Tyre\"", "the prefab's root has no child \"Tyre\" (its children: \"Wheel\")"}},
        {"override adding a component of no known type",
         R"({"objects": [{"prefab": "prefabs/car.json",
                          "overrides": [{"path": "Wheel", "addComponents": [{"type": "CoreTestNoSuch"}]}]}]})",
         {"object \"Car/Wheel\"", "component CoreTestNoSuch", "unknown component type"}},
        {"override adding components that are no list",
         R"({"objects": [{"prefab": "prefabs/car.json", "overrides": [{"path": "Wheel", "addComponents": {}}]}]})",
         {"object \"Car/Wheel\"", "\"addComponents\" must be an array"}},
        {"override adding a child with a bad field",
         R"({"objects": [{"prefab": "prefabs/car.json", "overrides": [{"path": "Wheel", "addChildren": [
             {"name": "Hub", "components": [{"type": "CoreTestLoaderProbe", "count": "x"}]}]}]}]})",
         {"object \"Car/Wheel/Hub\"", "component CoreTestLoaderProbe", "field count"}},
        {"override naming a component the object lacks",
         R"({"objects": [{"prefab": "prefabs/car.json",
                          "overrides": [{"path": "Wheel", "components": {"UiText": {"text": "x"}}}]}]})",
         {"object \"Car/Wheel\"", "override names component UiText"}},
        {"override with an unknown field",
         R"({"objects": [{"prefab": "prefabs/car.json",
                          "overrides": [{"path": "", "components": {"CoreTestLoaderProbe": {"nope": 1}}}]}]})",
         {"object \"Car\"", "component CoreTestLoaderProbe", "unknown field \"nope\""}},
        {"override with a bad field value",
         R"({"objects": [{"prefab": "prefabs/car.json",
                          "overrides": [{"path": "", "components": {"CoreTestLoaderProbe": {"speed": "x"}}}]}]})",
         {"object \"Car\"", "component CoreTestLoaderProbe", "field speed", "expected a number"}},
        {"override with an unknown key",
         R"({"objects": [{"prefab": "prefabs/car.json", "overrides": [{"path": "", "colour": 1}]}]})",
         {"object \"Car\"", "unknown override key \"colour\""}},
    };
    TestGame::Options options;
    // A prefab named inside another prefab is looked up from that prefab's own folder, so
    // loop.json names itself without "prefabs/", while scenes write the folder. Its endless
    // nesting has to end at a depth limit with a message, not run on until the stack is gone.
    options.files = {
        {"prefabs/car.json", kCarPrefab},
        {"prefabs/loop.json", R"({"root": {"name": "Loop", "children": [{"prefab": "loop.json", "name": "Again"}]}})"},
        {"prefabs/rootless.json", R"({"name": "Car"})"},
        {"prefabs/broken.json", R"({"root": )"},
        {"prefabs/badfield.json", R"({"root": {"name": "Bad", "components": [{"type": "CoreTestLoaderProbe", "count": 0.5}]}})"},
    };
    // A failed ASSERT in this loop leaves the whole test, so the remaining rows don't run; a
    // failed EXPECT lets them go on. The trace names the row in either case.
    for (const BadScene& row : rows) {
        SCOPED_TRACE(row.name);
        // A new game per row keeps log lines and loaded scenes of one row from affecting the next.
        TestGame game({{0, kGoodScene}, {1, row.json}}, options);
        ASSERT_TRUE(game.load(0)) << game.logText();
        game.frames(1);
        // The good scene has a probe too, and its "probe created" line is in the log by now. It
        // must go, or the check below that nothing was created would fail for each row.
        game.clearLog();

        EXPECT_FALSE(game.load(1));
        std::vector<std::string> must = row.mustSay;
        // The message has to name the file by its full path as well, so that is looked for like
        // any other fragment.
        must.push_back(game.path(row.file));
        bool found = false;
        for (const auto& line : game.logLines("[error] ")) {
            bool all = true;
            // The parts are gathered per line: fragments spread over several error lines don't
            // count, since a reader needs the object, the field and the reason together.
            for (const auto& part : must) all = all && line.find(part) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << "no error line with all of the expected parts; the log:\n" << game.logText();
        // The refusal is a separate line from the one with the cause, and it names the scene file
        // even when the cause lies in a prefab.
        EXPECT_EQ(game.countLog("[error] scene 1 (" + game.sceneFile(1) + ") refused; staying in scene 0"), 1)
            << game.logText();
        // Nothing of the refused scene came to life, and the current scene goes on.
        EXPECT_FALSE(game.logContains("probe created")) << game.logText();
        EXPECT_EQ(game.rt().sceneIndex(), 0);
        ASSERT_NE(game.find("Good"), nullptr);
        EXPECT_EQ(game.find("Holder"), nullptr);
        // One more frame shows that the refused load left no pending request that would switch
        // scenes later.
        game.frames(1);
        EXPECT_EQ(game.rt().sceneIndex(), 0);
    }
}

TEST(CoreSceneLoader, ASceneTheBuildLacksIsRefusedAndTheCurrentSceneStays) {
    // The scene numbers have a gap on purpose: 0 and 2 exist, so 5 and 7 are numbers the build
    // doesn't have, and 2 is kept for the case of a missing file.
    TestGame game({{0, R"({"objects": [{"name": "Good", "components": [{"type": "CoreTestLoaderProbe"}]}]})"},
                   {2, kGoodScene}});
    ASSERT_TRUE(game.load(0)) << game.logText();

    EXPECT_FALSE(game.load(7));
    EXPECT_EQ(game.countLog("[error] scene 7 is not in the build; staying in scene 0"), 1) << game.logText();
    EXPECT_EQ(game.rt().sceneIndex(), 0);

    // Asked for from a script: after the frame, with the same message.
    probeAt(game, "Good")->loadIndex = 5;
    // The first frame lets update() make the request; the second would produce a second message if
    // the request were repeated or kept. The count stays apart from the check before it because
    // the message contains the scene number.
    game.frames(2);
    EXPECT_EQ(game.countLog("[error] scene 5 is not in the build; staying in scene 0"), 1) << game.logText();
    EXPECT_EQ(game.rt().sceneIndex(), 0);
    EXPECT_NE(game.find("Good"), nullptr);

    // In the build, but its file has gone.
    std::filesystem::remove(game.sceneFile(2));
    // The file was still there when the game started, so this passes only if the scene is read at
    // the time it is asked for.
    EXPECT_FALSE(game.load(2));
    EXPECT_TRUE(game.logContains("cannot read scene file " + game.sceneFile(2))) << game.logText();
    EXPECT_EQ(game.rt().sceneIndex(), 0);
}

TEST(CoreSceneLoader, FieldsOfEveryKindAreSetFromTheFile) {
    TestGame game({{0, R"({"objects": [
        {"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Holder", "tag": "Probe", "position": [1, 2, 3], "scale": [2, 2, 2], "components": [
            {"type": "CoreTestLoaderProbe", "count": -2147483648, "speed": 2.5, "flag": true, "text": "hi",
             "v2": [1, 2], "v3": [3, 4, 5], "color": [0.5, 0.25, 1], "target": "Cam", "cam": "Cam",
             "ints": [1, 2], "floats": [0.5], "strings": ["x"], "objects": [null, "Holder"], "enabled": false}]}
    ]})"}});
    // No frame is run before the checks: fields, references and transforms must be in place when
    // load() returns.
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto* p = probeAt(game, "Holder");
    ASSERT_NE(p, nullptr);
    // The smallest 32-bit int must be accepted, the edge just inside the range the bad scenes go
    // beyond. It is written as a subtraction because 2147483648 doesn't fit an int, so the plain
    // literal with a minus sign would have a wider type.
    EXPECT_EQ(p->count, -2147483647 - 1);
    // 2.5, like the 0.5 and 0.25 further down, is exact in binary, so comparing with == is sound
    // here. A value such as 0.1 would depend on how it was rounded.
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->text, "hi");
    EXPECT_EQ(p->v2, (swim::Vec2{1, 2}));
    EXPECT_EQ(p->v3, (swim::Vec3{3, 4, 5}));
    // The file gives three numbers and the fourth is filled in, so a colour may leave out alpha,
    // while the row with five numbers is refused.
    EXPECT_EQ(p->color, (swim::Color{0.5f, 0.25f, 1, 1})) << "alpha defaults to 1";
    EXPECT_EQ(p->target.get(), game.find("Cam"));
    EXPECT_EQ(p->cam.get(), game.find("Cam")->get<swim::Camera>());
    EXPECT_EQ(p->ints, (std::vector<int>{1, 2}));
    EXPECT_EQ(p->floats, (std::vector<float>{0.5f}));
    EXPECT_EQ(p->strings, (std::vector<std::string>{"x"}));
    ASSERT_EQ(p->objects.size(), 2u);
    // A null in a list keeps its place as an empty reference, so the list has two entries and
    // "Holder" stays at index 1. That second entry also shows that an object may refer to itself.
    EXPECT_TRUE(p->objects[0].empty());
    EXPECT_EQ(p->objects[1].get(), game.find("Holder"));
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(game.find("Holder")->tag(), "Probe");
    EXPECT_EQ(game.find("Holder")->transform().position(), (swim::Vec3{1, 2, 3}));
    EXPECT_EQ(game.find("Holder")->transform().localScale(), (swim::Vec3{2, 2, 2}));
}

// ---- prefabs ----

TEST(CorePrefabs, ReferencesInsideAPrefabPointIntoTheirOwnInstance) {
    TestGame::Options options;
    // The garage nests the car, so references also have to resolve when the instance root is
    // itself a child within another prefab.
    options.files = {{"prefabs/car.json", kCarPrefab},
                     {"prefabs/garage.json",
                      R"({"root": {"name": "Garage", "children": [{"prefab": "car.json", "name": "Parked"}]}})"}};
    // The third and fourth entries give no name, so those instances take the name of the prefab's
    // root, Car and Garage. The nested car is renamed to Parked by the garage.
    TestGame game({{0, R"({"objects": [
        {"prefab": "prefabs/car.json", "name": "Red", "position": [1, 0, 0]},
        {"prefab": "prefabs/car.json", "name": "Blue", "position": [5, 0, 0]},
        {"prefab": "prefabs/car.json"},
        {"prefab": "prefabs/garage.json"}
    ]})"}},
                  options);
    ASSERT_TRUE(game.load(0)) << game.logText();
    for (const std::string root : {"Red", "Blue", "Car", "Garage/Parked"}) {
        SCOPED_TRACE(root);
        auto* p = probeAt(game, root);
        ASSERT_NE(p, nullptr) << game.logText();
        // There is no "Wheel" at the scene root, so a path resolved from there would fail.
        // Comparing with the wheel below each root also catches instances that share the first
        // one's wheel.
        swim::SceneObject* wheel = game.find(root + "/Wheel");
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(p->target.get(), wheel);
        EXPECT_EQ(p->cam.get(), wheel->get<swim::Camera>());
        ASSERT_EQ(p->objects.size(), 2u);
        EXPECT_EQ(p->objects[0].get(), game.find(root)) << "\".\" is the instance root";
        EXPECT_EQ(p->objects[1].get(), wheel);
    }
    EXPECT_EQ(game.find("Red")->transform().position(), (swim::Vec3{1, 0, 0}));
    EXPECT_EQ(game.find("Blue")->transform().position(), (swim::Vec3{5, 0, 0}));
    // One each for Red, Blue, Car and Garage/Parked. A higher count would mean that something
    // besides the placed instances, such as the prefab's own template, had come to life.
    EXPECT_EQ(game.countLog("probe created on "), 4);
}

TEST(CorePrefabs, OverridesChangeFieldsActiveFlagsAndReferences) {
    TestGame::Options options;
    options.files = {{"prefabs/car.json", kCarPrefab}};
    // An override's path starts at the instance root, and "" is that root itself. The references
    // in its fields start at the scene root instead, which is why "Elsewhere" and "Plain" can be
    // reached from inside a car.
    TestGame game({{0, R"({"objects": [
        {"name": "Elsewhere"},
        {"prefab": "prefabs/car.json", "name": "Plain"},
        {"prefab": "prefabs/car.json", "name": "Changed", "tag": "Player", "position": [0, 0, 9], "overrides": [
            {"path": "Wheel", "active": false, "name": "Spare", "components": {"Camera": {"fieldOfView": 30}}},
            {"path": "", "components": {"CoreTestLoaderProbe": {"count": 9, "text": "changed",
                                                                "target": "Elsewhere", "cam": null, "objects": []}}}
        ]},
        {"prefab": "prefabs/car.json", "name": "Twice", "overrides": [
            {"path": "", "components": {"CoreTestLoaderProbe": {"target": "Elsewhere", "objects": ["Elsewhere", "Plain"]}}},
            {"path": "", "components": {"CoreTestLoaderProbe": {"target": null, "objects": ["Plain"]}}}
        ]}
    ]})"}},
                  options);
    ASSERT_TRUE(game.load(0)) << game.logText();

    // Plain comes from the same file without overrides, so it shows whether the changes to its
    // neighbours leaked into the shared prefab.
    auto* plain = probeAt(game, "Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->count, 1);
    EXPECT_TRUE(game.find("Plain/Wheel")->activeSelf());

    auto* changed = probeAt(game, "Changed");
    ASSERT_NE(changed, nullptr);
    swim::SceneObject* spare = game.find("Changed/Spare");
    ASSERT_NE(spare, nullptr) << "the override renamed the wheel";
    EXPECT_EQ(game.find("Changed/Wheel"), nullptr);
    EXPECT_FALSE(spare->activeSelf());
    EXPECT_EQ(spare->get<swim::Camera>()->fieldOfView, 30.0f);
    // The prefab sets no field of view, so 60 is the Camera's own default, and the 30 belongs to
    // the changed instance alone.
    EXPECT_EQ(game.find("Plain/Wheel")->get<swim::Camera>()->fieldOfView, 60.0f);
    EXPECT_EQ(changed->count, 9);
    EXPECT_EQ(changed->text, "changed");
    EXPECT_EQ(game.find("Changed")->tag(), "Player");
    EXPECT_EQ(game.find("Changed")->transform().position(), (swim::Vec3{0, 0, 9}));
    // References of overrides are written in the scene file, so they start at the scene root;
    // they replace what the prefab said, also with nothing.
    EXPECT_EQ(changed->target.get(), game.find("Elsewhere"));
    // The prefab had pointed cam at the wheel and put two entries in objects. An explicit null or
    // [] must clear them, which differs from leaving the key out, where the prefab's value would
    // stay.
    EXPECT_TRUE(changed->cam.empty());
    EXPECT_TRUE(changed->objects.empty());

    // Of two overrides of the same fields, the later wins.
    auto* twice = probeAt(game, "Twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_TRUE(twice->target.empty());
    // Lists are replaced whole, not merged or appended: the first override gives Elsewhere and
    // Plain, the second only Plain, so one entry is left. Target works the same way, where the
    // later null must also cancel the reference to Elsewhere.
    ASSERT_EQ(twice->objects.size(), 1u);
    EXPECT_EQ(twice->objects[0].get(), game.find("Plain"));
}

TEST(CorePrefabs, OverridesAddComponentsAndChildrenToInnerObjects) {
    TestGame::Options options;
    options.files = {{"prefabs/car.json", kCarPrefab}};
    // The order of the overrides matters. The first renames Wheel to Spare and adds Hub below it,
    // so the second can find "Spare/Hub" only once the first has been applied, and has to use the
    // new name.
    TestGame game({{0, R"({"objects": [
        {"name": "Elsewhere"},
        {"prefab": "prefabs/car.json", "name": "Plain"},
        {"prefab": "prefabs/car.json", "name": "Changed", "overrides": [
            {"path": "Wheel", "name": "Spare",
             "addComponents": [{"type": "CoreTestLoaderProbe", "count": 5, "target": "Elsewhere"}],
             "addChildren": [{"name": "Hub", "components": [{"type": "CoreTestLoaderProbe", "target": "Changed/Spare"}],
                              "children": [{"name": "Nut"}]}]},
            {"path": "Spare/Hub", "components": {"CoreTestLoaderProbe": {"count": 7}}}
        ]}
    ]})"}},
                  options);
    ASSERT_TRUE(game.load(0)) << game.logText();

    swim::SceneObject* spare = game.find("Changed/Spare");
    ASSERT_NE(spare, nullptr);
    auto* added = spare->get<CoreTestLoaderProbe>();
    ASSERT_NE(added, nullptr) << "the wheel got the probe the override adds";
    EXPECT_EQ(added->count, 5);
    EXPECT_EQ(added->target.get(), game.find("Elsewhere")) << "its references start at the scene root";
    EXPECT_NE(spare->get<swim::Camera>(), nullptr) << "the prefab's own component stays, before the added one";

    swim::SceneObject* hub = game.find("Changed/Spare/Hub");
    ASSERT_NE(hub, nullptr) << "the override adds a child below the inner object";
    EXPECT_NE(game.find("Changed/Spare/Hub/Nut"), nullptr);
    ASSERT_NE(hub->get<CoreTestLoaderProbe>(), nullptr);
    // The file says "Changed/Spare", a path from the scene root that uses the name given by the
    // override. It can resolve only after the instance has been built and renamed.
    EXPECT_EQ(hub->get<CoreTestLoaderProbe>()->target.get(), spare);
    EXPECT_EQ(hub->get<CoreTestLoaderProbe>()->count, 7) << "a later override reaches an added child";
    // The path in the log already has the new names, so the added probe is told of its creation
    // when the renaming is done, and not while the prefab is still being put together.
    EXPECT_TRUE(game.logContains("probe created on Changed/Spare/Hub")) << game.logText();

    // The prefab itself is untouched: another instance has neither.
    EXPECT_EQ(game.find("Plain/Wheel")->get<CoreTestLoaderProbe>(), nullptr);
    // This would be 1 if the added Hub had been stored in the shared prefab and not just in the
    // one instance.
    EXPECT_EQ(game.find("Plain/Wheel")->transform().childCount(), 0);
}

// ---- copies ----

TEST(CoreSceneCopy, ReferencesInsideTheOriginalPointInsideTheCopyAndOthersStay) {
    // The references cover the cases a copy must tell apart: to the original itself, to its child,
    // to that child's component, to an object outside and to nothing. Pointer looks at the
    // original from outside, so it shows whether copying disturbs references that aren't part of
    // it.
    TestGame game({{0, R"({"objects": [
        {"name": "Outside", "components": [{"type": "Camera"}]},
        {"name": "Original", "position": [1, 2, 3], "components": [
            {"type": "CoreTestLoaderProbe", "count": 5, "text": "orig", "target": "Original/Part",
             "cam": "Original/Part", "objects": ["Original", "Outside", null]}],
         "children": [{"name": "Part", "active": false, "components": [{"type": "Camera"}]}]},
        {"name": "Pointer", "components": [{"type": "CoreTestLoaderProbe", "cam": "Outside", "target": "Original"}]}
    ]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);
    swim::SceneObject* original = game.find("Original");
    ASSERT_NE(original, nullptr);

    // Drops the line logged when the original's probe was created, so that the count below sees
    // the copy alone. It also makes the check for errors at the end cover just the copying and the
    // last frame.
    game.clearLog();
    swim::ObjectRef copyRef = swim::scenes::copy(*original);
    ASSERT_TRUE(copyRef.alive());
    swim::SceneObject* copy = copyRef.get();
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->parent(), nullptr) << "copies go to the scene root";
    EXPECT_EQ(copy->name(), "Original");
    EXPECT_EQ(game.countLog("probe created on Original"), 1) << "the copy is live at once";
    ASSERT_EQ(copy->children().size(), 1u);
    // Original and copy have the same name, so from here the copy's part is reached through its
    // pointer and not by path.
    swim::SceneObject* part = copy->children()[0];
    EXPECT_FALSE(part->activeSelf());

    auto* p = copy->get<CoreTestLoaderProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 5);
    EXPECT_EQ(p->text, "orig");
    // The copy's reference must lead to its own part. If the pointer had been taken over as it
    // was, it would still lead to the original's part, which has the same name and looks the same
    // in a log.
    EXPECT_EQ(p->target.get(), part);
    EXPECT_EQ(p->cam.get(), part->get<swim::Camera>());
    ASSERT_EQ(p->objects.size(), 3u);
    EXPECT_EQ(p->objects[0].get(), copy);
    EXPECT_EQ(p->objects[1].get(), game.find("Outside"));
    EXPECT_TRUE(p->objects[2].empty());
    EXPECT_EQ(copy->transform().position(), (swim::Vec3{1, 2, 3}));

    // The original is untouched, and so is what pointed at it.
    auto* o = original->get<CoreTestLoaderProbe>();
    // Two roots are now called Original, so this lookup by path relies on find() giving the part
    // of the first one.
    EXPECT_EQ(o->target.get(), game.find("Original/Part"));
    EXPECT_EQ(o->objects[0].get(), original);
    auto* pointer = probeAt(game, "Pointer");
    EXPECT_EQ(pointer->target.get(), original);
    EXPECT_EQ(pointer->cam.get(), game.find("Outside")->get<swim::Camera>());

    // A copy of a copy, of a child: again internal references stay inside.
    swim::ObjectRef second = swim::scenes::copy(*copy);
    ASSERT_TRUE(second.alive());
    auto* q = second->get<CoreTestLoaderProbe>();
    // By now three roots share one name, so the references can come out right only if they are
    // matched by object within the copied tree and not by path.
    EXPECT_EQ(q->target.get(), second->children()[0]);
    game.frames(1);
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

}  // namespace
