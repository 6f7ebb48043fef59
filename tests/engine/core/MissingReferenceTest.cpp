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

// A witness for the tests: its lines show that other components still get their hooks after one
// has thrown, and that destroyed objects stop getting them.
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
    // Left out of the scene that userScene() builds, as is `part`, so both are empty when the hook
    // uses them.
    swim::ObjectRef target;
    std::vector<swim::ObjectRef> targets;
    swim::Ref<CoreTestRefBystander> part;
    std::string hook = "update";
    std::string use = "target";  // target, targets, part
    // Raised before any reference is used, so it counts the attempts, including those that end in
    // a throw.
    int work = 0;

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
    // Each hook calls this with its own name and only the one chosen in the scene goes on. Using
    // an empty reference throws out of here, and thus out of the hook, so nothing after that point
    // runs.
    void run(const std::string& now) {
        if (now != hook) return;
        ++work;
        // Kept in the store as well as in the field, so the test can see that both kinds of change
        // outlast the throw.
        swim::store::setInt("work", work);
        if (use == "target") target->setActive(true);
        if (use == "targets")
            for (auto& t : targets) t->setActive(true);
        if (use == "part") part->setEnabled(true);
        // Logged only if no reference threw; the test requires this line to be missing.
        swim::log("user got through");
    }
};
SWIM_COMPONENT(CoreTestRefUser);

// Builds the scene for one row. The list holds a good reference and then null, so a loop over it
// does some work before it fails at index 1. Late sits outside Parent and has no part in the
// failure.
std::string userScene(const std::string& hook, const std::string& use) {
    return R"({"objects": [
        {"name": "Other", "active": false},
        {"name": "Parent", "children": [{"name": "User", "components": [
            {"type": "CoreTestRefUser", "hook": ")" +
           hook + R"(", "use": ")" + use + R"(", "targets": ["Other", null]}]}]},
        {"name": "Late", "components": [{"type": "CoreTestRefBystander"}]}
    ]})";
}

TEST(CoreMissingReferences, AnEmptyReferenceEndsTheHookWithOneLineAndTheGameGoesOn) {
    struct Row {
        const char* hook;
        const char* use;
        // The message words the hook in its own way: afterFrame is reported as "after frame", so
        // the name used in the scene cannot be searched for.
        const char* hookInMessage;
        const char* fieldInMessage;
        const char* what;
        // False for start, which runs once even if it throws. The second frame then adds neither
        // an error nor work, whereas a per-frame hook fails again and brings both to 2.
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
        // Taken once and read again after the second frame; the row neither loads another scene
        // nor destroys the object, so the pointer stays good.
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
        // Other begins inactive and is the first entry of the list. It is active afterwards only
        // in the row that uses the list: entry 0 was shown, then entry 1 threw.
        EXPECT_EQ(game.find("Other")->activeSelf(), std::string(r.use) == "targets")
            << "the list's first element was shown before the second failed";
        // Other components carry on in the same frame.
        EXPECT_EQ(game.countLog("bystander Late f1"), 1) << game.logText();

        game.frames(1);
        // A component that threw is not switched off: its hook is called again in the next frame
        // and logs a second error.
        EXPECT_EQ(game.countLog("[error]"), r.everyFrame ? 2 : 1) << game.logText();
        EXPECT_EQ(user->work, r.everyFrame ? 2 : 1);
        EXPECT_EQ(game.countLog("bystander Late f2"), 1);
    }
}

// Destroys its victim from update() in the given frame and reports what its handles say.
class CoreTestRefKiller : public swim::Component {
public:
    swim::ObjectRef victim;
    // Points at a component on the victim's child, so the reports also show that destroying an
    // object takes its children along.
    swim::Ref<CoreTestRefBystander> victimPart;
    int atFrame = 2;
    static void describe(swim::ClassBuilder<CoreTestRefKiller>& c) {
        c.field("victim", &CoreTestRefKiller::victim);
        c.field("victimPart", &CoreTestRefKiller::victimPart);
        c.field("atFrame", &CoreTestRefKiller::atFrame);
    }
    void update() override {
        long f = swim::game_time::frame();
        // With atFrame 2, frame 2 destroys and reports, and each later frame reports and then
        // throws. Before frame 2 nothing happens.
        if (f == atFrame) {
            swim::scenes::destroy(*victim);
            swim::scenes::destroy(*victim);  // twice is harmless
            report("after destroy");
        } else if (f > atFrame) {
            // Comes before the line that throws, so every later frame leaves one report as well as
            // one error.
            report("later");
            swim::log("victim is " + victim->name());  // throws
        }
    }
    void afterFrame() override {
        if (swim::game_time::frame() == atFrame) report("after frame hook");
    }

private:
    // Reads the handle through get(), which gives null for a victim that is gone, where the arrow
    // operator would throw. This lets it describe a dead handle without ending the hook.
    void report(const std::string& when) {
        swim::SceneObject* o = victim.get();
        swim::log("killer " + when + ": victim " + (o ? std::string("resolves") : std::string("gone")) +
                  (o && o->destroyed() ? ", destroyed" : "") + ", part " + (victimPart ? "resolves" : "gone"));
    }
};
SWIM_COMPONENT(CoreTestRefKiller);

TEST(CoreMissingReferences, AHandleToADestroyedObjectStopsResolvingAtTheEndOfTheFrame) {
    TestGame game({{0, R"({"objects": [
        {"name": "Killer", "components": [{"type": "CoreTestRefKiller", "victim": "Victim", "victimPart": "Victim/Child"}]},
        {"name": "Victim", "components": [{"type": "CoreTestRefBystander"}],
         "children": [{"name": "Child", "components": [{"type": "CoreTestRefBystander"}]}]}
    ]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    // A handle held outside any component, to check that it dies together with the ones in the
    // killer's fields.
    swim::ObjectRef victim = game.find("Victim")->ref();
    // Frame 2 runs to its end here, so the destruction asked for in its update has been carried
    // out by the time the checks below run.
    game.frames(2);

    // For the rest of frame 2 the handles still resolve, in update and in afterFrame, and only the
    // destroyed mark gives the object away.
    EXPECT_EQ(game.countLog("killer after destroy: victim resolves, destroyed, part resolves"), 1) << game.logText();
    EXPECT_EQ(game.countLog("killer after frame hook: victim resolves, destroyed, part resolves"), 1);
    // Destroyed objects get no more per-frame hooks, not even later in the same frame.
    EXPECT_EQ(game.countLog("bystander Victim f2"), 0) << game.logText();
    EXPECT_EQ(game.countLog("bystander Child f2"), 0);
    // One line despite two calls to destroy(): the second call does not run the disabled hook
    // again.
    EXPECT_EQ(game.countLog("bystander Victim disabled"), 1);
    EXPECT_FALSE(victim.alive());
    EXPECT_EQ(game.find("Victim"), nullptr);
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();

    // Frames 3 and 4 each leave one "later" report and one error, hence the two of each below.
    game.frames(2);
    EXPECT_EQ(game.countLog("killer later: victim gone, part gone"), 2) << game.logText();
    auto errors = game.logLines("[error]");
    ASSERT_EQ(errors.size(), 2u) << game.logText();
    for (const std::string part : {"CoreTestRefKiller", "\"Killer\"", "update", "field victim",
                                   "reference to a destroyed scene object"})
        EXPECT_NE(errors[0].find(part), std::string::npos) << "missing \"" << part << "\" in " << errors[0];
    // Called from the test there is no hook around it to end, so the exception reaches the caller
    // instead of becoming a log line.
    EXPECT_THROW(victim.deref(), swim::MissingReference);
}

}  // namespace
