// The figures' models: closed solids facing outwards, modest in size, and their parts moved by the
// poses the drawing works out from the shipped walker's, swimmer's and workers' clips and the
// helicopter's rotor; the shipped scenes' people, trolleys, showcase excavators and parked
// helicopter drawn as figures over their hidden plain shapes, with the same state dumps as
// without them.
#ifdef SWIM_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "app/RunnerOptions.hpp"
#include "engine/core/DrawList.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/StateDump.hpp"
#include "engine/render/Models.hpp"
#include "platform/Animation.hpp"
#include "platform/Figure.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "support/TestGame.hpp"
#include "vehicles/FanSpinAboutY.hpp"

namespace swim::engine::render {
namespace {

using swim::test_support::TestGame;
using nlohmann::json;
namespace fs = std::filesystem;

// The closed-solid test walks this list, so a new model is checked there once it is added here.
// The coarse wheel is listed as a shape of its own, because nothing else puts its mesh through
// that test.
constexpr ShapeKind kModels[] = {ShapeKind::Person,     ShapeKind::Swimmer,   ShapeKind::Car,    ShapeKind::Wheel,
                                 ShapeKind::Bus,        ShapeKind::Dumper,    ShapeKind::Helicopter, ShapeKind::Excavator,
                                 ShapeKind::Track,      ShapeKind::Worker,    ShapeKind::Driver, ShapeKind::Operator,
                                 ShapeKind::Trolley,    ShapeKind::WheelFar};

// Built on the first call and kept for the whole run, so references into its vertices and ranges
// stay valid between calls.
const MeshData& shapes() {
    static const MeshData d = buildShapes();
    return d;
}

// The triangles of one shape, as vertex numbers.
std::vector<std::array<uint32_t, 3>> trianglesOf(ShapeKind kind) {
    const MeshData& d = shapes();
    const MeshRange& r = d.ranges[static_cast<int>(kind)];
    std::vector<std::array<uint32_t, 3>> out;
    // Stops before a last group of fewer than three indices. With firstIndex 6 and indexCount 6 it
    // takes the groups at 6 and 9, as 9 + 2 is still below 12. The numbers stored index the shared
    // vertex list directly, which is what position() expects.
    for (uint32_t i = r.firstIndex; i + 2 < r.firstIndex + r.indexCount; i += 3)
        out.push_back({d.indices[i], d.indices[i + 1], d.indices[i + 2]});
    return out;
}

Vec3 position(uint32_t v) {
    const MeshVertex& m = shapes().vertices[v];
    return {m.px, m.py, m.pz};
}

// Positions to whole tenths of a millimetre, so that the copies of a corner (one per flat face)
// count as one point.
using Key = std::tuple<long, long, long>;
// Rounding makes 0.5 and 0.50001 the same key, 5000, where comparing floats would see two points
// and report an open edge between faces that do meet.
Key keyOf(Vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Points joined by edges into separate pieces.
struct Pieces {
    // Union-find: ids gives each point a number, and up holds for each number another one of the
    // same piece, or itself when it stands for the piece.
    std::map<Key, int> ids;
    std::vector<int> up;
    int find(const Key& k) {
        auto [it, added] = ids.emplace(k, static_cast<int>(up.size()));
        // A point seen for the first time gets the next free number and points to itself, a piece
        // of one. The number is the size of up before the push, so it is also its index there.
        if (added) up.push_back(it->second);
        return root(it->second);
    }
    // Follows the links to the number that points to itself, and makes each step skip a link on
    // the way, so that long chains shorten with use. The root of a piece does not change by this.
    int root(int i) {
        while (up[i] != i) i = up[i] = up[up[i]];
        return i;
    }
    // Hangs one root under the other. For two points already in one piece it writes the root onto
    // itself, which changes nothing.
    void join(int a, int b) { up[root(a)] = root(b); }
};

TEST(RenderModels, EveryModelIsClosedWithItsNormalsOutwardsAndStaysLowPoly) {
    for (ShapeKind kind : kModels) {
        SCOPED_TRACE(kind == ShapeKind::WheelFar ? "wheel, coarse" : modelName(kind));
        auto tris = trianglesOf(kind);
        ASSERT_FALSE(tris.empty());
        // Closed and wound one way: every edge is crossed once each way.
        std::map<std::pair<Key, Key>, int> edges;
        Pieces pieces;
        // Holds vertex numbers, not points: a corner copied for three flat faces counts three
        // times towards the limit below, as it takes three places in the mesh.
        std::set<uint32_t> used;
        for (const auto& t : tris)
            for (int e = 0; e < 3; ++e) {
                Key a = keyOf(position(t[e])), b = keyOf(position(t[(e + 1) % 3]));
                // A triangle adds 1 to its edge a to b and takes 1 from b to a. A neighbour wound
                // the same way runs along that edge from b to a and does the reverse, leaving both
                // at 0. A hole leaves 1 and -1, and so does a neighbour wound the wrong way leave
                // 2 and -2.
                ++edges[{a, b}];
                --edges[{b, a}];
                pieces.join(pieces.find(a), pieces.find(b));
                used.insert(t[e]);
            }
        int open = 0;
        for (const auto& [edge, balance] : edges) open += balance != 0;
        EXPECT_EQ(open, 0) << "edges without a matching neighbour";
        // Each separate piece encloses a positive volume with this winding (counter-clockwise seen
        // from outside in the game's left-handed space): its faces point outwards.
        std::map<int, double> volume;
        for (const auto& t : tris) {
            Vec3 a = position(t[0]), b = position(t[1]), c = position(t[2]);
            // Sums the signed volumes of the tetrahedra between the origin and each triangle; for
            // a closed piece the sum does not depend on where the origin lies. The minus turns the
            // sign for the game's winding. The root is a usable key only now that all edges are
            // joined, since a join can change it. Keeping pieces apart stops a large outward one
            // from hiding a small inward one.
            volume[pieces.find(keyOf(a))] -= dot(a, cross(b, c)) / 6.0;
        }
        for (const auto& [piece, v] : volume) EXPECT_GT(v, 0) << "a piece faces inwards or is flat";
        // The normals agree: each vertex's normal points the way its triangle faces.
        for (const auto& t : tris) {
            Vec3 a = position(t[0]), b = position(t[1]), c = position(t[2]);
            // The factors are swapped against the usual (b - a) x (c - a), for the same winding
            // that gives the volume its minus.
            Vec3 face = cross(c - a, b - a);
            const MeshVertex& m = shapes().vertices[t[0]];
            ASSERT_GT(dot(face, Vec3{m.nx, m.ny, m.nz}), 0) << "a normal against its face";
        }
        EXPECT_LE(used.size(), 2000u) << "a low-poly figure";
        std::cout << modelName(kind) << ": " << used.size() << " vertices, " << tris.size() << " triangles, "
                  << volume.size() << " pieces\n";
    }
}

// A far shape's coarse cut fills the same room as the shape, in far fewer triangles; the shapes
// without one draw as themselves.
TEST(RenderModels, ACoarseCutFillsItsShapesRoomInAFractionOfItsTriangles) {
    auto bounds = [](ShapeKind kind) {
        // Starts inside out, so the first vertex sets both corners whatever its place.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const auto& t : trianglesOf(kind))
            for (uint32_t v : t) {
                Vec3 p = position(v);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
        return std::pair{lo, hi};
    };
    for (ShapeKind kind : {ShapeKind::Wheel, ShapeKind::Sphere, ShapeKind::Capsule, ShapeKind::Cylinder}) {
        ShapeKind coarse = coarseKind(kind);
        SCOPED_TRACE(static_cast<int>(kind));
        // coarseKind gives the kind itself back where there is no coarse cut. Going on from there
        // would compare a shape with itself, and its bounds and radius would agree without proving
        // anything.
        ASSERT_NE(coarse, kind);
        size_t full = trianglesOf(kind).size(), cut = trianglesOf(coarse).size();
        // The cut may have at most half the triangles: 100 allow 50, not 51.
        EXPECT_LE(cut * 2, full) << full << " triangles against " << cut;
        EXPECT_GT(cut, 0u);
        auto [lo, hi] = bounds(kind);
        auto [clo, chi] = bounds(coarse);
        // A coarse ring's corners lie on the round; its flat sides fall a little inside it.
        for (auto [coarseEnd, end] : {std::pair{clo, lo}, std::pair{chi, hi}}) {
            // A flat side between two ring corners lies inside the round, so the bounds may differ
            // a little, but no more than 0.03 at either end of an axis.
            EXPECT_NEAR(coarseEnd.x, end.x, 0.03f);
            EXPECT_NEAR(coarseEnd.y, end.y, 0.03f);
            EXPECT_NEAR(coarseEnd.z, end.z, 0.03f);
        }
        float reach = shapes().ranges[static_cast<int>(kind)].radius;
        EXPECT_GT(reach, 0.49f) << "the sphere round the shape holds its corners";
        // The coarse cut needs nearly the same bounding radius as the full shape, so that a test
        // against that sphere comes out alike for both.
        EXPECT_NEAR(shapes().ranges[static_cast<int>(coarse)].radius, reach, 0.03f);
    }
    for (ShapeKind kind : {ShapeKind::Box, ShapeKind::Plane, ShapeKind::Car, ShapeKind::Person})
        EXPECT_EQ(coarseKind(kind), kind);
    // Starts true, so the check below passes only if the lookup itself clears it.
    bool known = true;
    EXPECT_EQ(shapeKind("", &known), ShapeKind::Box) << "the coarse cuts have no name of their own";
    EXPECT_FALSE(known);
}

// What the drawing gathers from one component.
draw::SceneRecords gathered(Component& c) {
    draw::SceneRecords out;
    const draw::WorldKind* kind = draw::worldKindOf(c);
    // The matrix handed in is a plain identity, so the model matrix that comes back holds the
    // figure's size and offset but not its object's place in the world. A component with no world
    // kind leaves the records empty.
    if (kind) kind->gather(c, Mat4{}, out);
    return out;
}

TEST(RenderModels, AFigureTakesTheColourOfTheShapeItReplacesWhichIsNoLongerDrawn) {
    // The Car has both a hidden shape of its own with red 0.8 and a Shirt child with red 0.2, so
    // taking the wrong one would show. The Walker has no shape of its own and must go by
    // colorFrom, and the Lamp has no shape at all.
    TestGame game({{0, R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Car", "components": [{"type": "Figure", "model": "car"},
                                       {"type": "MeshShape", "hidden": true, "color": [0.8, 0.1, 0.1, 1]}],
         "children": [{"name": "Shirt", "components": [{"type": "MeshShape", "color": [0.2, 0.4, 0.9, 1]}]}]},
        {"name": "Walker", "components": [{"type": "Figure", "model": "person", "colorFrom": "Shirt", "size": [1, 2, 1]}],
         "children": [{"name": "Shirt", "components": [{"type": "MeshShape", "color": [0.2, 0.4, 0.9, 1]}]}]},
        {"name": "Lamp", "components": [{"type": "Figure", "model": "wheel", "color": [0.5, 0.5, 0.5, 1]}]}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    struct Case {
        const char* object;
        float red;
        const char* why;
    };
    for (const Case& c : {Case{"Car", 0.8f, "its own object's plain shape"}, Case{"Walker", 0.2f, "the shape named by colorFrom"},
                          Case{"Lamp", 0.5f, "its colour where there is no shape"}}) {
        SCOPED_TRACE(c.why);
        auto out = gathered(*game.find(c.object)->get<Figure>());
        ASSERT_EQ(out.shapes.size(), 1u);
        EXPECT_FLOAT_EQ(out.shapes[0].color.r, c.red);
    }
    // The hidden shape gives the figure its colour and still adds nothing to the drawing itself.
    EXPECT_TRUE(gathered(*game.find("Car")->get<MeshShape>()).shapes.empty()) << "the hidden shape";
    EXPECT_EQ(gathered(*game.find("Car/Shirt")->get<MeshShape>()).shapes.size(), 1u) << "a shape not hidden";
    // The model is drawn at its size, with its part poses (a person's arms and legs).
    auto walker = gathered(*game.find("Walker")->get<Figure>());
    EXPECT_EQ(walker.shapes[0].shape, "person");
    // Row 1, column 1 is the scale along y, here the 2 of the figure's size.
    EXPECT_FLOAT_EQ(walker.shapes[0].model.at(1, 1), 2.0f);
    // The body, two arms and two legs: parts 0 to 4 in the tests below.
    EXPECT_EQ(walker.shapes[0].partPoseCount, 5);
    EXPECT_NE(walker.shapes[0].partPoses, nullptr);
    EXPECT_EQ(gathered(*game.find("Car")->get<Figure>()).shapes[0].partPoses, nullptr) << "a car body has no moving parts";
}

// The model's vertices of one part, moved by the figure's current poses as the lit program does.
std::vector<Vec3> posedPart(ShapeKind kind, const Figure& f, int part) {
    // The set drops the repeats of vertices shared by triangles and keeps the rest in number
    // order. Two calls for one part therefore give the same vertices at the same places in the
    // list, which lets the tests compare poses point by point and follow a single blade tip.
    std::set<uint32_t> vs;
    for (const auto& t : trianglesOf(kind))
        for (uint32_t v : t)
            if (shapes().vertices[v].partPose == part) vs.insert(v);
    std::vector<Vec3> out;
    // Reads the poses as the last poseFigure left them, so a moved limb shows only after another
    // call. A part without a pose stays where the mesh has it. The figure's size and offset and
    // its object's place are not applied: the points are in the model's own space.
    Mat4 pose = part < f.partPoseCount ? f.partPoses[static_cast<size_t>(part)] : Mat4{};
    for (uint32_t v : vs) out.push_back(pose.transformPoint(position(v)));
    return out;
}

// Gives the whole point and not just its height, as some callers follow the z of a foot or hand.
// The list must not be empty.
Vec3 lowest(const std::vector<Vec3>& pts) {
    Vec3 low = pts.front();
    for (Vec3 p : pts)
        if (p.y < low.y) low = p;
    return low;
}
// An average over vertices, so places with many of them weigh more. That is enough to follow a
// part's movement, as the vertices are the same in each sample.
Vec3 mean(const std::vector<Vec3>& pts) {
    Vec3 m{};
    for (Vec3 p : pts) m = m + p * (1.0f / pts.size());
    return m;
}

// Reports nothing if the file cannot be opened: the text is then empty.
std::string shipped(const char* name) {
    std::ifstream in(std::string(SWIM_SOURCE_DIR) + "/assets/prefabs/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TestGame gameWith(const char* prefab) {
    TestGame::Options options;
    // The prefab is stored under the same path the scene below asks for. Its instance is always
    // named Figure, so the tests find its parts under Figure/ whichever prefab it is.
    options.files.emplace(std::string("prefabs/") + prefab, shipped(prefab));
    std::string scene = std::string(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]},
        {"prefab": "prefabs/)") + prefab + R"(", "name": "Figure"}]})";
    return TestGame({{0, scene}}, options);
}

TEST(RenderModels, AWalkersPartsHangFromShouldersAndHipsAndFollowTheirObjects) {
    TestGame game = gameWith("walker.json");
    ASSERT_TRUE(game.load(0)) << game.logText();
    SceneObject* model = game.find("Figure/Model");
    ASSERT_NE(model, nullptr);
    Figure* f = model->get<Figure>();
    ASSERT_NE(f, nullptr) << "the walker draws as a figure";
    ASSERT_EQ(shapeKind(f->model), ShapeKind::Person);
    // A playing clip would write over the limb rotations this test sets by hand.
    game.find("Figure")->get<Animation>()->stop();
    // Puts all four limbs in their rest pose first, so that the bounds below do not depend on how
    // far a clip had got.
    for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR"}) model->transform().find(limb)->transform().setLocalRotation({});
    poseFigure(*f, ShapeKind::Person);
    ASSERT_EQ(f->partPoseCount, 5);

    struct Case {
        int part;
        float xSign, yLow, yHigh;
    };
    // Parts 1 and 2 are the left and right arm, 3 and 4 the left and right leg, with left at
    // negative x. The legs may reach 0.01 below the ground.
    for (const Case& c : {Case{1, -1, 0.75f, 1.5f}, Case{2, 1, 0.75f, 1.5f}, Case{3, -1, -0.01f, 0.95f}, Case{4, 1, -0.01f, 0.95f}}) {
        SCOPED_TRACE(c.part);
        auto pts = posedPart(ShapeKind::Person, *f, c.part);
        ASSERT_FALSE(pts.empty());
        for (Vec3 p : pts) {
            EXPECT_GT(p.x * c.xSign, 0.0f) << "on its own side";
            EXPECT_GE(p.y, c.yLow);
            EXPECT_LE(p.y, c.yHigh);
        }
    }
    EXPECT_NEAR(lowest(posedPart(ShapeKind::Person, *f, 3)).y, 0.0f, 0.01f) << "the feet stand on the ground";

    // Lifting the left leg forward moves only the left leg's vertices.
    auto body = posedPart(ShapeKind::Person, *f, 0);
    // The body and the other leg are kept from before the turn, to show afterwards that no vertex
    // of theirs moved.
    auto rightLeg = posedPart(ShapeKind::Person, *f, 4);
    Vec3 footBefore = lowest(posedPart(ShapeKind::Person, *f, 3));
    // A negative turn about x brings a hanging leg towards positive z, which is forward.
    model->transform().find("LegL")->transform().setLocalRotation(Quat::axisAngle({1, 0, 0}, -40));
    poseFigure(*f, ShapeKind::Person);
    // The mean of the leg is used for the swing and its lowest point for the lift, so a leg that
    // only slid forward along the ground would fail the second check.
    Vec3 footAfter = mean(posedPart(ShapeKind::Person, *f, 3));
    EXPECT_GT(footAfter.z - mean(posedPart(ShapeKind::Person, *f, 4)).z, 0.2f) << "the left leg swings forward";
    EXPECT_GT(lowest(posedPart(ShapeKind::Person, *f, 3)).y, footBefore.y + 0.1f) << "its foot leaves the ground";
    auto same = [](const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (distance(a[i], b[i]) > 1e-5f) return false;
        return a.size() == b.size();
    };
    EXPECT_TRUE(same(body, posedPart(ShapeKind::Person, *f, 0)));
    EXPECT_TRUE(same(rightLeg, posedPart(ShapeKind::Person, *f, 4)));
}

// Forward (z) swing of a part over one cycle of a clip, sampled every `step` seconds.
std::vector<float> swingOver(TestGame& game, Figure& f, ShapeKind kind, int part, int samples, double step) {
    std::vector<float> out;
    for (int i = 0; i < samples; ++i) {
        // The order matters: the frame moves the clip on, poseFigure turns the objects' new state
        // into part poses, and only then is the part measured. The first sample is therefore one
        // step into the clip, not at its start. The game stays where the last sample left it, so
        // callers start the clip again before recording another part.
        game.frames(1, step);
        poseFigure(f, kind);
        out.push_back(mean(posedPart(kind, f, part)).z);
    }
    return out;
}

// Pearson's correlation: 1 for two swings in step, -1 for exactly opposite ones, whatever their
// size. Both lists need the same length. A swing that never changes gives 0 / 0, which is NaN and
// fails any comparison, so a limb that stands still cannot pass as opposite to another.
float correlation(const std::vector<float>& a, const std::vector<float>& b) {
    float ma = std::accumulate(a.begin(), a.end(), 0.0f) / a.size(), mb = std::accumulate(b.begin(), b.end(), 0.0f) / b.size();
    float ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
    return ab / std::sqrt(aa * bb);
}

// The full width of a swing, from its farthest back to its farthest forward. The list must not be
// empty.
float range(const std::vector<float>& a) {
    auto [lo, hi] = std::minmax_element(a.begin(), a.end());
    return *hi - *lo;
}

TEST(RenderModels, TheWalkAndRunClipsSwingLegsAndArmsInOppositePhase) {
    for (const char* clip : {"walk", "run"}) {
        SCOPED_TRACE(clip);
        TestGame game = gameWith("walker.json");
        ASSERT_TRUE(game.load(0)) << game.logText();
        Figure& f = *game.find("Figure/Model")->get<Figure>();
        game.frames(1);  // started: the idle clip plays by itself from here
        // The clip alone, without the joystick's listener putting it back to idle.
        for (const auto& c : game.find("Figure")->components())
            if (!dynamic_cast<Animation*>(c.get())) c->setEnabled(false);
        game.find("Figure")->get<Animation>()->play(clip);
        // 24 samples of 0.05 s cover 1.2 s of the clip.
        auto legL = swingOver(game, f, ShapeKind::Person, 3, 24, 0.05);
        // The recordings are compared sample by sample, so each must begin at the same point of
        // the clip; that is why it is started again before every one.
        game.find("Figure")->get<Animation>()->play(clip);
        auto legR = swingOver(game, f, ShapeKind::Person, 4, 24, 0.05);
        game.find("Figure")->get<Animation>()->play(clip);
        auto armL = swingOver(game, f, ShapeKind::Person, 1, 24, 0.05);
        // Checked before the correlations, which say nothing of size: a stride of a millimetre
        // could be perfectly opposite too.
        EXPECT_GT(range(legL), 0.2f) << "the legs swing";
        EXPECT_LT(correlation(legL, legR), -0.9f) << "left and right in turn";
        EXPECT_LT(correlation(legL, armL), -0.9f) << "each arm against its own side's leg";
    }
}

TEST(RenderModels, APedestrianWithoutLimbObjectsSwingsItsLegsWithItsWalkClip) {
    // As the streets' pedestrians are built: a walk clip that only bobs the model.
    TestGame game({{0, R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Walker", "components": [{"type": "Animation", "clips": [
            {"name": "walk", "length": 0.5, "loop": true, "tracks": [{"path": "Model", "property": "position",
             "keys": [[0, 0, 0, 0], [0.25, 0, 0.07, 0], [0.5, 0, 0, 0]]}]},
            {"name": "death", "length": 0.6, "tracks": []}]}],
         "children": [{"name": "Model", "components": [{"type": "Figure", "model": "person"}]}]}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    Figure& f = *game.find("Walker/Model")->get<Figure>();
    auto* clips = game.find("Walker")->get<Animation>();
    clips->play("death");
    // The death clip has no tracks, so any swing seen here would come from the drawing's own
    // stride.
    EXPECT_LT(range(swingOver(game, f, ShapeKind::Person, 3, 10, 0.05)), 1e-5f) << "no stride but while walking";
    clips->play("walk");
    // Ten samples of 0.05 s are exactly one round of the 0.5 s clip. Its only track lifts the
    // model by up to 0.07 in y, so the swing in z must come from poseFigure.
    auto legL = swingOver(game, f, ShapeKind::Person, 3, 10, 0.05);
    clips->play("walk");
    auto legR = swingOver(game, f, ShapeKind::Person, 4, 10, 0.05);
    clips->play("walk");
    auto armL = swingOver(game, f, ShapeKind::Person, 1, 10, 0.05);
    EXPECT_GT(range(legL), 0.2f);
    EXPECT_LT(correlation(legL, legR), -0.9f);
    EXPECT_LT(correlation(legL, armL), -0.9f);
}

TEST(RenderModels, SwimmersKeepStillBeforeTheDiveAndKickWhileSwimming) {
    TestGame game = gameWith("swimmer.json");
    ASSERT_TRUE(game.load(0)) << game.logText();
    Figure& f = *game.find("Figure/Model")->get<Figure>();
    ASSERT_EQ(shapeKind(f.model), ShapeKind::Swimmer);
    // No clip is started by the test before this, so it sees the swimmer as the prefab leaves him
    // for the first 0.6 s.
    auto still = swingOver(game, f, ShapeKind::Swimmer, 3, 12, 0.05);
    EXPECT_LT(range(still), 1e-5f) << "no kick on the block";

    auto* clips = game.find("Figure")->get<Animator>();
    clips->play("swimming");
    auto legL = swingOver(game, f, ShapeKind::Swimmer, 3, 16, 0.05);
    clips->play("swimming");
    auto legR = swingOver(game, f, ShapeKind::Swimmer, 4, 16, 0.05);
    EXPECT_GT(range(legL), 0.15f) << "the legs kick";
    EXPECT_LT(correlation(legL, legR), -0.9f) << "in turn";
    // The arms turn over with the objects the clip turns: from along the side to above the head.
    clips->play("swimming");
    // Set beyond any height an arm can reach, so the first sample replaces both.
    float highest = -10, lowestY = 10;
    for (int i = 0; i < 16; ++i) {
        game.frames(1, 0.05);
        poseFigure(f, ShapeKind::Swimmer);
        // The height is along the model's own upright axis, since posedPart leaves out how the
        // swimmer lies in the scene. Above 0.6 the arm is overhead, and below 0.15 it is down
        // along the side.
        float armY = mean(posedPart(ShapeKind::Swimmer, f, 1)).y;
        highest = std::max(highest, armY), lowestY = std::min(lowestY, armY);
    }
    EXPECT_GT(highest, 0.6f);
    EXPECT_LT(lowestY, 0.15f);
}


json shippedScene(const char* file) {
    // A missing or broken file makes the parse throw, which fails the test at once.
    std::ifstream in(std::string(SWIM_SOURCE_DIR) + "/assets/scenes/" + file);
    return json::parse(in);
}

// The first object called `name` among `objects` and their children.
const json* objectNamed(const json& objects, const std::string& name) {
    // Goes depth first: an object, then everything below it, then its next sibling, so of two
    // objects with one name the first in file order is found. The pointer leads into the caller's
    // json and lasts no longer than that does.
    for (const json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const json* found = objectNamed(o["children"], name)) return found;
    }
    return nullptr;
}

TEST(RenderModels, AWorkersArmsSwingFromTheShouldersAgainstTheLegsThoughTheirObjectsPivotAtTheMiddle) {
    // The shop's seller as shipped, his walk clip playing as the shop plays it.
    json seller = *objectNamed(shippedScene("level_11.json")["objects"], "Seller1");
    // Stands the seller at the origin and unturned, as he is taken out of the parents he has in
    // the scene.
    seller["position"] = {0, 0, 0};
    seller["rotation"] = {0, 0, 0};
    json scene = json::parse(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]}]})");
    scene["objects"].push_back(seller);
    TestGame game({{0, scene}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    Figure* f = game.find("Seller1")->get<Figure>();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(shapeKind(f->model), ShapeKind::Worker);
    game.find("Seller1")->get<Animation>()->play("walk");
    float shoulderLow = 10, shoulderHigh = -10;
    std::vector<float> armL, armR, legL, legR;
    // All four limbs are measured in the same frames here, so their samples line up without
    // starting the clip again.
    for (int i = 0; i < 24; ++i) {
        game.frames(1, 0.05);
        poseFigure(*f, ShapeKind::Worker);
        auto arm = posedPart(ShapeKind::Worker, *f, 1);
        float top = -10;
        for (Vec3 p : arm) top = std::max(top, p.y);
        // Keeps the lowest and highest place of the arm's top over the whole walk. An arm turning
        // about its middle would move its top as far as its hand, and the spread would show it.
        shoulderLow = std::min(shoulderLow, top), shoulderHigh = std::max(shoulderHigh, top);
        // The lowest point of the arm is the hand, where the swing is widest.
        armL.push_back(lowest(arm).z);
        armR.push_back(lowest(posedPart(ShapeKind::Worker, *f, 2)).z);
        legL.push_back(lowest(posedPart(ShapeKind::Worker, *f, 3)).z);
        legR.push_back(lowest(posedPart(ShapeKind::Worker, *f, 4)).z);
    }
    // The arm object sits at 1.2, the middle of the old box arm: the model's arm hangs from the
    // shoulder, above the chest, and its top stays there while the hand swings.
    EXPECT_GT(shoulderLow, 1.5f);
    EXPECT_LT(shoulderHigh - shoulderLow, 0.08f);
    EXPECT_GT(range(armL), 0.4f) << "the hand swings with the clip";
    EXPECT_LT(correlation(armL, armR), -0.9f);
    EXPECT_GT(range(legL), 0.2f) << "the legs step with the walk";
    EXPECT_LT(correlation(legL, legR), -0.9f);
    EXPECT_LT(correlation(legL, armL), -0.9f) << "each arm against its own side's leg";
}

TEST(RenderModels, TheTailRotorTurnsWithTheMainRotorAboutItsOwnHub) {
    TestGame game({{0, R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Heli", "components": [{"type": "Figure", "model": "helicopter"}],
         "children": [{"name": "Rotor", "position": [0, 1.3, 0.3], "components": [{"type": "FanSpinAboutY", "spinspeed": 720}]}]}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    Figure& f = *game.find("Heli")->get<Figure>();
    // The poses must be worked out once before the hub and the tip are taken from them.
    poseFigure(f, ShapeKind::Helicopter);
    ASSERT_EQ(f.partPoseCount, 3) << "the body, the main rotor and the tail rotor";
    auto tail = posedPart(ShapeKind::Helicopter, f, 2);
    ASSERT_FALSE(tail.empty());
    Vec3 hub = mean(tail);
    EXPECT_LT(hub.z, -3.5f) << "at the tail";
    size_t tip = 0;  // a blade's tip: the point farthest from the hub
    for (size_t v = 0; v < tail.size(); ++v)
        if (distance(tail[v], hub) > distance(tail[tip], hub)) tip = v;
    std::vector<float> tipY;
    for (int i = 0; i < 40; ++i) {
        game.frames(1, 1.0 / 60);
        poseFigure(f, ShapeKind::Helicopter);
        auto now = posedPart(ShapeKind::Helicopter, f, 2);
        EXPECT_LT(distance(mean(now), hub), 0.02f) << "about its hub";
        // Each vertex keeps its x, so the tail rotor turns about the x axis, unlike the main
        // rotor, which turns about y.
        for (size_t v = 0; v < now.size(); ++v) ASSERT_NEAR(now[v].x, tail[v].x, 1e-4f) << "in the plane of the fin";
        // The same place in the list is the same vertex in every frame, so this follows one blade
        // tip.
        tipY.push_back(now[tip].y);
    }
    EXPECT_GT(range(tipY), 0.1f) << "a blade goes round";
    // Held still, the main rotor holds the tail rotor still too.
    game.find("Heli/Rotor")->get<FanSpinAboutY>()->setEnabled(false);
    poseFigure(f, ShapeKind::Helicopter);
    // Taken after the spin is switched off, so that any turn in the five frames that follow would
    // show as a difference.
    auto held = posedPart(ShapeKind::Helicopter, f, 2);
    game.frames(5);
    poseFigure(f, ShapeKind::Helicopter);
    EXPECT_LT(distance(posedPart(ShapeKind::Helicopter, f, 2)[tip], held[tip]), 1e-5f);
}

// A model built about its cabin or deck stands on an object whose origin is on the ground (the
// parked helicopter, a showcase excavator): drawn at its offset, its arm segments still sit on
// their objects, and the main rotor keeps to the mast, turned by its object wherever that is.
TEST(RenderModels, AFigureDrawnAtAnOffsetKeepsItsPartsOnTheirObjectsAndItsRotorOnTheMast) {
    TestGame game({{0, R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Heli", "position": [3, 0, 2], "rotation": [0, 90, 0],
         "components": [{"type": "Figure", "model": "helicopter", "size": [1.3, 1.3, 1.3], "offset": [0, 1.4, 0]}],
         "children": [{"name": "Rotor", "position": [0, 2.6, 0], "components": [{"type": "FanSpinAboutY", "spinspeed": 200}]}]},
        {"name": "Showcase", "scale": [0.7, 0.7, 0.7],
         "components": [{"type": "Figure", "model": "excavator", "offset": [0, 0.9, 0]}],
         "children": [{"name": "Boom", "position": [0.45, 1.5, 0.9], "rotation": [-35, 0, 0],
                       "children": [{"name": "Stick", "position": [0, 0, 3.0], "rotation": [75, 0, 0],
                                     "children": [{"name": "Bucket", "position": [0, -0.1, 2.1], "scale": [0.9, 0.6, 0.7]}]}]}]}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    // Where the drawing puts a part's own space, in the figure's object's space.
    auto drawnPart = [](Figure& f, int part, Vec3 p) {
        // Gathers anew on each call, so it shows the figure as it stands now, also after frames
        // have run. The part pose is applied first, then the model matrix with the figure's size
        // and offset.
        draw::SceneRecords out = gathered(f);
        EXPECT_EQ(out.shapes.size(), 1u);
        EXPECT_GT(out.shapes[0].partPoseCount, part);
        return out.shapes[0].model.transformPoint(out.shapes[0].partPoses[part].transformPoint(p));
    };
    SceneObject& showcase = *game.find("Showcase");
    Figure& excavator = *showcase.get<Figure>();
    const char* arm[] = {"Boom", "Boom/Stick", "Boom/Stick/Bucket"};
    // Part 0 is the body, and 1 to 3 follow the order of the names in arm.
    for (int part = 1; part <= 3; ++part) {
        SCOPED_TRACE(arm[part - 1]);
        const SceneObject& o = *game.find(std::string("Showcase/") + arm[part - 1]);
        // The first point tells where the part sits and the other two how it is turned; two
        // directions are needed, as one would miss a turn about itself. For (0, 0, 1) the wanted
        // point lies 0.7 from the part's object in the world, and 1 again once the showcase's
        // scale is taken out. The Bucket's own scale must not come into it.
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}}) {
            // The part without its own scale, in the figure's space (the showcase's 0.7 left out).
            Vec3 want = showcase.transform().inverseTransformPoint(o.transform().position() + o.transform().rotation() * (p * 0.7f));
            EXPECT_LT(distance(drawnPart(excavator, part, p), want), 1e-3f) << "on its object, as without an offset";
        }
    }
    EXPECT_LT(distance(drawnPart(excavator, 0, {0, 0, 0}), {0, 0.9f, 0}), 1e-4f) << "the body at the offset";

    Figure& heli = *game.find("Heli")->get<Figure>();
    auto lowestDrawn = [&](int part) {
        float low = 1e9f;
        // Applies the figure's size and offset by hand, as posedPart leaves them out: a point at y
        // in the model is drawn at 1.4 + 1.3 * y.
        for (Vec3 p : posedPart(ShapeKind::Helicopter, heli, part)) low = std::min(low, heli.offset.y + heli.size.y * p.y);
        return low;
    };
    // Called for the part poses it leaves in the figure, which lowestDrawn reads next; the records
    // are dropped.
    gathered(heli);
    EXPECT_NEAR(lowestDrawn(0), 0.09f, 0.03f) << "the skids on the ground, not sunk into it";
    Vec3 hub = drawnPart(heli, 1, {0, 0, 0});
    Vec3 tip = drawnPart(heli, 1, {3.75f, 0, 0});
    // The mast's top is at (0, 1.3, 0.3) in the model. Scaled by 1.3 and raised by 1.4 it comes to
    // 3.09 high and 0.39 forward, well above the Rotor object at 2.6.
    Vec3 mastTop{0, 1.4f + 1.3f * 1.3f, 0.3f * 1.3f};
    EXPECT_LT(distance(hub, mastTop), 1e-3f) << "on the model's mast, not at the Rotor object's height";
    game.frames(20);
    EXPECT_LT(distance(drawnPart(heli, 1, {0, 0, 0}), mastTop), 1e-3f);
    // The point is 3.75 * 1.3 = 4.875 from the hub, so moving it by 1.0 takes a turn of about 12
    // degrees.
    EXPECT_GT(distance(drawnPart(heli, 1, {3.75f, 0, 0}), tip), 1.0f) << "the blades go round with the Rotor object";
}

// The shipped game in this process, from its own manifest or from one in `folder`.
struct ShippedRun {
    std::unique_ptr<engine::Runtime> rt;
    std::vector<std::string> log;
};
ShippedRun startShipped(int scene, const std::string& manifest, const std::string& store) {
    app::RunnerOptions o;
    o.headless = true;
    o.scene = scene;
    o.ads = app::AdsMode::None;
    o.manifest = manifest;
    // Removes what an earlier run stored, so that each start begins from nothing saved. The dump
    // test relies on this when it runs one scene twice.
    fs::remove(store);
    o.store = store;
    ShippedRun run;
    std::string error;
    run.rt = app::startGame(o, [&run](const std::string& line) { run.log.push_back(line); }, error);
    // Only notes the failure, as an ASSERT cannot be used in a function that returns a value.
    // Callers must check rt before using it.
    EXPECT_TRUE(run.rt) << error;
    return run;
}

struct Drawn {
    std::string object;
    const char* model;
    // Paths as below() reads them: an empty one is the object itself, and a leading "../" starts
    // from its parent.
    std::vector<const char*> replaces;  // the plain shapes it stands in for, below the object
};
// The number starts the scene and the file name finds its json, so both must mean the same scene.
// The number is also the key of the replay script in the state dump test, which throws for a scene
// it does not list.
struct ShippedCase {
    int scene;
    const char* file;
    std::vector<Drawn> figures;
};
// The vehicle shop's showcase excavators, arm segments and tracks included.
std::vector<Drawn> showcaseExcavators() {
    std::vector<Drawn> out;
    for (const char* colour : {"Yellow", "Red", "Three", "Four"}) {
        std::string spin = std::string("Showroom/Turntable/") + colour + "/Spin";
        // Each colour gives three entries, the excavator and its two tracks, so twelve in all. A
        // track's own object carries the plain shape, hence its empty path.
        out.push_back({spin, "excavator", {"Deck", "Cab", "Cab/Glass", "Counterweight", "Boom/Beam", "Boom/Stick/Beam", "Boom/Stick/Bucket"}});
        for (const char* track : {"/TrackL", "/TrackR"}) out.push_back({spin + track, "track", {""}});
    }
    return out;
}
// Lets a written-out list of figures and the computed excavators be joined inside one initialiser.
std::vector<Drawn> operator+(std::vector<Drawn> a, const std::vector<Drawn>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<ShippedCase>& shippedCases() {
    static const std::vector<ShippedCase> cases = {
        {12, "level_10.json",
         {{"Store/trollylight/Basket", "trolley", {"", "../Handle", "../Base"}},
          {"Shopper/Trolley/Basket", "trolley", {"", "../Handle", "../Base", "../WheelFL", "../WheelRR"}}}},
        {13, "level_11.json",
         std::vector<Drawn>{{"Floor/Seller1", "worker", {"Body", "Head", "Hat", "ArmL", "ArmR", "Legs"}},
          {"Floor/Seller2", "worker", {"Body", "Head", "Hat", "ArmL", "ArmR", "Legs"}}} + showcaseExcavators()},
        {14, "level_12.json",
         {{"Site/Worker1", "worker", {"Body", "Head", "Hat", "ArmL", "ArmR", "Legs"}},
          {"Site/Worker2", "worker", {"Body", "Head", "Hat", "ArmL", "ArmR", "Legs"}},
          {"Excavator/Body/Cab/Operator", "operator", {"Torso", "Head", "Hat"}}}},
        {16, "level_14.json", {{"Player/CarRig/PlayerCar/Driver/Model", "driver", {"Body", "Head", "Legs"}}}},
        {21, "helicopter_walk.json", {{"Pad/Helicopter", "helicopter", {"Cabin/Shape", "Tail", "Skids", "Rotor/BladeA", "Rotor/BladeB"}}}},
    };

    return cases;
}

const SceneObject* below(const SceneObject& o, const std::string& path) {
    if (path.empty()) return &o;
    // Each "../" moves to the parent and cuts three characters off: "../Handle" from a Basket
    // becomes "Handle" looked up from what holds it. Above the topmost object the answer is null.
    if (path.rfind("../", 0) == 0) return o.parent() ? below(*o.parent(), path.substr(3)) : nullptr;
    return o.transform().find(path);
}

TEST(RenderModels, TheShippedScenesPeopleAndVehiclesDrawAsFiguresOverTheirHiddenPlainShapes) {
    // The process number keeps test processes running at the same time off each other's store
    // file.
    std::string store = (fs::temp_directory_path() / ("swim-figures-" + std::to_string(::getpid()) + ".txt")).string();
    for (const ShippedCase& c : shippedCases()) {
        SCOPED_TRACE(c.file);
        ShippedRun run = startShipped(c.scene, std::string(SWIM_SOURCE_DIR) + "/assets/build.json", store);
        ASSERT_TRUE(run.rt);
        for (const Drawn& d : c.figures) {
            SCOPED_TRACE(d.object);
            const SceneObject* o = run.rt->scene()->find(d.object);
            ASSERT_NE(o, nullptr);
            const Figure* f = o->get<Figure>();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->model, d.model);
            // An unknown model name would still yield some shape kind, so the flag is what counts.
            // It starts false, so that the lookup must set it.
            bool known = false;
            shapeKind(f->model, &known);
            EXPECT_TRUE(known);
            for (const char* path : d.replaces) {
                const SceneObject* part = below(*o, path);
                ASSERT_NE(part, nullptr) << path;
                ASSERT_NE(part->get<MeshShape>(), nullptr) << path;
                // Both would otherwise be drawn in the same place, the plain shape showing through
                // the figure.
                EXPECT_TRUE(part->get<MeshShape>()->hidden) << path << " is drawn under the figure";
            }
        }
    }
    fs::remove(store);
}

// Takes the look out of a scene file: its figures and the hidden and surface marks of its shapes.
void withoutLook(json& j) {
    if (j.is_object()) {
        // Taken out of every object in the file at any depth, since the calls below go through all
        // values and lists.
        j.erase("hidden");
        j.erase("surface");
        for (const char* list : {"components", "addComponents"})
            if (j.contains(list) && j[list].is_array()) {
                // The components to keep go into a new list, so that nothing is erased from the
                // one being walked.
                json kept = json::array();
                for (json& c : j[list])
                    if (!(c.is_object() && c.value("type", "") == "Figure")) kept.push_back(c);
                j[list] = kept;
            }
        for (auto& [key, value] : j.items()) withoutLook(value);
    } else if (j.is_array()) {
        for (json& v : j) withoutLook(v);
    }
}

TEST(RenderModels, TheFiguresLeaveTheShippedScenesStateDumpsAsTheyWere) {
    // The winning or otherwise longer playthrough for each scene, so that the dumps cover play and
    // not just the opening state.
    const std::map<int, const char*> replays = {
        {12, "level_10_win"}, {13, "level_11_select_1"}, {14, "level_12_win"}, {16, "level_14_win"}, {21, "helicopter_walk_win"}};
    fs::path folder = fs::temp_directory_path() / ("swim-no-look-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Prefabs are linked as shipped, so a look that comes from a prefab is there in both runs.
    // Only what the scene file itself says differs between them.
    fs::create_symlink(fs::path(SWIM_SOURCE_DIR) / "assets/prefabs", folder / "prefabs");
    std::string store = (folder / "store.txt").string();
    for (const ShippedCase& c : shippedCases()) {
        SCOPED_TRACE(c.file);
        // The shipped game with this one scene's look taken out (a level may lead on to another).
        fs::remove_all(folder / "scenes");
        // Built afresh for each case, so the scene stripped for the case before is a link to the
        // shipped one again. Removing the folder takes away the links, not the files they lead to.
        fs::create_directories(folder / "scenes");
        for (const auto& shippedFile : fs::directory_iterator(fs::path(SWIM_SOURCE_DIR) / "assets/scenes"))
            if (shippedFile.path().filename() != c.file) fs::create_symlink(shippedFile.path(), folder / "scenes" / shippedFile.path().filename());
        json plain = shippedScene(c.file);
        withoutLook(plain);
        // The stream is a temporary, so it is written out and closed at the end of this statement,
        // before the game reads the file.
        std::ofstream(folder / "scenes" / c.file) << plain.dump(1);
        fs::copy_file(fs::path(SWIM_SOURCE_DIR) / "assets/build.json", folder / "build.json", fs::copy_options::overwrite_existing);

        std::ifstream script(std::string(SWIM_SOURCE_DIR) + "/assets/levels/" + replays.at(c.scene) + ".input");
        std::stringstream text;
        // Read once, so both runs play the very same input.
        text << script.rdbuf();
        // The first 40 seconds of the level's script, dumped every 5.
        auto dumps = [&](const std::string& manifestPath) {
            ShippedRun run = startShipped(c.scene, manifestPath, store);
            std::vector<json> out;
            // The empty list is caught below: by the emptiness check for the shipped run, by the
            // sizes for the bare one.
            if (!run.rt) return out;
            app::InputScriptResult s = app::parseInputScript(text.str(), "replay.input");
            EXPECT_TRUE(s.ok()) << s.error;
            app::InputPlayer player(s.commands, *run.rt, "replay.input");
            // At most 2400 frames and so 8 dumps. The player acts before the frame that is to see
            // its input, and the run ends early once it returns false.
            for (int frame = 1; frame <= 40 * 60; ++frame) {
                if (!player.beforeFrame(1.0 / 60)) break;
                run.rt->frame(1.0 / 60);
                if (frame % 300 == 0) out.push_back(stateDump(*run.rt));
            }
            return out;
        };
        std::vector<json> shipped = dumps(std::string(SWIM_SOURCE_DIR) + "/assets/build.json");
        std::vector<json> bare = dumps((folder / "build.json").string());
        // Two empty lists would be equal and prove nothing.
        ASSERT_FALSE(shipped.empty());
        // Stops here on a difference, as the loop below uses one index for both lists. A run that
        // ended earlier than the other is a difference too.
        ASSERT_EQ(shipped.size(), bare.size());
        for (size_t i = 0; i < shipped.size(); ++i)
            EXPECT_TRUE(shipped[i] == bare[i]) << "at " << (i + 1) * 5 << " s: " << json::diff(bare[i], shipped[i]).dump().substr(0, 2000);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace swim::engine::render
#endif
