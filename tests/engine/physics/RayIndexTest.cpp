// Ray casts search scenery through a tree built once and everything else one by one; scenery that
// moves, joins, leaves or is switched off must be found where it is now, whatever the tree holds.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"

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

// Random rays with random layer masks, with and without triggers, answered alike by both.
void expectSameRays(const PhysicsWorld& a, const PhysicsWorld& b, std::mt19937& rng) {
    std::uniform_real_distribution<float> place(-25, 25);
    std::uniform_int_distribution<uint32_t> mask(1, 15);
    int hits = 0;
    for (int r = 0; r < 3000; ++r) {
        Vec3 from{place(rng), place(rng) * 0.4f, place(rng)};
        Vec3 to{place(rng), place(rng) * 0.2f, place(rng)};
        uint32_t layers = mask(rng);
        bool triggers = r % 3 != 0;
        auto ha = a.raycast(from, to - from, 60, layers, triggers);
        auto hb = b.raycast(from, to - from, 60, layers, triggers);
        ASSERT_EQ(ha.has_value(), hb.has_value()) << "ray " << r;
        if (!ha) continue;
        ++hits;
        EXPECT_EQ(ha->owner, hb->owner) << "ray " << r;
        EXPECT_NEAR(ha->distance, hb->distance, 1e-5f) << "ray " << r;
    }
    EXPECT_GT(hits, 300) << "the rays must meet the scenery";
}

TEST(PhysicsWorldRayIndex, ChangedSceneryIsFoundAsInAWorldBuiltFresh) {
    std::mt19937 rng(11);
    std::vector<Placed> placed;
    std::vector<BodyId> ids;
    PhysicsWorld churned;
    auto add = [&](BodyKind kind) {
        Placed p{randomBody(rng, placed.size() + 1, kind), randomPose(rng)};
        ids.push_back(churned.addBody(p.desc, p.pose));
        placed.push_back(p);
    };
    for (int i = 0; i < 200; ++i) add(i % 20 == 0 ? BodyKind::Kinematic : BodyKind::Static);
    // Before any step the scenery is already found.
    {
        SCOPED_TRACE("before the first step");
        PhysicsWorld copy;
        for (const Placed& p : placed) copy.addBody(p.desc, p.pose);
        expectSameRays(churned, copy, rng);
    }

    std::uniform_int_distribution<size_t> any(0, 199);
    for (int round = 0; round < 6; ++round) {
        churned.step(1.0f / 60.0f);
        // Some scenery moves once, some every step of a round, some leaves or is switched off.
        for (int k = 0; k < 12; ++k) {
            size_t i = any(rng);
            if (placed[i].removed) continue;
            placed[i].pose = randomPose(rng);
            churned.setPose(ids[i], placed[i].pose);
        }
        for (int s = 0; s < 40; ++s) {
            for (size_t i = 0; i < 5; ++i) {
                if (placed[i].removed) continue;
                placed[i].pose.position.x += 0.05f;
                churned.setPose(ids[i], placed[i].pose);
            }
            churned.step(1.0f / 60.0f);
        }
        for (int k = 0; k < 4; ++k) {
            size_t i = any(rng);
            if (placed[i].removed) continue;
            placed[i].removed = true;
            churned.removeBody(ids[i]);
        }
        for (int k = 0; k < 4; ++k) {
            size_t i = any(rng);
            if (placed[i].removed) continue;
            placed[i].enabled = !placed[i].enabled;
            churned.setEnabled(ids[i], placed[i].enabled);
        }
        for (int k = 0; k < 10; ++k) add(BodyKind::Static);
    }

    PhysicsWorld fresh;
    for (const Placed& p : placed) {
        if (p.removed) continue;
        BodyId id = fresh.addBody(p.desc, p.pose);
        if (!p.enabled) fresh.setEnabled(id, false);
    }

    expectSameRays(churned, fresh, rng);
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
