// Ray casts search scenery through a tree built once and everything else one by one (or, when
// there are many moving bodies, through a tree of their bounds); scenery and moving bodies that
// move, join, leave or are switched off must be found where they are now, whatever a tree holds.
#include <gtest/gtest.h>

#include <functional>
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
        for (int s = 0; s < 20; ++s) {
            for (size_t i = 0; i < 60; i += 3) {
                if (c.placed[i].removed) continue;
                c.placed[i].pose.position.z += 0.03f;
                c.world.setPose(c.ids[i], c.placed[i].pose);
            }
            c.world.step(1.0f / 60.0f);
        }
        c.jump(rng, 60, 10);
        c.removeAndSwitch(rng, 60, 3);
        for (int k = 0; k < 3; ++k) c.add(rng, BodyKind::Kinematic);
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

}  // namespace
}  // namespace swim::engine
