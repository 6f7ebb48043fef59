// Component lifecycle: created, start, enabled and disabled hooks against the active flags of
// objects and the enabled flags of components.
#include <gtest/gtest.h>

#include <string>

#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

// Logs "<label> <hook> f<frame>" from every hook.
class CoreTestLifeProbe : public swim::Component {
public:
    // The default shows in the log whenever a hook runs before a label is set, as the created hook
    // does inside add(): "? created f1".
    std::string label = "?";
    static void describe(swim::ClassBuilder<CoreTestLifeProbe>& c) { c.field("label", &CoreTestLifeProbe::label); }
    void created() override { note("created"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void afterFrame() override { note("afterFrame"); }
    void gui() override { note("gui"); }
    void onEnabled() override { note("enabled"); }
    void onDisabled() override { note("disabled"); }

private:
    // The frame number comes last so that a test can search for one frame ("s start f4") or, by
    // stopping at " f", for a hook in every frame. A search for "f4" would match f40 as well, so
    // the tests here stay below frame 10.
    void note(const std::string& what) {
        swim::log(label + " " + what + " f" + std::to_string(swim::game_time::frame()));
    }
};
SWIM_COMPONENT(CoreTestLifeProbe);

// Enables its target from update() in the given frame.
class CoreTestWaker : public swim::Component {
public:
    swim::Ref<CoreTestLifeProbe> target;
    int atFrame = 0;
    static void describe(swim::ClassBuilder<CoreTestWaker>& c) {
        c.field("target", &CoreTestWaker::target);
        c.field("atFrame", &CoreTestWaker::atFrame);
    }
    void update() override {
        // Equality makes the call happen in one frame only, and the target is dereferenced in that
        // frame alone. The call comes from inside the update phase, after the start phase of the
        // same frame has passed.
        if (swim::game_time::frame() == atFrame) target->setEnabled(true);
    }
};
SWIM_COMPONENT(CoreTestWaker);

// Counts a hook over all frames. The closing " f" takes in the start of the frame number, so "p
// start f" matches "p start f1" and "p start f2" alike.
int hookCount(const TestGame& game, const std::string& label, const std::string& hook) {
    return game.countLog(label + " " + hook + " f");
}

TEST(CoreLifecycle, StartRunsOnceBeforeTheFirstPerFrameHook) {
    TestGame game({{0, R"({"objects": [{"name": "P", "components": [{"type": "CoreTestLifeProbe", "label": "p"}]}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    EXPECT_EQ(hookCount(game, "p", "created"), 1);
    EXPECT_EQ(hookCount(game, "p", "start"), 0) << "start waits for the first frame";

    game.frames(5);
    EXPECT_EQ(hookCount(game, "p", "start"), 1) << game.logText();
    // Five frames give five updates although start also ran in the first of them: starting does
    // not cost a component its per-frame hooks in that frame.
    EXPECT_EQ(hookCount(game, "p", "update"), 5);
    EXPECT_EQ(hookCount(game, "p", "afterFrame"), 5);
    EXPECT_EQ(hookCount(game, "p", "gui"), 5);
    EXPECT_EQ(hookCount(game, "p", "created"), 1);
    // Both lines carry f1, so the frame number cannot tell which came first; their positions in
    // the log do.
    EXPECT_LT(game.logIndex("p start f1"), game.logIndex("p update f1"));
}

TEST(CoreLifecycle, ADisabledComponentStartsInTheStartPhaseAfterItIsEnabled) {
    TestGame game({{0, R"({"objects": [
        {"name": "Waker", "components": [{"type": "CoreTestWaker", "target": "Sleeper", "atFrame": 3}]},
        {"name": "Sleeper", "components": [{"type": "CoreTestLifeProbe", "label": "s", "enabled": false}]}
    ]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    // Its object is active, so it is created; being disabled it is neither enabled nor started.
    EXPECT_EQ(hookCount(game, "s", "created"), 1);
    EXPECT_EQ(hookCount(game, "s", "enabled"), 0);

    // The waker acts in the update of frame 3, the last of these frames. setEnabled() runs the
    // enabled hook at once, which is why that line carries f3 while start is still absent.
    game.frames(3);
    EXPECT_EQ(hookCount(game, "s", "start"), 0) << game.logText();
    EXPECT_EQ(game.countLog("s enabled f3"), 1) << game.logText();
    // Enabled during frame 3's per-frame hooks, after its start phase: no hooks in frame 3.
    EXPECT_EQ(game.countLog("s update f3") + game.countLog("s afterFrame f3") + game.countLog("s gui f3"), 0);

    game.frames(1);
    EXPECT_EQ(game.countLog("s start f4"), 1) << game.logText();
    EXPECT_LT(game.logIndex("s start f4"), game.logIndex("s update f4"));
    // Frames 5, 6 and 7 follow frame 4, in which the component started, so four updates are due in
    // all and still one start.
    game.frames(3);
    EXPECT_EQ(hookCount(game, "s", "start"), 1);
    EXPECT_EQ(hookCount(game, "s", "update"), 4);
}

// The three children differ in what keeps them quiet. Kid is active and enabled and must follow
// its parent; Off has a disabled component and Shut is inactive itself, so toggling the parent
// changes nothing for those two.
TEST(CoreLifecycle, ShowingAndHidingAParentRunsEnabledAndDisabledHooksOfLiveComponents) {
    TestGame game({{0, R"({"objects": [
        {"name": "Parent", "children": [
            {"name": "Kid", "components": [{"type": "CoreTestLifeProbe", "label": "kid"}]},
            {"name": "Off", "components": [{"type": "CoreTestLifeProbe", "label": "off", "enabled": false}]},
            {"name": "Shut", "active": false, "components": [{"type": "CoreTestLifeProbe", "label": "shut"}]}
        ]}
    ]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    // One frame lets Kid start before the parent is hidden; otherwise a start line would turn up
    // after the parent is shown again and the last comparison would fail.
    game.frames(1);
    swim::SceneObject* parent = game.find("Parent");
    ASSERT_NE(parent, nullptr);

    game.clearLog();
    parent->setActive(false);
    // The whole log is compared, so a line from "off" or "shut" would fail here. The frame is
    // still 1, because setActive() runs the hook inside the call and only frames() moves the
    // counter.
    EXPECT_EQ(game.log(), (std::vector<std::string>{"kid disabled f1"}));
    // These are frames 2 to 4, all spent hidden. The counter keeps running meanwhile, so showing
    // the parent logs f4.
    game.frames(3);
    EXPECT_EQ(hookCount(game, "kid", "update") + hookCount(game, "kid", "afterFrame") + hookCount(game, "kid", "gui"),
              0)
        << game.logText();

    game.clearLog();
    parent->setActive(true);
    EXPECT_EQ(game.log(), (std::vector<std::string>{"kid enabled f4"}));
    game.frames(1);
    // Neither created nor started a second time; back to its per-frame hooks.
    EXPECT_EQ(game.log(), (std::vector<std::string>{"kid enabled f4", "kid update f5", "kid afterFrame f5",
                                                    "kid gui f5"}));
}

TEST(CoreLifecycle, HiddenObjectsGetNoHooksUntilShownAndAreCreatedOnce) {
    TestGame game({{0, R"({"objects": [
        {"name": "Hidden", "active": false, "components": [{"type": "CoreTestLifeProbe", "label": "h"}]}
    ]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(3);
    // The line about the loaded scene is the whole log after three frames, which rules out every
    // hook of the hidden probe, created included.
    EXPECT_TRUE(game.log().size() == 1 && game.logContains("[scene] loaded 0")) << game.logText();

    swim::SceneObject* hidden = game.find("Hidden");
    ASSERT_NE(hidden, nullptr);
    game.clearLog();
    hidden->setActive(true);
    // An object that was inactive at load gets its created hook on first being shown, followed by
    // enabled, both inside setActive(). Start still waits for the next frame.
    EXPECT_EQ(game.log(), (std::vector<std::string>{"h created f3", "h enabled f3"}));
    game.frames(1);
    EXPECT_EQ(game.countLog("h start f4"), 1) << game.logText();
    EXPECT_LT(game.logIndex("h start f4"), game.logIndex("h update f4"));

    // Hidden for frame 5 and shown again for frame 6. With the update of frame 4 that makes two
    // updates, while created and start stay at one each.
    hidden->setActive(false);
    game.frames(1);
    hidden->setActive(true);
    game.frames(1);
    EXPECT_EQ(hookCount(game, "h", "created"), 1) << game.logText();
    EXPECT_EQ(hookCount(game, "h", "start"), 1);
    EXPECT_EQ(hookCount(game, "h", "update"), 2) << "no update in frame 5, while hidden";
}

TEST(CoreLifecycle, AComponentAddedToALiveObjectIsCreatedAtOnceAndStartsNextFrame) {
    TestGame game({{0, R"({"objects": [{"name": "Host"}, {"name": "Shy", "active": false}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);

    game.clearLog();
    // add() runs the created and enabled hooks at once, before the caller sets any field.
    auto& probe = game.find("Host")->add<CoreTestLifeProbe>();
    // Set after add() has returned, so the first two lines in the log below carry the default "?"
    // and the later ones "late".
    probe.label = "late";
    // This path finds the type by its registered name and hands back a pointer that has to be
    // cast. The cast holds because the name asked for is that of CoreTestLifeProbe; the null check
    // must come first, since the label is written through the pointer.
    auto* shy = game.find("Shy")->addByTypeName("CoreTestLifeProbe");
    ASSERT_NE(shy, nullptr);
    static_cast<CoreTestLifeProbe*>(shy)->label = "shy";
    game.frames(1);
    EXPECT_EQ(game.log(), (std::vector<std::string>{"? created f1", "? enabled f1", "late start f2", "late update f2",
                                                    "late afterFrame f2", "late gui f2"}))
        << "the component on the hidden object gets nothing";
}

}  // namespace
