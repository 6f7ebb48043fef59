// The path-following mover: its looped path, how it turns, and its finish ray that counts it
// into the swimming race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/PathFollower.hpp"
#include "missions/SwimmingRace.hpp"
#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::Vec3;
using swim::test_support::TestGame;

// Writes a vector as a JSON array. std::to_string prints six decimals, so smaller fractions are
// lost.
std::string vec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// Builds the Path object with children W0, W1 and so on, in the order given. The comma goes before
// each child but the first, so an empty list still yields valid JSON with no children.
std::string path(const std::vector<Vec3>& points) {
    std::string kids;
    for (size_t i = 0; i < points.size(); ++i)
        kids += std::string(i ? ", " : "") + R"({"name": "W)" + std::to_string(i) + R"(", "position": )" +
                vec(points[i]) + "}";
    return R"({"name": "Path", "children": [)" + kids + "]}";
}

constexpr const char* kAnimator =
    R"({"type": "Animator", "clips": [{"name": "swimedge", "length": 1}, {"name": "swimming", "length": 1, "loop": true}]})";

// mover is bare JSON key text that follows a comma already written, so it must not be empty. extra
// comes after the path object and has to bring its own leading comma, as finishBox does. An empty
// moverComponents drops the animator together with its comma.
std::string moverScene(const std::string& mover, const std::vector<Vec3>& points, const std::string& extra = "",
                       const std::string& moverComponents = kAnimator) {
    return R"({"objects": [
      {"name": "Mover", "components": [)" + moverComponents + (moverComponents.empty() ? "" : ", ") +
           R"({"type": "PathFollower", "pathsGiven": "Path", )" + mover + R"(}]},
      )" + path(points) + extra + "]}";
}

struct MoverGame {
    TestGame game;
    PathFollower* mover = nullptr;
    explicit MoverGame(std::string scene) : game({{0, std::move(scene)}}) {
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed load
        // is recorded with EXPECT_TRUE. mover is null if the component is not found.
        EXPECT_TRUE(game.load(0)) << game.logText();
        mover = game.find("Mover")->get<PathFollower>();
    }
    swim::Transform& tr() { return game.find("Mover")->transform(); }
};

void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(MissionsMover, TravelsAThreePointPathInOrderWithoutEnd) {
    std::vector<Vec3> points = {{0, 0, 2}, {2, 0, 2}, {2, 0, 0}};
    MoverGame g(moverScene(R"("speed": 6)", points));
    ASSERT_NE(g.mover, nullptr);
    // Records each waypoint index the mover heads for, starting with 0, and adds an entry only
    // when the index changes.
    std::vector<int> heading{0};
    for (int f = 0; f < 600; ++f) {
        g.game.frames(1);
        int now = g.mover->counter;
        if (now != heading.back()) {
            // It only moves on once it has reached the waypoint it was heading for.
            Vec3 reached = points[static_cast<size_t>(heading.back())];
            // The small addition to kArrival allows for float rounding.
            EXPECT_LT(swim::distance(g.tr().position(), reached), PathFollower::kArrival + 1e-4f) << "frame " << f;
            heading.push_back(now);
        }
    }
    // Ten seconds at speed 6 make about 60 units, and one round is 2 + 2 + 2.83 units, so nine
    // entries are a loose lower bound.
    ASSERT_GE(heading.size(), 9u) << "several rounds in ten seconds";
    // The entries must run 0, 1, 2, 0, 1, 2; a skipped or reversed waypoint breaks the pattern.
    for (size_t i = 0; i < heading.size(); ++i) EXPECT_EQ(heading[i], static_cast<int>(i % 3)) << "step " << i;
    ASSERT_EQ(g.mover->Targets.size(), 3u);
    EXPECT_EQ(g.mover->Targets[1].get(), g.game.find("Path/W1"));
    EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
}

TEST(MissionsMover, OneWaypointPathGoesThereAndStays) {
    MoverGame g(moverScene(R"("speed": 3)", {{1, 0, 1}}));
    // The way is about 1.41 units, under half a second at speed 3, so after two seconds the mover
    // has long settled. It must lie exactly on the waypoint, not just within arrival distance.
    g.game.frames(120);
    Vec3 there = g.tr().position();
    EXPECT_EQ(there, (Vec3{1, 0, 1}));
    g.game.frames(60);
    EXPECT_EQ(g.tr().position(), there);
    EXPECT_EQ(g.mover->counter, 0);
}

TEST(MissionsMover, TurnsOnlyAboutTheVertical) {
    struct Row {
        const char* what;
        float speed;
        Vec3 waypoint;
        int frames;
        Vec3 position;
        Vec3 forward;
    };
    // Frames last 1/60 s. In the second row, 30 frames at speed 1 cover 0.5 units along (0, 0.6,
    // 0.8), which gives (0, 0.3, 0.4). The third covers the same length in 15 frames at speed 2.
    // The expected forward has no y part even though the movement does.
    const Row rows[] = {
        {"speed 0 stays but faces its waypoint", 0, {5, 0, 0}, 10, {0, 0, 0}, {1, 0, 0}},
        {"a waypoint above: moves in 3D, stays level", 1, {0, 3, 4}, 30, {0, 0.3f, 0.4f}, {0, 0, 1}},
        {"a waypoint below and behind", 2, {0, -6, -8}, 15, {0, -0.3f, -0.4f}, {0, 0, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MoverGame g(moverScene("\"speed\": " + std::to_string(r.speed), {r.waypoint}));
        g.game.frames(r.frames);
        expectNear(g.tr().position(), r.position, 1e-3f, "position");
        expectNear(g.tr().forward(), r.forward, 1e-3f, "facing");
    }
}

TEST(MissionsMover, EmptyPathNeitherMovesNorTurns) {
    MoverGame g(moverScene(R"("speed": 5)", {}));
    // A heading of 30 degrees is set first, so that a turn back to zero would be noticed.
    g.tr().setEulerAngles({0, 30, 0});
    g.game.frames(30);
    EXPECT_EQ(g.tr().position(), (Vec3{0, 0, 0}));
    EXPECT_NEAR(g.tr().angles().y, 30, 1e-3f);
    EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
}

// A box of size 1 whose near face is `face` units ahead of the mover along +z, or beside it.
std::string finishBox(const char* name, float face, bool trigger, float sideways = 0) {
    // The box is centred half its size beyond the near face: a face at 0.5 puts the centre at z =
    // 1. The text begins with a comma so it can be passed as moverScene's extra.
    return std::string(R"(, {"name": ")") + name + R"(", "position": )" + vec({sideways, 0, face + 0.5f}) +
           R"(, "components": [{"type": "BoxCollider", "isTrigger": )" + (trigger ? "true" : "false") + "}]}";
}

TEST(MissionsMover, FinishRayStopsTheMoverAndCountsItOnce) {
    struct Row {
        const char* what;
        const char* name;
        float face;
        bool trigger;
        float sideways;
        Vec3 offset;
        bool animator;
        bool seen;      // the name log line
        bool finishes;  // stops and counts
        int result;
    };
    // The finish needs an exact name match and a hit within 1 unit of the ray's origin. With a
    // face at 1.5 the ray falls short, but an offset of 1 along z leaves only 0.5 to cover.
    const Row rows[] = {
        {"the finish half a unit ahead", "helidestination", 0.5f, false, 0, {}, true, true, true, 1},
        {"the finish as a trigger volume", "helidestination", 0.5f, true, 0, {}, true, true, true, 1},
        {"another collider in the same place", "wall", 0.5f, false, 0, {}, true, true, false, 0},
        {"a name that only starts like the finish", "helidestination2", 0.5f, false, 0, {}, true, true, false, 0},
        {"the finish beyond the ray's 1 unit", "helidestination", 1.5f, false, 0, {}, true, false, false, 0},
        {"the ray's origin moved ahead by the offset", "helidestination", 1.5f, false, 0, {0, 0, 1}, true, true, true, 1},
        {"the finish beside the mover", "helidestination", 0.5f, false, 3, {}, true, false, false, 0},
        {"no animator: stops, but the count is lost", "helidestination", 0.5f, false, 0, {}, false, true, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The speed is kept low so that 61 frames move the mover only about 0.1 units. A finish
        // 1.5 units away therefore stays out of reach for the whole row.
        std::string mover = R"("speed": 0.1, "frontoffSets": )" + vec(r.offset);
        MoverGame g(moverScene(mover, {{0, 0, 30}}, finishBox(r.name, r.face, r.trigger, r.sideways),
                               r.animator ? kAnimator : ""));
        g.game.frames(1);
        EXPECT_EQ(g.game.countLog(r.name) > 0, r.seen) << g.game.logText();
        // Without an animator the mover is switched off as well, though nothing is counted: it
        // disables itself before it needs the animator, and the count comes after that.
        bool stopped = r.finishes || (r.seen && !r.animator);
        EXPECT_EQ(g.mover->enabled(), !stopped);
        Vec3 after1 = g.tr().position();
        if (r.animator)
            EXPECT_GT(after1.z, 0.0f) << "the path step still runs in the frame of the finish";
        else
            EXPECT_EQ(after1.z, 0.0f) << "the failed finish ends the frame's step before the path step";
        g.game.frames(60);
        // Result belongs to the class, not to an object, yet each row expects it to start from
        // zero. The 60 extra frames would reveal a second count.
        EXPECT_EQ(SwimmingRace::Result, r.result);
        if (stopped) {
            EXPECT_EQ(g.tr().position(), after1) << "stopped from the next frame on";
        } else {
            EXPECT_GT(g.tr().position().z, after1.z);
        }
        if (r.finishes) {
            EXPECT_EQ(g.game.countLog("value1"), 1);
            EXPECT_EQ(g.game.find("Mover")->require<swim::Animator>().state(), "swimedge");
        }
        EXPECT_EQ(g.game.logContains("[error]"), r.seen && !r.animator) << g.game.logText();
    }
}

// The finish is hit in the first frame and disables the mover, but that frame's path step would
// still run. The flag has to hold back that one step, which would otherwise move the mover about
// 0.067 units along x and turn it away from +z.
TEST(MissionsMover, PoliceCarContactFreezesThePathButNotTheFinishRay) {
    MoverGame g(moverScene(R"("speed": 4, "isCollideWithPoliceCar": true)", {{5, 0, 0}},
                           finishBox("helidestination", 0.3f, false)));
    g.game.frames(30);
    EXPECT_EQ(g.tr().position(), (Vec3{0, 0, 0}));
    expectNear(g.tr().forward(), {0, 0, 1}, 1e-5f, "not turned");
    EXPECT_EQ(SwimmingRace::Result, 1);
    EXPECT_FALSE(g.mover->enabled());
}

TEST(MissionsMover, ReEnabledAtTheFinishItCountsItselfInAgain) {
    // Speed 0 keeps the mover in front of the box, so its ray hits the finish again once it is
    // switched back on.
    MoverGame g(moverScene(R"("speed": 0)", {{0, 0, 30}}, finishBox("helidestination", 0.5f, false)));
    g.game.frames(5);
    // Five frames give one count because the mover disables itself on the first hit. It keeps no
    // memory of having finished, so enabling it again raises the total to 2.
    EXPECT_EQ(SwimmingRace::Result, 1);
    g.mover->setEnabled(true);
    g.game.frames(5);
    EXPECT_EQ(SwimmingRace::Result, 2);
    EXPECT_EQ(g.game.countLog("value2"), 1);
}

}  // namespace
