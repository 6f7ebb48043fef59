// Ray casts search scenery through a tree built once and everything else one by one (or, when
// there are many moving bodies, through a grid of their bounds, or a tree of them for long rays);
// scenery and moving bodies that move, join, leave or are switched off must be found where they
// are now, whatever a tree or the grid holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/physics/world/PhysicsWorld.hpp"

namespace swim::engine {
namespace {

struct Placed {
    BodyDesc desc;
    Pose pose;
    bool enabled = true;
    bool removed = false;
};

BodyDesc randomBody(std::mt19937& rng, uint64_t owner, BodyKind kind) {
    std::uniform_real_distribution<float> size(0.3f, 2.0f);
    std::uniform_int_distribution<int> pick(0, 2), layer(0, 3), axis(0, 2);
    BodyDesc d;
    d.kind = kind;
    d.owner = owner;
    d.layer = uint32_t(layer(rng));
    d.isTrigger = pick(rng) == 0;
    d.shape.kind = ShapeKind(pick(rng));
    d.shape.size = {size(rng), size(rng), size(rng)};
    d.shape.radius = size(rng) * 0.5f;
    d.shape.height = size(rng) * 2;
    d.shape.direction = axis(rng);
    d.shape.center = {size(rng) - 1, 0, 0};
    return d;
}

Pose randomPose(std::mt19937& rng) {
    std::uniform_real_distribution<float> place(-20, 20), angle(0, 360), scale(0.5f, 2);
    return {{place(rng), place(rng) * 0.25f, place(rng)},
            Quat::euler({angle(rng), angle(rng), angle(rng)}),
            {scale(rng), scale(rng), scale(rng)}};
}

// A world and what was put in it, kept so that the same bodies can be placed elsewhere.
struct Churned {
    PhysicsWorld world;
    std::vector<Placed> placed;
    std::vector<BodyId> ids;

    void add(std::mt19937& rng, BodyKind kind) {
        Placed p{randomBody(rng, placed.size() + 1, kind), randomPose(rng)};
        ids.push_back(world.addBody(p.desc, p.pose));
        placed.push_back(p);
    }
    // `count` bodies drawn from the first `range` put somewhere else at random.
    void jump(std::mt19937& rng, size_t range, int count) {
        std::uniform_int_distribution<size_t> any(0, range - 1);
        for (int k = 0; k < count; ++k) {
            size_t i = any(rng);
            if (placed[i].removed) continue;
            placed[i].pose = randomPose(rng);
            world.setPose(ids[i], placed[i].pose);
        }
    }
    // `count` bodies drawn from the first `range` taken out, then `count` switched off or on again.
    void removeAndSwitch(std::mt19937& rng, size_t range, int count) {
        std::uniform_int_distribution<size_t> any(0, range - 1);
        for (int k = 0; k < count; ++k) {
            size_t i = any(rng);
            if (placed[i].removed) continue;
            placed[i].removed = true;
            world.removeBody(ids[i]);
        }
        for (int k = 0; k < count; ++k) {
            size_t i = any(rng);
            if (placed[i].removed) continue;
            placed[i].enabled = !placed[i].enabled;
            world.setEnabled(ids[i], placed[i].enabled);
        }
    }
    // `steps` steps, before each every third of the first `range` bodies pushed `dz` along z; then
    // `jumps` of them put elsewhere, `changes` taken out and switched, `added` kinematic ones join.
    void churn(std::mt19937& rng, size_t range, int steps, float dz, int jumps, int changes, int added) {
        for (int s = 0; s < steps; ++s) {
            for (size_t i = 0; i < range; i += 3) {
                if (placed[i].removed) continue;
                placed[i].pose.position.z += dz;
                world.setPose(ids[i], placed[i].pose);
            }
            world.step(1.0f / 60.0f);
        }
        jump(rng, range, jumps);
        removeAndSwitch(rng, range, changes);
        for (int k = 0; k < added; ++k) add(rng, BodyKind::Kinematic);
    }
};

// What another world (or set of worlds) answers for a ray of at most 60 units.
using Answer = std::function<std::optional<WorldHit>(Vec3 from, Vec3 dir, uint32_t layers, bool triggers)>;

Answer of(const PhysicsWorld& w) {
    return [&w](Vec3 from, Vec3 dir, uint32_t layers, bool triggers) { return w.raycast(from, dir, 60, layers, triggers); };
}

// Random rays with random layer masks, with and without triggers, answered alike by both, to
// `tolerance` in distance; at least `minHits` of them meet something.
void expectSameRays(const PhysicsWorld& a, const Answer& b, std::mt19937& rng, int rays = 3000, int minHits = 300,
                    float tolerance = 1e-5f) {
    std::uniform_real_distribution<float> place(-25, 25);
    std::uniform_int_distribution<uint32_t> mask(1, 15);
    int hits = 0;
    for (int r = 0; r < rays; ++r) {
        Vec3 from{place(rng), place(rng) * 0.4f, place(rng)};
        Vec3 to{place(rng), place(rng) * 0.2f, place(rng)};
        uint32_t layers = mask(rng);
        bool triggers = r % 3 != 0;
        auto ha = a.raycast(from, to - from, 60, layers, triggers);
        auto hb = b(from, to - from, layers, triggers);
        ASSERT_EQ(ha.has_value(), hb.has_value()) << "ray " << r;
        if (!ha) continue;
        ++hits;
        EXPECT_EQ(ha->owner, hb->owner) << "ray " << r;
        EXPECT_NEAR(ha->distance, hb->distance, tolerance) << "ray " << r;
    }
    EXPECT_GT(hits, minHits) << "the rays must meet something";
}

TEST(PhysicsWorldRayIndex, ChangedSceneryIsFoundAsInAWorldBuiltFresh) {
    std::mt19937 rng(11);
    Churned c;
    std::vector<Placed>& placed = c.placed;
    std::vector<BodyId>& ids = c.ids;
    PhysicsWorld& churned = c.world;
    auto add = [&](BodyKind kind) { c.add(rng, kind); };
    for (int i = 0; i < 200; ++i) add(i % 20 == 0 ? BodyKind::Kinematic : BodyKind::Static);
    // Before any step the scenery is already found.
    {
        SCOPED_TRACE("before the first step");
        PhysicsWorld copy;
        for (const Placed& p : placed) copy.addBody(p.desc, p.pose);
        expectSameRays(churned, of(copy), rng);
    }

    for (int round = 0; round < 6; ++round) {
        churned.step(1.0f / 60.0f);
        // Some scenery moves once, some every step of a round, some leaves or is switched off.
        c.jump(rng, 200, 12);
        for (int s = 0; s < 40; ++s) {
            for (size_t i = 0; i < 5; ++i) {
                if (placed[i].removed) continue;
                placed[i].pose.position.x += 0.05f;
                churned.setPose(ids[i], placed[i].pose);
            }
            churned.step(1.0f / 60.0f);
        }
        c.removeAndSwitch(rng, 200, 4);
        for (int k = 0; k < 10; ++k) add(BodyKind::Static);
    }

    PhysicsWorld fresh;
    for (const Placed& p : placed) {
        if (p.removed) continue;
        BodyId id = fresh.addBody(p.desc, p.pose);
        if (!p.enabled) fresh.setEnabled(id, false);
    }

    expectSameRays(churned, of(fresh), rng);
}

// The answer of a world of one body each, nearest first: what a ray meets among bodies tested one
// by one.
std::optional<WorldHit> nearestAlone(const std::vector<std::unique_ptr<PhysicsWorld>>& alone, Vec3 from, Vec3 dir,
                                     uint32_t layers, bool triggers) {
    std::optional<WorldHit> best;
    for (const auto& w : alone)
        if (auto h = w->raycast(from, dir, 60, layers, triggers); h && (!best || h->distance < best->distance)) best = h;
    return best;
}

TEST(PhysicsWorldRayIndex, ManyMovingBodiesAreMetAsEachAloneWouldBe) {
    std::mt19937 rng(23);
    Churned c;
    auto live = [&] {
        size_t n = 0;
        for (const Placed& p : c.placed) n += !p.removed && p.enabled;
        return n;
    };
    // Compares the world's rays with the nearest hit among worlds of one body each, exactly.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<std::unique_ptr<PhysicsWorld>> alone;
        for (const Placed& p : c.placed) {
            if (p.removed || !p.enabled) continue;
            alone.push_back(std::make_unique<PhysicsWorld>());
            alone.back()->addBody(p.desc, p.pose);
        }
        expectSameRays(c.world, [&](Vec3 from, Vec3 dir, uint32_t layers, bool triggers) {
            return nearestAlone(alone, from, dir, layers, triggers);
        }, rng, 1500, 30, 0.0f);
    };

    for (int i = 0; i < 60; ++i) c.add(rng, BodyKind::Kinematic);
    for (int i = 0; i < 20; ++i) c.add(rng, BodyKind::Static);
    check("before the first step");
    c.world.step(1.0f / 60.0f);
    for (int round = 0; round < 4; ++round) {
        // Small moves that stay inside a body's box in the tree, and jumps that leave it.
        c.churn(rng, 60, 20, 0.03f, 10, 3, 3);
        check("moved between steps");
        c.world.step(1.0f / 60.0f);
        check("after a step");
    }
    // Down to a few moving bodies, which rays test one by one again, then many once more.
    for (size_t i = 0; i < c.placed.size(); ++i)
        if (!c.placed[i].removed && c.placed[i].desc.kind == BodyKind::Kinematic && live() > 24) {
            c.placed[i].removed = true;
            c.world.removeBody(c.ids[i]);
        }
    check("a few moving bodies");
    for (int i = 0; i < 30; ++i) c.add(rng, BodyKind::Kinematic);
    check("many again");
}

TEST(PhysicsWorldRayIndex, ManyFallingBodiesAreMetWhereTheStepsLeftThem) {
    PhysicsWorld world;
    BodyDesc ground;
    ground.shape.size = {100, 1, 100};
    ground.owner = 1;
    world.addBody(ground, {{0, -0.5f, 0}, {}, {1, 1, 1}});
    // More balls than rays test one by one, a few units apart, falling from different heights.
    std::vector<BodyId> balls;
    for (int i = 0; i < 30; ++i) {
        RigidBodyDesc ball;
        BodyPart part;
        part.shape.kind = ShapeKind::Sphere;
        part.shape.radius = 0.5f;
        part.owner = uint64_t(10 + i);
        ball.parts = {part};
        ball.owner = part.owner;
        balls.push_back(world.addRigidBody(ball, {{float(i % 6) * 3, 6.0f + float(i % 5), float(i / 6) * 3}, {}, {1, 1, 1}}));
    }
    // A ray before they fall: from then on the rays' tree of moving bodies follows every step.
    ASSERT_TRUE(world.raycast({0, 20, 0}, {0, -1, 0}, 30).has_value());
    for (int step = 0; step < 90; ++step) world.step(1.0f / 60.0f);
    for (size_t i = 0; i < balls.size(); ++i) {
        Vec3 at = world.pose(balls[i])->position;
        ASSERT_LT(at.y, 3.0f) << "ball " << i << " should have fallen";
        auto hit = world.raycast(at + Vec3{0, 2, 0}, {0, -1, 0}, 10);
        ASSERT_TRUE(hit.has_value()) << "ball " << i;
        EXPECT_EQ(hit->owner, uint64_t(10 + i)) << "ball " << i;
    }
}

TEST(PhysicsWorldRayIndex, SceneryAloneSkipsItsStepButOverlapsStillEnd) {
    PhysicsWorld world;
    BodyDesc trigger;
    trigger.shape.size = {4, 4, 4};
    trigger.isTrigger = true;
    trigger.owner = 1;
    world.addBody(trigger, {});
    BodyDesc mover;
    mover.kind = BodyKind::Kinematic;
    mover.owner = 2;
    BodyId id = world.addBody(mover, {});
    world.step(1.0f / 60.0f);
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    EXPECT_TRUE(world.triggerEvents()[0].enter);
    // The only moving body leaves: the next step still reports the overlap's end, then all is quiet.
    world.removeBody(id);
    world.step(1.0f / 60.0f);
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    EXPECT_FALSE(world.triggerEvents()[0].enter);
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(world.triggerEvents().empty());
    EXPECT_TRUE(world.movedBodies().empty());
    // And a body joining later is seen again.
    world.addBody(mover, {});
    world.step(1.0f / 60.0f);
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    EXPECT_TRUE(world.triggerEvents()[0].enter);
}

// ---- the grid of moving bodies against the plain walk of them ----

struct Ray {
    Vec3 from, dir;
    float length;
};

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every ray answered by the world as it stands, and by the same world testing each moving body
// one by one: the same body (ties between equally near hits included), distance, point and normal
// to the bit. Returns how many met something.
int expectSameAsPlainWalk(PhysicsWorld& w, const std::vector<Ray>& rays, uint32_t layers = kDefaultLayers,
                          bool triggers = true) {
    int hits = 0;
    for (size_t r = 0; r < rays.size(); ++r) {
        const Ray& ray = rays[r];
        w.setPlainRayWalk(false);
        auto searched = w.raycast(ray.from, ray.dir, ray.length, layers, triggers);
        w.setPlainRayWalk(true);
        auto walked = w.raycast(ray.from, ray.dir, ray.length, layers, triggers);
        w.setPlainRayWalk(false);
        EXPECT_EQ(searched.has_value(), walked.has_value()) << "ray " << r;
        if (!searched || !walked) continue;
        ++hits;
        EXPECT_EQ(searched->owner, walked->owner) << "ray " << r;
        EXPECT_TRUE(sameBits(searched->distance, walked->distance)) << "ray " << r;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(sameBits((&searched->point.x)[i], (&walked->point.x)[i])) << "ray " << r;
            EXPECT_TRUE(sameBits((&searched->normal.x)[i], (&walked->normal.x)[i])) << "ray " << r;
        }
    }
    return hits;
}

BodyDesc movingBox(uint64_t owner, Vec3 size) {
    BodyDesc d;
    d.kind = BodyKind::Kinematic;
    d.owner = owner;
    d.shape.size = size;
    return d;
}

// A lattice of small moving boxes, 8 x 3 x 8, 1.5 units apart, owners from 1.
std::vector<BodyId> lattice(PhysicsWorld& w, Vec3 size = {0.5f, 0.5f, 0.5f}) {
    std::vector<BodyId> ids;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 8; ++z)
                ids.push_back(w.addBody(movingBox(ids.size() + 1, size),
                                        {{float(x) * 1.5f, float(y) * 1.5f, float(z) * 1.5f}, {}, {1, 1, 1}}));
    return ids;
}

// Rays from random points in and around the lattice towards random points, of the given lengths.
std::vector<Ray> raysAround(std::mt19937& rng, int count, std::vector<float> lengths, float spread = 14) {
    std::uniform_real_distribution<float> place(-2, spread);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        Vec3 from{place(rng), place(rng) * 0.4f, place(rng)}, to{place(rng), place(rng) * 0.4f, place(rng)};
        rays.push_back({from, to - from, lengths[size_t(i) % lengths.size()]});
    }
    return rays;
}

struct GridCase {
    const char* name;
    // Builds the world and returns the rays; may change the world between rounds of rays.
    std::function<void(PhysicsWorld&, std::mt19937&, const std::function<void(const std::vector<Ray>&)>&)> run;
};

TEST(PhysicsWorldRayIndex, RaysAmongManyMovingBodiesMeetWhatThePlainWalkMeets) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<GridCase> cases = {
        {"short rays across cells, straight and slanted",
         [](PhysicsWorld& w, std::mt19937& rng, const auto& check) {
             lattice(w);
             check(raysAround(rng, 600, {0.5f, 1.5f, 3, 6}));
             std::vector<Ray> straight;
             for (int i = 0; i < 40; ++i) {
                 float x = float(i % 8) * 1.5f + 0.1f * float(i % 3), z = float(i / 5) * 1.3f;
                 straight.push_back({{x, 4, z}, {0, -1, 0}, 6});
                 straight.push_back({{-1, 0.1f * float(i % 4), z}, {1, 0, 0}, 20});
                 // Along the lattice's cell edges and through box corners.
                 straight.push_back({{0.75f, 0.75f, -1}, {0, 0, 1}, 20});
                 straight.push_back({{-1, -1, -1}, {1, 1, 1}, 30});
             }
             check(straight);
         }},
        {"long rays, infinite ones and rays from far away",
         [&inf](PhysicsWorld& w, std::mt19937& rng, const auto& check) {
             lattice(w);
             check(raysAround(rng, 300, {100, 1e4f, inf}));
             std::vector<Ray> far;
             for (int i = 0; i < 50; ++i) {
                 float a = float(i) * 0.7f;
                 Vec3 from{6 + 5000 * std::cos(a), float(i % 3), 6 + 5000 * std::sin(a)};
                 far.push_back({from, Vec3{5.0f + float(i % 4), 1.5f, 5.0f} - from, i % 2 ? inf : 6000.0f});
             }
             check(far);
         }},
        {"bodies that span many cells beside small ones",
         [](PhysicsWorld& w, std::mt19937& rng, const auto& check) {
             lattice(w, {0.3f, 0.3f, 0.3f});
             w.addBody(movingBox(500, {40, 0.2f, 40}), {{5, -1, 5}, {}, {1, 1, 1}});
             w.addBody(movingBox(501, {3, 3, 3}), {{4, 1.5f, 7}, Quat::euler({30, 40, 0}), {1, 1, 1}});
             w.addBody(movingBox(502, {0.2f, 12, 0.2f}), {{6.1f, 2, 6.1f}, {}, {1, 1, 1}});
             check(raysAround(rng, 600, {2, 8, 40}));
         }},
        {"bodies moved between rays, with and without steps",
         [](PhysicsWorld& w, std::mt19937& rng, const auto& check) {
             std::vector<BodyId> ids = lattice(w);
             std::uniform_real_distribution<float> nudge(-0.2f, 0.2f), jump(-3, 14);
             for (int round = 0; round < 6; ++round) {
                 for (size_t i = 0; i < ids.size(); i += 2) {
                     Vec3 p = w.pose(ids[i])->position;
                     p = i % 8 == 0 ? Vec3{jump(rng), jump(rng) * 0.3f, jump(rng)} : p + Vec3{nudge(rng), 0, nudge(rng)};
                     w.setPose(ids[i], {p, Quat::euler({0, float(round) * 17, 0}), {1, 1, 1}});
                 }
                 check(raysAround(rng, 150, {1, 4, 12}));
                 if (round % 2) w.step(1.0f / 60.0f);
             }
         }},
        {"bodies added, removed and switched off",
         [](PhysicsWorld& w, std::mt19937& rng, const auto& check) {
             std::vector<BodyId> ids = lattice(w);
             for (int round = 0; round < 4; ++round) {
                 for (size_t i = size_t(round); i < ids.size(); i += 5)
                     if (ids[i]) {
                         w.removeBody(ids[i]);
                         ids[i] = 0;
                     }
                 for (size_t i = size_t(round) + 1; i < ids.size(); i += 7)
                     if (ids[i]) w.setEnabled(ids[i], round % 2 == 1);
                 for (int k = 0; k < 20; ++k)
                     ids.push_back(w.addBody(movingBox(1000 + ids.size(), {0.4f, 0.4f, 0.4f}),
                                             {{float(k % 5) * 2.1f, float(round), float(k / 5) * 2.3f}, {}, {1, 1, 1}}));
                 check(raysAround(rng, 200, {2, 6, 30}));
             }
             // Down to fewer than the grid is kept for, then many again.
             for (BodyId& id : ids)
                 if (id && id % 10 != 0) {
                     w.removeBody(id);
                     id = 0;
                 }
             check(raysAround(rng, 100, {5, 30}));
             lattice(w);
             check(raysAround(rng, 200, {5, 30}));
         }},
        {"zero-length and tiny rays, from inside, on and just off the faces",
         [](PhysicsWorld& w, std::mt19937& rng, const auto& check) {
             lattice(w);
             std::vector<Ray> tiny;
             for (int i = 0; i < 64; ++i) {
                 float x = float(i % 8) * 1.5f, z = float(i / 8) * 1.5f;
                 for (float len : {0.0f, 1e-6f, 1e-3f, 0.26f})
                     for (float off : {0.0f, 0.25f, 0.2501f, 0.3f}) tiny.push_back({{x + off, 0, z}, {-1, 0, 0}, len});
             }
             check(tiny);
             check(raysAround(rng, 100, {1e-4f, 1e-2f}));
         }},
        {"ties: bodies in the same place",
         [](PhysicsWorld& w, std::mt19937& rng, const auto& check) {
             std::vector<BodyId> ids = lattice(w);
             // A copy of every fourth box where it stands, some added before the others leave and
             // come back, so the list's order is not the order of joining.
             for (size_t i = 0; i < ids.size(); i += 4)
                 w.addBody(movingBox(2000 + i, {0.5f, 0.5f, 0.5f}), *w.pose(ids[i]));
             for (size_t i = 0; i < ids.size(); i += 8) {
                 w.setEnabled(ids[i], false);
                 w.setEnabled(ids[i], true);
             }
             std::vector<Ray> straight;
             for (size_t i = 0; i < ids.size(); ++i) {
                 Vec3 p = w.pose(ids[i])->position;
                 straight.push_back({p + Vec3{0, 3, 0}, {0, -1, 0}, 5});
                 straight.push_back({p + Vec3{-2, 0, 0.1f}, {1, 0, 0}, 5});
             }
             check(straight);
             check(raysAround(rng, 300, {3, 10}));
         }},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(31);
        PhysicsWorld w;
        int hits = 0, rays = 0;
        c.run(w, rng, [&](const std::vector<Ray>& batch) {
            ASSERT_GT(w.bodyCount(), 16u) << "the grid is kept only among many moving bodies";
            hits += expectSameAsPlainWalk(w, batch);
            rays += int(batch.size());
        });
        EXPECT_GT(hits, rays / 20) << "the rays must meet something";
    }
}

TEST(PhysicsWorldRayIndex, RandomWorldsOfMovingBodiesAgreeWithThePlainWalk) {
    std::mt19937 rng(20270102);
    Churned c;
    for (int i = 0; i < 150; ++i) c.add(rng, i % 5 == 0 ? BodyKind::Static : BodyKind::Kinematic);
    // A few rigid bodies, which fall and are met part by part.
    for (int i = 0; i < 12; ++i) {
        RigidBodyDesc body;
        for (int k = 0; k < 2; ++k) {
            BodyPart part;
            part.shape.kind = k ? ShapeKind::Sphere : ShapeKind::Box;
            part.shape.size = {1, 0.5f, 2};
            part.shape.radius = 0.4f;
            part.layer = uint32_t(k * 2);
            part.owner = uint64_t(9000 + 2 * i + k);
            body.parts.push_back(part);
        }
        body.owner = uint64_t(9000 + 2 * i);
        c.world.addRigidBody(body, {{float(i % 4) * 6 - 10, 4, float(i / 4) * 6 - 10}, {}, {1, 1, 1}});
    }
    std::uniform_real_distribution<float> place(-25, 25), unit(0, 1);
    std::uniform_int_distribution<uint32_t> mask(1, 15);
    auto rays = [&](int count) {
        std::vector<Ray> out;
        for (int i = 0; i < count; ++i) {
            Vec3 from{place(rng), place(rng) * 0.4f, place(rng)}, to{place(rng), place(rng) * 0.2f, place(rng)};
            // Lengths from a hundredth of a unit to a thousand units, and some without end.
            float length = i % 17 == 0 ? std::numeric_limits<float>::infinity() : std::pow(10.0f, -2 + 5 * unit(rng));
            out.push_back({from, to - from, length});
        }
        return out;
    };
    int hits = 0;
    for (int round = 0; round < 8; ++round) {
        c.churn(rng, 150, 5, 0.07f, 15, 4, 5);
        uint32_t layers = mask(rng);
        hits += expectSameAsPlainWalk(c.world, rays(300), layers, round % 2 == 0);
    }
    EXPECT_GT(hits, 150) << "the rays must meet something";
}

}  // namespace
}  // namespace swim::engine
