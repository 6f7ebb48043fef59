// World poses are kept between calls and worked out again when an object or a parent of it moves
// or changes parent; what a transform answers must be, to the bit, what working it out afresh from
// the local poses up the parents gives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/ObjectAccess.hpp"
#include "platform/SceneObject.hpp"

namespace swim {
namespace {

// The world pose from the local ones, with nothing kept.
Mat4 freshMatrix(const SceneObject& o) {
    const Transform& t = o.transform();
    Mat4 m = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    return o.parent() ? freshMatrix(*o.parent()) * m : m;
}
Quat freshRotation(const SceneObject& o) {
    const Transform& t = o.transform();
    return o.parent() ? freshRotation(*o.parent()) * t.localRotation() : t.localRotation();
}
Vec3 freshScale(const SceneObject& o) {
    const Transform& t = o.transform();
    return o.parent() ? scale(freshScale(*o.parent()), t.localScale()) : t.localScale();
}
Vec3 freshPosition(const SceneObject& o) {
    return o.parent() ? freshMatrix(*o.parent()).transformPoint(o.transform().localPosition())
                      : o.transform().localPosition();
}

bool sameBits(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

void expectFresh(const std::vector<SceneObject*>& all, int step) {
    for (const SceneObject* o : all) {
        const Transform& t = o->transform();
        SCOPED_TRACE(o->name() + " after step " + std::to_string(step));
        EXPECT_TRUE(sameBits(t.localToWorld(), freshMatrix(*o)));
        EXPECT_TRUE(sameBits(t.worldToLocal(), freshMatrix(*o).inverse()));
        EXPECT_EQ(t.position(), freshPosition(*o));
        EXPECT_EQ(t.rotation(), freshRotation(*o));
        EXPECT_EQ(t.worldScale(), freshScale(*o));
    }
}

TEST(CoreTransform, KeptWorldPosesFollowEveryMoveAndChangeOfParent) {
    // A root with a chain of three below it and two more branches: a tree where a move high up
    // reaches objects that were asked before.
    SceneObject root("root");
    std::vector<SceneObject*> all{&root};
    auto add = [&](SceneObject& parent, const char* name) -> SceneObject& {
        auto child = std::make_unique<SceneObject>(name);
        SceneObject& c = *child;
        engine::ObjectAccess::attachChild(parent, std::move(child));
        all.push_back(&c);
        return c;
    };
    SceneObject& a = add(root, "a");
    SceneObject& b = add(a, "b");
    SceneObject& c = add(b, "c");
    SceneObject& d = add(root, "d");
    add(d, "e");
    add(c, "f");

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> place(-5, 5), angle(0, 360), size(0.5f, 2);
    std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
    std::uniform_int_distribution<int> what(0, 6);
    for (int step = 0; step < 400; ++step) {
        SceneObject& o = *all[pick(rng)];
        Transform& t = o.transform();
        switch (what(rng)) {
            case 0: t.setLocalPosition({place(rng), place(rng), place(rng)}); break;
            case 1: t.setLocalRotation(Quat::euler({angle(rng), angle(rng), angle(rng)})); break;
            case 2: t.setLocalScale({size(rng), size(rng), size(rng)}); break;
            case 3: t.setPosition({place(rng), place(rng), place(rng)}); break;
            case 4: t.setRotation(Quat::euler({angle(rng), angle(rng), angle(rng)})); break;
            case 5: {
                // Hang it under another object that is not below it, keeping its local pose.
                SceneObject& to = *all[pick(rng)];
                bool below = false;
                for (const SceneObject* p = &to; p; p = p->parent()) below = below || p == &o;
                if (below || !o.parent() || o.parent() == &to) break;
                auto owned = engine::ObjectAccess::detachChild(*o.parent(), &o);
                engine::ObjectAccess::attachChild(to, std::move(owned));
                break;
            }
            default: break;  // only asked
        }
        // Ask a few first, so that some poses are kept when the next move comes.
        if (step % 3 == 0) expectFresh(all, step);
        else (void)all[pick(rng)]->transform().position();
    }
    expectFresh(all, 400);
}

}  // namespace
}  // namespace swim
