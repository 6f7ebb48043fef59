// The order of hooks within a frame and around scene loads, as scripts rely on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

// Writes one log line per hook: "<label> <hook> f<frame>".
class CoreTestOrderRecorder : public swim::Component {
public:
    std::string label = "?";
    bool ticker = false;        // starts the sequence "tick" from start()
    int loadAtFrame = -1;       // asks for scene `loadIndex` from update() in that frame
    int loadIndex = 1;
    swim::ObjectRef wake;       // enabled (its recorder) when something enters this trigger

    static void describe(swim::ClassBuilder<CoreTestOrderRecorder>& c) {
        c.field("label", &CoreTestOrderRecorder::label);
        c.field("ticker", &CoreTestOrderRecorder::ticker);
        c.field("loadAtFrame", &CoreTestOrderRecorder::loadAtFrame);
        c.field("loadIndex", &CoreTestOrderRecorder::loadIndex);
        c.field("wake", &CoreTestOrderRecorder::wake);
        c.sequence("tick", &CoreTestOrderRecorder::tick);
    }

    void created() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onDisabled() override { note("disabled"); }
    void start() override {
        note("start");
        if (ticker) startSequence("tick");
    }
    void update() override {
        note("update");
        if (swim::game_time::frame() == loadAtFrame) {
            swim::scenes::load(loadIndex);
            loadRequested_ = true;
        }
    }
    void afterFrame() override {
        note("afterFrame");
        if (loadRequested_) {
            // Still the old scene until the frame is over.
            note("sees scene " + std::to_string(swim::scenes::currentIndex()) +
                 (swim::scenes::find(object().path()) ? " and itself" : " without itself"));
        }
    }
    void gui() override { note("gui"); }
    void triggerEntered(swim::SceneObject& other) override {
        note("triggerEntered " + other.name());
        if (wake) wake->require<CoreTestOrderRecorder>().setEnabled(true);
    }

    swim::Sequence tick() {
        for (;;) {
            note("sequence");
            co_await swim::wait(0);
        }
    }

private:
    void note(const std::string& what) {
        swim::log(label + " " + what + " f" + std::to_string(swim::game_time::frame()));
    }
    bool loadRequested_ = false;
};
SWIM_COMPONENT(CoreTestOrderRecorder);

std::vector<std::string> recorderLines(const TestGame& game) {
    std::vector<std::string> out;
    for (const auto& l : game.log())
        if (l.rfind("[", 0) != 0) out.push_back(l);  // the runtime's own lines start with a tag
    return out;
}

constexpr const char* kTwoRecorders = R"({"objects": [
    {"name": "A", "components": [{"type": "CoreTestOrderRecorder", "label": "a", "ticker": true}]},
    {"name": "B", "components": [{"type": "CoreTestOrderRecorder", "label": "b"}]}
]})";

TEST(CoreFrameOrder, HooksOfAFrameRunInTheDocumentedOrder) {
    TestGame game({{0, kTwoRecorders}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    // Created and enabled at load, in scene order; nothing starts before the first frame.
    EXPECT_EQ(recorderLines(game),
              (std::vector<std::string>{"a created f0", "a enabled f0", "b created f0", "b enabled f0"}));

    game.clearLog();
    game.frames(1);
    // Start hooks before any per-frame hook; a sequence started from start() runs its first step
    // at once and, waiting for 0 s, is not resumed again in the same frame.
    EXPECT_EQ(recorderLines(game), (std::vector<std::string>{"a start f1", "a sequence f1", "b start f1",
                                                             "a update f1", "b update f1", "a afterFrame f1",
                                                             "b afterFrame f1", "a gui f1", "b gui f1"}))
        << game.logText();

    game.clearLog();
    game.frames(1);
    // Per-frame hooks, then sequences, then after-frame hooks, then GUI hooks.
    EXPECT_EQ(recorderLines(game),
              (std::vector<std::string>{"a update f2", "b update f2", "a sequence f2", "a afterFrame f2",
                                        "b afterFrame f2", "a gui f2", "b gui f2"}))
        << game.logText();
}

TEST(CoreFrameOrder, TriggerEventsComeBeforeStartHooksAndPerFrameHooks) {
    // A static trigger at the origin and a kinematic box far away; the box is moved into the
    // trigger between frames. The trigger's recorder enables a sleeping recorder, which must
    // start in the same frame, since start hooks follow the physics steps.
    TestGame game({{0, R"({"objects": [
        {"name": "Zone", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "CoreTestOrderRecorder", "label": "zone", "wake": "Sleeper"}]},
        {"name": "Mover", "position": [10, 0, 0], "components": [
            {"type": "PhysicsBody"}, {"type": "BoxCollider"}]},
        {"name": "Sleeper", "components": [
            {"type": "CoreTestOrderRecorder", "label": "sleeper", "enabled": false}]}
    ]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(2);
    ASSERT_EQ(game.countLog("triggerEntered"), 0) << game.logText();

    game.find("Mover")->transform().setPosition({0.5f, 0, 0});
    game.clearLog();
    game.frames(1);
    EXPECT_EQ(recorderLines(game),
              (std::vector<std::string>{"zone triggerEntered Mover f3", "sleeper enabled f3", "sleeper start f3",
                                        "zone update f3", "sleeper update f3", "zone afterFrame f3",
                                        "sleeper afterFrame f3", "zone gui f3", "sleeper gui f3"}))
        << game.logText();
}

TEST(CoreFrameOrder, SceneLoadRequestedInAFrameHappensAfterThatFrame) {
    TestGame game({{0, R"({"objects": [
                       {"name": "Old", "components": [
                           {"type": "CoreTestOrderRecorder", "label": "old", "loadAtFrame": 2, "loadIndex": 1}]}
                   ]})"},
                   {1, R"({"objects": [
                       {"name": "New", "components": [{"type": "CoreTestOrderRecorder", "label": "new"}]}
                   ]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);
    game.clearLog();

    game.frames(1);
    // The old scene's objects see the rest of the frame out; then the new scene is built and its
    // created and enabled hooks run; its start hooks wait for the next frame.
    EXPECT_EQ(recorderLines(game),
              (std::vector<std::string>{"old update f2", "old afterFrame f2", "old sees scene 0 and itself f2",
                                        "old gui f2", "new created f2", "new enabled f2"}))
        << game.logText();
    int loaded = game.logIndex("[scene] loaded 1");
    ASSERT_GE(loaded, 0) << game.logText();
    EXPECT_GT(loaded, game.logIndex("old gui f2"));
    EXPECT_LT(loaded, game.logIndex("new created f2"));
    EXPECT_EQ(game.rt().sceneIndex(), 1);
    EXPECT_EQ(game.find("Old"), nullptr);
    ASSERT_NE(game.find("New"), nullptr);

    game.clearLog();
    game.frames(1);
    EXPECT_EQ(recorderLines(game), (std::vector<std::string>{"new start f3", "new update f3", "new afterFrame f3",
                                                             "new gui f3"}))
        << game.logText();
}

}  // namespace
