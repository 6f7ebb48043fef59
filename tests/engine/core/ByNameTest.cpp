// Reaching another folder's script by name: a component by class name, a class-wide operation,
// a class-wide static. What is not there, or a value of the wrong type, is one error line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/SceneObject.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

// A probe component with a call counter and three statics of different types is registered under
// its class name, and the tests then reach it through strings alone. The first test calls the
// operation and writes the statics by name, then reads the C++ members directly to see what took
// effect. The second looks the component up on a loaded object and checks the exception when the
// lookup fails. The statics belong to the class, so they outlive any single TestGame.
class CoreTestByName : public swim::Component {
public:
    static int calls;
    static bool flag;
    static int count;
    static std::string label;
    static void poke() { ++calls; }
    static void describe(swim::ClassBuilder<CoreTestByName>& c) {
        c.classOperation("poke", &CoreTestByName::poke);
        c.staticField("flag", &flag, false);
        c.staticField("count", &count, 3);
        c.staticField("label", &label, std::string("start"));
    }
};
int CoreTestByName::calls = 0;
bool CoreTestByName::flag = false;
int CoreTestByName::count = 3;
std::string CoreTestByName::label = "start";
SWIM_COMPONENT(CoreTestByName);

TEST(ByName, ClassOperationsAndStaticsAnswerByNameAndRefuseWhatIsNotThere) {
    TestGame game({{0, R"({"objects": [{"name": "A", "components": [{"type": "CoreTestByName"}]}]})"}});
    ASSERT_TRUE(game.load(0));
    // The counter is static, so it is reset here to keep the exact count below independent of
    // earlier calls.
    CoreTestByName::calls = 0;
    EXPECT_TRUE(swim::runClassOperation("CoreTestByName", "poke"));
    EXPECT_EQ(CoreTestByName::calls, 1);

    struct Row {
        const char* what;
        bool ok;
        const char* error;  // the log line it leaves, empty when none
    };
    // Order matters: count is set to 7 before the 2.5f row is refused, so the final check also
    // shows that the refused write changed nothing.
    const std::vector<std::pair<std::function<bool()>, Row>> rows = {
        {[] { return swim::runClassOperation("CoreTestByName", "prod"); },
         {"unknown operation", false, "[error] no class-wide operation CoreTestByName.prod"}},
        {[] { return swim::runClassOperation("NoSuchClass", "poke"); },
         {"unknown class", false, "[error] no class-wide operation NoSuchClass.poke"}},
        {[] { return swim::setClassStatic("CoreTestByName.flag", true); }, {"a bool", true, ""}},
        {[] { return swim::setClassStatic("CoreTestByName.count", 7); }, {"an int", true, ""}},
        {[] { return swim::setClassStatic("CoreTestByName.label", std::string("later")); }, {"a string", true, ""}},
        {[] { return swim::setClassStatic("CoreTestByName.count", 2.5f); },
         {"a float for an int", false, "[error] class-wide static CoreTestByName.count cannot take that value"}},
        {[] { return swim::setClassStatic("CoreTestByName.missing", true); },
         {"unknown static", false, "[error] no class-wide static CoreTestByName.missing"}},
    };
    for (const auto& [run, r] : rows) {
        // Without this, an error left by an earlier row would be counted against this one.
        game.clearLog();
        EXPECT_EQ(run(), r.ok) << r.what;
        // An empty string starts with its terminator, so it tests false and the row must leave no
        // error line.
        if (*r.error)
            EXPECT_EQ(game.countLog(r.error), 1) << r.what << "\n" << game.logText();
        else
            EXPECT_EQ(game.countLog("[error]"), 0) << r.what << "\n" << game.logText();
    }
    EXPECT_TRUE(CoreTestByName::flag);
    EXPECT_EQ(CoreTestByName::count, 7);
    EXPECT_EQ(CoreTestByName::label, "later");
}

TEST(ByName, AComponentByClassNameOrAMissingReference) {
    TestGame game({{0, R"({"objects": [{"name": "A", "components": [{"type": "CoreTestByName"}]}]})"}});
    ASSERT_TRUE(game.load(0));
    swim::SceneObject& a = *game.find("A");
    // Comparing addresses proves it is the same instance, not just one of the same class.
    EXPECT_EQ(&a.requireByTypeName("CoreTestByName"), a.get<CoreTestByName>());
    // A real class that A lacks and a name that no class has must fail alike.
    for (const char* type : {"Camera", "NoSuchClass"}) {
        try {
            a.requireByTypeName(type);
            // Reached only when nothing was thrown; it records a failure and lets the loop go on.
            ADD_FAILURE() << type << " was found";
        } catch (const swim::MissingReference& e) {
            EXPECT_EQ(std::string(e.what()), std::string("no ") + type + " component on \"A\"");
        }
    }
}

}  // namespace
