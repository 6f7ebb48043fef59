// UI buttons: a click is a press and a release on the same visible button; the topmost canvas
// wins; bindings may carry one argument.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

// Receiver for the button bindings. hit and setFlag leave a log line, while setNumber and setWord
// only change a field, so tests of those must read the component itself.
class CoreTestButtonTarget : public swim::Component {
public:
    bool flag = false;
    int number = 0;
    std::string word;
    // Registers the names by which bindings reach the members. A binding such as
    // Target:CoreTestButtonTarget.setNumber(42) names the object, the component and the operation,
    // so a changed string here must be changed in the scenes too.
    static void describe(swim::ClassBuilder<CoreTestButtonTarget>& c) {
        c.field("flag", &CoreTestButtonTarget::flag);
        c.field("number", &CoreTestButtonTarget::number);
        c.field("word", &CoreTestButtonTarget::word);
        c.operation("hit", &CoreTestButtonTarget::hit);
        c.operation("setFlag", &CoreTestButtonTarget::setFlag);
        c.operation("setNumber", &CoreTestButtonTarget::setNumber);
        c.operation("setWord", &CoreTestButtonTarget::setWord);
    }
    // The object's name is part of the line, so with several targets in a scene the log shows
    // which one was reached.
    void hit() { swim::log("hit " + object().name()); }
    void setFlag(bool on) {
        flag = on;
        swim::log(std::string("flag ") + (on ? "true" : "false"));
    }
    void setNumber(int n) { number = n; }
    void setWord(const std::string& w) { word = w; }
};
SWIM_COMPONENT(CoreTestButtonTarget);

// 800 x 480 screen and canvas: the button covers x 300..500, y 190..290, centre (400, 240).
std::string oneButtonScene(const std::string& binding) {
    // The binding is pasted into the JSON text unescaped, so it must not contain double quotes or
    // backslashes.
    return R"({"objects": [
        {"name": "Target", "components": [{"type": "CoreTestButtonTarget"}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [
                {"type": "UiButton", "size": [200, 100], "onClick": [")" +
           binding + R"("]}]}]}]})";
}

constexpr swim::Vec2 kOnButton{400, 240};
constexpr swim::Vec2 kOffButton{100, 100};

TEST(CoreUiButtons, ATapOnAButtonRunsItsBindingOnRelease) {
    TestGame game({{0, oneButtonScene("Target:CoreTestButtonTarget.hit")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);

    game.tapAt(kOnButton);
    EXPECT_EQ(game.countLog("hit Target"), 1) << game.logText();

    // Holding the pointer down does nothing yet; letting go over the button clicks.
    game.clearLog();
    // Press and release happen at different points, (310, 200) and (490, 280), both inside the
    // button near opposite corners. The click therefore depends on the button under the pointer
    // and not on the pointer staying still.
    game.pointerDown({310, 200});
    game.frames(5);
    EXPECT_EQ(game.countLog("hit Target"), 0);
    game.pointerMove({490, 280});
    game.frames(1);
    game.pointerUp();
    game.frames(1);
    EXPECT_EQ(game.countLog("hit Target"), 1) << game.logText();
    // Further frames after the release must not run the binding again.
    game.frames(3);
    EXPECT_EQ(game.countLog("hit Target"), 1);
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

TEST(CoreUiButtons, NoClickWithoutPressAndReleaseOnTheSameVisibleButton) {
    struct Row {
        const char* name;
        std::function<void(TestGame&)> setup;
        swim::Vec2 down, up;
    };
    // The returned function keeps only the pointer to the path, which is fine for the string
    // literals passed here because they live for the whole program.
    auto hide = [](const char* path) { return [path](TestGame& g) { g.find(path)->setActive(false); }; };
    auto none = [](TestGame&) {};
    // The button starts at x 300, so 299 is one unit outside its left edge. The last four rows
    // press and release at the centre, where a click would count if the button were visible,
    // enabled and interactable.
    const Row rows[] = {
        {"released elsewhere", none, kOnButton, kOffButton},
        {"pressed elsewhere", none, kOffButton, kOnButton},
        {"just outside the edge", none, {299, 240}, {299, 240}},
        {"button hidden", hide("UI/Play"), kOnButton, kOnButton},
        {"canvas hidden", hide("UI"), kOnButton, kOnButton},
        {"button disabled", [](TestGame& g) { g.find("UI/Play")->get<swim::UiButton>()->setEnabled(false); },
         kOnButton, kOnButton},
        {"not interactable", [](TestGame& g) { g.find("UI/Play")->get<swim::UiButton>()->interactable = false; },
         kOnButton, kOnButton},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new game for each row keeps a hidden or disabled button from carrying over into the
        // next.
        TestGame game({{0, oneButtonScene("Target:CoreTestButtonTarget.hit")}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        game.frames(1);
        // The change is made after the scene has run a frame, so the button has to respond to its
        // state at the time of the press and not only to how it was loaded.
        r.setup(game);
        game.pointerDown(r.down);
        game.frames(1);
        // The pointer moves while still held, and the release then happens at that position a
        // frame later. Rows with equal points simply move to the same place.
        game.pointerMove(r.up);
        game.frames(1);
        game.pointerUp();
        game.frames(2);
        EXPECT_EQ(game.countLog("hit "), 0) << game.logText();
    }
}

TEST(CoreUiButtons, TheButtonOnTheHigherCanvasWins) {
    struct Row {
        int firstOrder, secondOrder;
        const char* winner;
    };
    // The rows let each canvas win in turn, so neither the order in the scene file nor the button
    // size can decide it. Negative numbers are included: 5 beats -2, and 3 beats -1.
    for (const Row& r : {Row{0, 1, "Second"}, Row{1, 0, "First"}, Row{5, -2, "First"}, Row{-1, 3, "Second"}}) {
        SCOPED_TRACE(std::to_string(r.firstOrder) + " against " + std::to_string(r.secondOrder));
        // The buttons share a centre. The first covers x 300..500 and y 190..290, the second only
        // x 350..450 and y 215..265, so the centre lies on both and (310, 200) on the first alone.
        std::string scene = R"({"objects": [
            {"name": "First", "components": [{"type": "CoreTestButtonTarget"}]},
            {"name": "Second", "components": [{"type": "CoreTestButtonTarget"}]},
            {"name": "UI1", "components": [{"type": "Canvas", "order": )" +
                            std::to_string(r.firstOrder) + R"(}], "children": [
                {"name": "B", "components": [{"type": "UiButton", "size": [200, 100],
                                              "onClick": ["First:CoreTestButtonTarget.hit"]}]}]},
            {"name": "UI2", "components": [{"type": "Canvas", "order": )" +
                            std::to_string(r.secondOrder) + R"(}], "children": [
                {"name": "B", "components": [{"type": "UiButton", "size": [100, 50],
                                              "onClick": ["Second:CoreTestButtonTarget.hit"]}]}]}
        ]})";
        TestGame game({{0, scene}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        game.frames(1);
        game.tapAt(kOnButton);
        // Comparing the full list shows both that the winner ran once and that the button
        // underneath did not run as well.
        EXPECT_EQ(game.logLines("hit "), (std::vector<std::string>{std::string("hit ") + r.winner})) << game.logText();

        // Where only the bigger button of the first canvas is, it gets the tap whatever the order.
        game.clearLog();
        game.tapAt({310, 200});
        EXPECT_EQ(game.logLines("hit "), (std::vector<std::string>{"hit First"})) << game.logText();
    }
}

TEST(CoreUiButtons, BindingsPassTheirArgument) {
    struct Row {
        const char* binding;
        std::function<bool(const CoreTestButtonTarget&)> holds;
    };
    // The arguments cover both truth values, a positive and a negative number, and a text with a
    // space that is written without quotes.
    const Row rows[] = {
        {"Target:CoreTestButtonTarget.setFlag(true)", [](auto& t) { return t.flag; }},
        {"Target:CoreTestButtonTarget.setFlag(false)", [](auto& t) { return !t.flag && t.number == 0; }},
        {"Target:CoreTestButtonTarget.setNumber(42)", [](auto& t) { return t.number == 42; }},
        {"Target:CoreTestButtonTarget.setNumber(-7)", [](auto& t) { return t.number == -7; }},
        {"Target:CoreTestButtonTarget.setWord(level two)", [](auto& t) { return t.word == "level two"; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.binding);
        TestGame game({{0, oneButtonScene(r.binding)}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        auto* target = game.find("Target")->get<CoreTestButtonTarget>();
        // Only the row with (false) starts with the flag set, so its check fails if the binding
        // never runs. The setFlag(true) row starts from false for the same reason.
        target->flag = std::string(r.binding).find("(false)") != std::string::npos;  // so false is a change
        game.frames(1);
        game.tapAt(kOnButton);
        // The component is read directly, since setNumber and setWord log nothing. The message
        // prints the three fields to show what arrived instead.
        EXPECT_TRUE(r.holds(*target)) << "flag " << target->flag << ", number " << target->number << ", word \""
                                      << target->word << "\"\n"
                                      << game.logText();
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

}  // namespace
