// Services: the runtime makes the registered ones, calls each hook at its point of the frame and
// of the program run, lets a service take the input away and add to the state dump, and routes
// the device's links to the service that has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Service.hpp"
#include "engine/core/StateDump.hpp"
#include "platform/Describe.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::engine::Runtime;
using swim::engine::Scene;
using swim::test_support::TestGame;

// The leading space lets a hook append this straight to its name, giving for example "service
// inputPhase f1".
std::string at() { return " f" + std::to_string(swim::game_time::frame()); }

// Logs each of its hooks as "service <hook> f<frame>".
class RecordingService : public swim::engine::Service {
public:
    // The test flips this between frames. It starts false, so the scene keeps its input unless a
    // test asks otherwise.
    bool capture = false;
    const char* name() const override { return "recording"; }
    void programStart(Runtime&) override { swim::log("service programStart"); }
    void inputPhase(Runtime&) override { swim::log("service inputPhase" + at()); }
    bool capturesInput() const override { return capture; }
    // std::to_string prints six decimals, so a step of 1/60 s reads 0.016667, the spelling the
    // expected order relies on.
    void fixedStep(Runtime&, float dt) override { swim::log("service fixedStep " + std::to_string(dt) + at()); }
    void afterFrame(Runtime&) override { swim::log("service afterFrame" + at()); }
    void sceneLoaded(Runtime&, Scene& s) override { swim::log("service sceneLoaded " + std::to_string(s.buildIndex())); }
    void sceneUnloading(Runtime&, Scene& s) override {
        swim::log("service sceneUnloading " + std::to_string(s.buildIndex()));
    }
    // Adds one entry under the service's own name and leaves the rest of the state alone.
    void dump(const Runtime& rt, nlohmann::json& state) const override { state["recording"] = rt.frameCount(); }
};

// Writes to the same log as RecordingService, so one list can show how component and service hooks
// interleave.
class CoreTestServiceProbe : public swim::Component {
public:
    static void describe(swim::ClassBuilder<CoreTestServiceProbe>&) {}
    void created() override { swim::log("component created"); }
    void start() override { swim::log("component start" + at()); }
    void physicsStep() override { swim::log("component physicsStep" + at()); }
    void afterFrame() override { swim::log("component afterFrame" + at()); }
};
SWIM_COMPONENT(CoreTestServiceProbe);

// Names the component by its class name as a string, so the two must be renamed together.
constexpr const char* kScene = R"({"objects": [{"name": "Probe", "components": [{"type": "CoreTestServiceProbe"}]}]})";

// No scene is loaded here: the services must exist as soon as the game does. The comparison is
// exact, so adding or reordering a registered service means updating this list.
TEST(Services, EveryRuntimeMakesTheRegisteredOnesInOrder) {
    TestGame game({{0, kScene}});
    std::vector<std::string> names;
    for (const auto& s : game.rt().services()) names.push_back(s->name());
    EXPECT_EQ(names, (std::vector<std::string>{"ads", "interpolation", "audio"}));
}

TEST(Services, EachHookRunsAtItsPointOfTheFrameAndOfTheProgramRun) {
    TestGame game({{0, kScene}, {1, kScene}});
    // Added before the first load, because the expected order opens with programStart and
    // sceneLoaded 0.
    auto& svc = game.rt().addService(std::make_unique<RecordingService>());
    EXPECT_EQ(game.rt().service<RecordingService>(), &svc);
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1, 1.0 / 30);  // two fixed steps
    // The change of scene waits for the end of the next frame: scene 0 is unloaded only after
    // afterFrame f2.
    swim::scenes::load(1);
    game.frames(1);

    // In a fixed step the service runs before the component, but in afterFrame it runs after it.
    const std::vector<std::string> order = {
        "service programStart",
        "service sceneLoaded 0",
        "component created",
        "service inputPhase f1",
        "component start f1",
        "service fixedStep 0.016667 f1",
        "component physicsStep f1",
        "service fixedStep 0.016667 f1",
        "component physicsStep f1",
        "component afterFrame f1",
        "service afterFrame f1",
        "service inputPhase f2",
        "service afterFrame f2",
        "service sceneUnloading 0",
        "service sceneLoaded 1",
    };
    // Each search starts just past the previous match, so the two identical fixedStep lines need
    // two separate log entries: a match at 5 makes the next search start at 6. Other lines may
    // stand in between.
    int from = 0;
    for (const auto& line : order) {
        int i = game.logIndex(line, from);
        ASSERT_GE(i, 0) << "\"" << line << "\" missing or out of order in\n" << game.logText();
        from = i + 1;
    }
    // The ordered search skips over extra lines, so this count is what catches a surplus step.
    EXPECT_EQ(game.countLog("service fixedStep"), 2 + 1);  // the second frame has one step
    EXPECT_EQ(swim::engine::stateDump(game.rt())["recording"], 2);
}

TEST(Services, AServiceThatCapturesTheInputKeepsItFromTheScene) {
    TestGame game({{0, kScene}});
    auto& svc = game.rt().addService(std::make_unique<RecordingService>());
    ASSERT_TRUE(game.load(0));
    // The pass without capture comes first and proves that the press does reach the scene;
    // otherwise the second pass could succeed merely because no input arrived.
    for (bool capture : {false, true}) {
        svc.capture = capture;
        game.pointerDown({10, 10});
        game.frames(1);
        EXPECT_EQ(game.rt().inputCaptured(), capture);
        EXPECT_EQ(game.rt().input().buttonDown(0), !capture) << "captured: " << capture;
        // Lets go and runs a frame, so the next pass begins with the button up.
        game.pointerUp();
        game.frames(1);
    }
}

TEST(Services, TheDeviceLinksGoToTheServiceThatHasThem) {
    // Records calls in a list and logs nothing, so any "[device]" line must come from elsewhere.
    struct Links : swim::engine::DeviceLinks {
        std::vector<std::string> calls;
        const char* name() const override { return "links"; }
        void openUrl(const std::string& url) override { calls.push_back("open " + url); }
        void vibrate() override { calls.push_back("vibrate"); }
    };
    TestGame game({{0, kScene}});
    ASSERT_TRUE(game.load(0));
    // With no Links service added yet, the calls end up as log lines.
    swim::device::openUrl("https://store.example.org/a");
    swim::device::vibrate();
    EXPECT_TRUE(game.logContains("[device] open URL https://store.example.org/a"));
    EXPECT_TRUE(game.logContains("[device] vibrate"));
    // Drops the lines just checked, which would otherwise fail the last expectation.
    game.clearLog();
    // Added after the scene has loaded, so the routing must also find a service that arrives
    // mid-run.
    auto& links = game.rt().addService(std::make_unique<Links>());
    swim::device::openUrl("https://store.example.org/b");
    swim::device::vibrate();
    EXPECT_EQ(links.calls, (std::vector<std::string>{"open https://store.example.org/b", "vibrate"}));
    // The service replaces the logging; a call must not go to both.
    EXPECT_FALSE(game.logContains("[device]")) << game.logText();
}

}  // namespace
