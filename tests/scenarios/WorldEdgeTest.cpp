// The edges of the pizza levels' worlds: each town or garden ends in a wall or a hedge that holds
// the car or the walker on the ground, and whatever still gets below the world fails the level a
// moment later with the failure dialog instead of falling until the clock runs out.
//
// The walls are shown by the shipped losing scripts that drive or walk into them (run as
// processes of their own, read from their dumps and logs); the fall-out guard by the real game in
// this process, from the shipped build manifest, with the player's car or walker put below the
// ground after START.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "app/RunnerOptions.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "support/GameRun.hpp"

#ifndef SWIM_SOURCE_DIR
#error "SWIM_SOURCE_DIR must name the repository root"
#endif

namespace fs = std::filesystem;
using nlohmann::json;
using namespace swim;
using namespace swim::test_support;

namespace {

struct EdgeCase {
    int scene;
    const char* body;   // the car or the walker the player moves
    int axis;           // 0: x, 2: z
    double edge;        // where the ground ends along that axis
    const char* panel;  // how the run ends
    long wallLives;     // lives lost on the wall (the car levels)
};

class WorldEdges : public Scenario, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(WorldEdges, TheWallAtTheEdgeHoldsThePlayerOnTheGround) {
    const EdgeCase& c = GetParam();
    Outcome r = run({"--scene", std::to_string(c.scene), "--ads", "none", "--input", script(c.scene, "lose_edge")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    std::string file = c.scene == 15 ? "level_13" : c.scene == 16 ? "level_14" : "level_15";
    json near = r.dump(file + "_edge_near.json");
    json held = r.dump(file + "_edge_held.json");
    const json& before = objectAt(near, c.body);
    const json& after = objectAt(held, c.body);
    ASSERT_TRUE(before.is_object() && after.is_object());
    double approach = std::abs(before["position"][c.axis].get<double>()), stop = std::abs(after["position"][c.axis].get<double>());
    EXPECT_GT(stop, std::abs(c.edge) - 4) << "the run did reach the edge";
    EXPECT_GT(stop, approach) << "it was heading for the edge";
    EXPECT_LT(stop, std::abs(c.edge) - 0.5) << "held inside the wall";
    EXPECT_GT(after["position"][1].get<double>(), -1.0) << "still on the ground";
    EXPECT_EQ(r.countStartingWith("fell out of the world"), 0);
    EXPECT_EQ(r.countStartingWith("Bus Takra with Cone Wall"), c.wallLives) << r.describe();
    expectDialog(r.final(), c.panel);
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldEdges,
                         ::testing::Values(EdgeCase{15, "Player/CarRig/PlayerCar", 0, -60, "UI/Failed", 3},
                                           EdgeCase{16, "Player/CarRig/PlayerCar", 0, -60, "UI/Failed", 3},
                                           EdgeCase{17, "Player/Walker", 2, -60, "UI/TimesUp", 0}),
                         [](const auto& info) { return "Scene" + std::to_string(info.param.scene); });

// ---- The fall-out guard, in this process -----------------------------------------------------

struct FallCase {
    int scene;
    const char* body;
};

class FallOut : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallOut, SomethingBelowTheWorldFailsTheLevelWithinSeconds) {
    const FallCase& c = GetParam();
    app::RunnerOptions o;
    o.headless = true;
    o.scene = c.scene;
    o.ads = app::AdsMode::None;
    o.manifest = (fs::path(SWIM_SOURCE_DIR) / "assets/build.json").string();
    fs::path store = fs::temp_directory_path() / ("swim-fall-out-" + std::to_string(::getpid()) + ".txt");
    fs::remove(store);
    o.store = store.string();
    std::vector<std::string> log;
    std::string error;
    auto rt = app::startGame(o, [&](const std::string& line) { log.push_back(line); }, error);
    ASSERT_TRUE(rt) << error;
    app::InputScriptResult s = app::parseInputScript("at 1.0 tap-object MD/LSB via HUD\n", "start.input");
    ASSERT_TRUE(s.ok()) << s.error;
    app::InputPlayer player(s.commands, *rt, "start.input");
    auto frame = [&] {
        ASSERT_TRUE(player.beforeFrame(1.0 / 60)) << player.error();
        rt->frame(1.0 / 60);
    };
    for (int f = 0; f < 120; ++f) frame();
    SceneObject* body = rt->scene()->find(c.body);
    ASSERT_TRUE(body && body->activeInTree()) << c.body << " takes part after START";
    SceneObject* failed = rt->scene()->find("UI/Failed");
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->activeSelf());
    // Put below the ground, as a car that left the edge would be a second later.
    Vec3 p = body->transform().position();
    body->transform().setPosition({p.x, -20, p.z});
    int frames = 0;
    while (!failed->activeSelf() && frames < 600) {
        frame();
        ++frames;
    }
    EXPECT_LT(frames, 3 * 60) << "the failure dialog within a few seconds";
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_EQ(std::count(log.begin(), log.end(), "fell out of the world: " + body->name()), 1);
    EXPECT_FALSE(rt->scene()->find("UI/TimesUp")->activeSelf());
    for (const std::string& l : log) EXPECT_NE(l.rfind("[error]", 0), 0u) << l;
    rt.reset();
    fs::remove(store);
}

INSTANTIATE_TEST_SUITE_P(Levels, FallOut,
                         ::testing::Values(FallCase{15, "Player/CarRig/PlayerCar"},
                                           FallCase{16, "Player/CarRig/PlayerCar/Walker"},
                                           FallCase{17, "Player/Walker"}),
                         [](const auto& info) { return "Scene" + std::to_string(info.param.scene); });

}  // namespace
