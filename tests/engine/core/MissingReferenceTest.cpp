// Missing references: an empty or dead handle used in a hook ends that hook with one logged line
// and the game goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Store.hpp"
#include "platform/Time.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

// Runs small scenes whose components use empty or destroyed references from their hooks, and
// checks what the game logs and what keeps running. A scene file picks the hook and the reference
// through described fields; using the reference throws, the runtime ends that hook and logs an
// error naming the component, hook and field. A bystander component logs a line per update, which
// shows whether the rest of the frame still ran. The later tests count how often a repeated error
// is written, as against how often it happened, so their results depend on exact frame numbers.
class CoreTestRefBystander : public swim::Component {
public:
    static void describe(swim::ClassBuilder<CoreTestRefBystander>&) {}
    void update() override { swim::log("bystander " + object().name() + " f" + std::to_string(swim::game_time::frame())); }
    void onDisabled() override { swim::log("bystander " + object().name() + " disabled"); }
};
SWIM_COMPONENT(CoreTestRefBystander);

// Counts its work, then uses one of its references from the hook named by `hook`.
class CoreTestRefUser : public swim::Component {
public:
    // Stays empty unless a scene sets it, which is what most rows of the tests rely on.
    swim::ObjectRef target;
    std::vector<swim::ObjectRef> targets;
    swim::Ref<CoreTestRefBystander> part;
    std::string hook = "update";
    // Picks the reference that run() uses; another word makes run() use none and get to its last
    // log line.
    std::string use = "target";  // target, targets, part
    int work = 0;

    // The names given here are the keys a scene file may set and also the names that error lines
    // show, as in "field targets[1]".
    static void describe(swim::ClassBuilder<CoreTestRefUser>& c) {
        c.field("target", &CoreTestRefUser::target);
        c.field("targets", &CoreTestRefUser::targets);
        c.field("part", &CoreTestRefUser::part);
        c.field("hook", &CoreTestRefUser::hook);
        c.field("use", &CoreTestRefUser::use);
        c.field("work", &CoreTestRefUser::work);
    }
    void start() override { run("start"); }
    void update() override { run("update"); }
    void afterFrame() override { run("afterFrame"); }
    void gui() override { run("gui"); }

private:
    // Does nothing unless called from the chosen hook. The work is counted and stored before any
    // reference is used, so a test can see that effects made before the throw are kept. The
    // closing log line is reached only when nothing threw.
    void run(const std::string& now) {
        if (now != hook) return;
        ++work;
        swim::store::setInt("work", work);
        if (use == "target") target->setActive(true);
        // Goes through the list in order, so with ["Other", null] the object Other is shown before
        // the empty second element throws.
        if (use == "targets")
            for (auto& t : targets) t->setActive(true);
        if (use == "part") part->setEnabled(true);
        swim::log("user got through");
    }
};
SWIM_COMPONENT(CoreTestRefUser);

// Builds a scene around one user component. It leaves out "target" and "part", so both stay empty,
// and gives "targets" one good and one null element. The user sits under Parent so that the error
// has to show a full path.
std::string userScene(const std::string& hook, const std::string& use) {
    return R"({"objects": [
        {"name": "Other", "active": false},
        {"name": "Parent", "children": [{"name": "User", "components": [
            {"type": "CoreTestRefUser", "hook": ")" +
           hook + R"(", "use": ")" + use + R"(", "targets": ["Other", null]}]}]},
        {"name": "Late", "components": [{"type": "CoreTestRefBystander"}]}
    ]})";
}

// Each row plays two frames. The first must log one error line with all the expected parts; the
// second shows whether the hook runs and fails again.
TEST(CoreMissingReferences, AnEmptyReferenceEndsTheHookWithOneLineAndTheGameGoesOn) {
    struct Row {
        const char* hook;
        const char* use;
        // The log's wording for a hook can differ from the name the component uses: "afterFrame"
        // is logged as "after frame".
        const char* hookInMessage;
        const char* fieldInMessage;
        const char* what;
        // False for start, which runs once even though it failed, so the second frame adds no
        // error and no work.
        bool everyFrame;
    };
    const Row rows[] = {
        {"update", "target", "update", "field target", "empty reference to a scene object", true},
        {"afterFrame", "target", "after frame", "field target", "empty reference to a scene object", true},
        {"gui", "target", "gui", "field target", "empty reference to a scene object", true},
        {"start", "target", "start", "field target", "empty reference to a scene object", false},
        {"update", "targets", "update", "field targets[1]", "empty reference to a scene object", true},
        {"update", "part", "update", "field part", "empty reference to a component", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.hook) + " using " + r.use);
        TestGame game({{0, userScene(r.hook, r.use)}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        auto* user = game.find("Parent/User")->get<CoreTestRefUser>();

        game.frames(1);
        auto errors = game.logLines("[error]");
        ASSERT_EQ(errors.size(), 1u) << game.logText();
        for (const std::string part : {"CoreTestRefUser", "\"Parent/User\"", r.hookInMessage, r.fieldInMessage, r.what})
            EXPECT_NE(errors[0].find(part), std::string::npos) << "missing \"" << part << "\" in " << errors[0];
        EXPECT_EQ(errors[0].rfind("[error] ", 0), 0u) << errors[0];
        EXPECT_FALSE(game.logContains("user got through"));
        // What the hook did before the throw stays done.
        EXPECT_EQ(user->work, 1);
        EXPECT_EQ(swim::store::getInt("work", 0), 1);
        // Other begins inactive, and only the "targets" row reaches it before failing.
        EXPECT_EQ(game.find("Other")->activeSelf(), std::string(r.use) == "targets")
            << "the list's first element was shown before the second failed";
        // Other components carry on in the same frame.
        EXPECT_EQ(game.countLog("bystander Late f1"), 1) << game.logText();

        game.frames(1);
        // errorTimes also counts repeats that were not written as lines of their own; countLog
        // would still find a single line here.
        EXPECT_EQ(game.errorTimes("[error]"), r.everyFrame ? 2 : 1) << game.logText();
        EXPECT_EQ(user->work, r.everyFrame ? 2 : 1);
        EXPECT_EQ(game.countLog("bystander Late f2"), 1);
    }
}

// Destroys its victim from update() in the given frame and reports what its handles say.
class CoreTestRefKiller : public swim::Component {
public:
    swim::ObjectRef victim;
    swim::Ref<CoreTestRefBystander> victimPart;
    // No scene here sets it, so the victim dies in frame 2, after one ordinary frame.
    int atFrame = 2;
    static void describe(swim::ClassBuilder<CoreTestRefKiller>& c) {
        c.field("victim", &CoreTestRefKiller::victim);
        c.field("victimPart", &CoreTestRefKiller::victimPart);
        c.field("atFrame", &CoreTestRefKiller::atFrame);
    }
    // Acts by frame number: destroys and reports in frame atFrame, and in each later frame reports
    // first and then uses the dead handle. The report has to come before the use, because the
    // throw ends the hook.
    void update() override {
        long f = swim::game_time::frame();
        if (f == atFrame) {
            swim::scenes::destroy(*victim);
            swim::scenes::destroy(*victim);  // twice is harmless
            report("after destroy");
        } else if (f > atFrame) {
            report("later");
            swim::log("victim is " + victim->name());  // throws
        }
    }
    // Runs later in the same frame as the destroy, to show that the handles still resolve until
    // the frame ends.
    void afterFrame() override {
        if (swim::game_time::frame() == atFrame) report("after frame hook");
    }

private:
    // Asks with get() and the handle's truth test, which give null or false for a dead handle
    // instead of throwing, so it can run after the victim has gone.
    void report(const std::string& when) {
        swim::SceneObject* o = victim.get();
        swim::log("killer " + when + ": victim " + (o ? std::string("resolves") : std::string("gone")) +
                  (o && o->destroyed() ? ", destroyed" : "") + ", part " + (victimPart ? "resolves" : "gone"));
    }
};
SWIM_COMPONENT(CoreTestRefKiller);

// Destroying marks the object at once but removes it at the end of the frame. The handles to the
// victim and to its child's component therefore resolve through frame 2 and are gone in frame 3.
TEST(CoreMissingReferences, AHandleToADestroyedObjectStopsResolvingAtTheEndOfTheFrame) {
    TestGame game({{0, R"({"objects": [
        {"name": "Killer", "components": [{"type": "CoreTestRefKiller", "victim": "Victim", "victimPart": "Victim/Child"}]},
        {"name": "Victim", "components": [{"type": "CoreTestRefBystander"}],
         "children": [{"name": "Child", "components": [{"type": "CoreTestRefBystander"}]}]}
    ]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::ObjectRef victim = game.find("Victim")->ref();
    game.frames(2);

    EXPECT_EQ(game.countLog("killer after destroy: victim resolves, destroyed, part resolves"), 1) << game.logText();
    EXPECT_EQ(game.countLog("killer after frame hook: victim resolves, destroyed, part resolves"), 1);
    // Destroyed objects get no more per-frame hooks, not even later in the same frame.
    EXPECT_EQ(game.countLog("bystander Victim f2"), 0) << game.logText();
    EXPECT_EQ(game.countLog("bystander Child f2"), 0);
    EXPECT_EQ(game.countLog("bystander Victim disabled"), 1);
    EXPECT_FALSE(victim.alive());
    EXPECT_EQ(game.find("Victim"), nullptr);
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();

    // Frames 3 and 4: each gives one "later" report followed by one error.
    game.frames(2);
    EXPECT_EQ(game.countLog("killer later: victim gone, part gone"), 2) << game.logText();
    EXPECT_EQ(game.errorTimes("[error]"), 2) << game.logText();
    auto errors = game.logLines("[error]");
    ASSERT_FALSE(errors.empty()) << game.logText();
    for (const std::string part : {"CoreTestRefKiller", "\"Killer\"", "update", "field victim",
                                   "reference to a destroyed scene object"})
        EXPECT_NE(errors[0].find(part), std::string::npos) << "missing \"" << part << "\" in " << errors[0];
    EXPECT_THROW(victim.deref(), swim::MissingReference);
}

// A hook that fails in every frame writes its line once; the log then says every 5 s how often
// it came again, and once more when the scene changes, so a long play's log stays short.
TEST(CoreMissingReferences, AnErrorOfEveryFrameIsWrittenOnceThenCounted) {
    const char* scene = R"({"objects": [{"name": "User", "components": [{"type": "CoreTestRefUser"}]},
                                        {"name": "Second", "components": [{"type": "CoreTestRefUser", "hook": "afterFrame"}]}]})";
    TestGame game({{0, scene}, {1, R"({"objects": [{"name": "Calm"}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    const std::string first = "[error] CoreTestRefUser on \"User\", update: field target: empty reference";
    const std::string second = "[error] CoreTestRefUser on \"Second\", after frame: field target: empty reference";
    const std::string summary = "[error] the same error ";

    game.frames(290);  // 4.8 s: the first lines, no summary yet
    EXPECT_EQ(game.countLog(first), 1) << game.logText();
    EXPECT_EQ(game.countLog(second), 1);
    EXPECT_EQ(game.countLog(summary), 0) << game.logText();

    game.frames(20);  // past 5 s since the first repeat
    auto lines = game.logLines(summary);
    ASSERT_EQ(lines.size(), 2u) << game.logText();
    EXPECT_NE(lines[0].find(" more times in the last 5.0 s: CoreTestRefUser on \""), std::string::npos) << lines[0];

    // At 60 frames a second a summary is due about every 300 frames. By frame 910 each error has
    // had three, near frames 302, 602 and 902, which makes 6 for the two.
    game.frames(600);  // 10 s more: two more summaries each, never another first line
    EXPECT_EQ(game.countLog(first), 1);
    EXPECT_EQ(game.countLog(summary), 6) << game.logText();
    EXPECT_LE(game.log().size(), 10u) << "910 failing frames of two hooks, a short log";

    swim::scenes::load(1);
    game.frames(1);  // the scene changes at the end of this frame
    EXPECT_EQ(game.countLog(summary), 8) << "what was not yet told is told at the scene change\n" << game.logText();
    // 290 + 20 + 600 + 1 frames, each with one failure. The last frame counts because the scene
    // load asked for before it takes effect only at its end.
    EXPECT_EQ(game.errorTimes(first), 911);
    EXPECT_EQ(game.errorTimes(second), 911);
}

// The scene that comes next writes its own errors once again, even the same text.
TEST(CoreMissingReferences, ANewSceneWritesItsErrorsOnceAgain) {
    const char* scene = R"({"objects": [{"name": "User", "components": [{"type": "CoreTestRefUser"}]}]})";
    TestGame game({{0, scene}});
    ASSERT_TRUE(game.load(0));
    // One written line and two repeats, which the next load reports as "2 more times".
    game.frames(3);
    ASSERT_TRUE(game.load(0));
    game.frames(3);
    // The summary also holds the component's text, but not directly after "[error] ", so it is not
    // counted here.
    EXPECT_EQ(game.countLog("[error] CoreTestRefUser on \"User\", update"), 2) << game.logText();
    EXPECT_EQ(game.countLog("[error] the same error 2 more times"), 1) << game.logText();
    // Three failures in each of the two loads; the count carries on across the load.
    EXPECT_EQ(game.errorTimes("[error] CoreTestRefUser on \"User\", update"), 6);
}

}  // namespace
