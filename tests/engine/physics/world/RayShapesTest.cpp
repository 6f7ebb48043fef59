// The exact ray tests of boxes, spheres and capsules against Bullet's general convex ray test, on
// random rays at randomly placed and turned shapes.
#include "engine/physics/world/RayShapes.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace swim::engine {
namespace {

// Bullet's answer for one shape: the nearest hit strictly after the start, as the world's ray
// casts took it (a ray starting inside a shape does not hit it).
struct BulletAnswer : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction <= 0) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

bool bulletRay(const btCollisionShape& shape, const btTransform& where, const btVector3& from, const btVector3& dir,
               btScalar length, bool gjk, ShapeHit& hit) {
    btCollisionObject object;
    object.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    object.setWorldTransform(where);
    btVector3 to = from + dir * length;
    BulletAnswer answer(from, to);
    if (gjk) answer.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &object, &shape, where, answer);
    if (!answer.hasHit()) return false;
    hit.distance = answer.m_closestHitFraction * length;
    hit.normal = answer.m_hitNormalWorld.normalized();
    return true;
}

struct ShapeCase {
    const char* name;
    std::unique_ptr<btCollisionShape> (*make)(btScalar grow);  // the shape, every surface moved out by grow
    bool gjk;        // which of Bullet's tests to compare with: the one nearer the true surface
    btScalar band;   // how far Bullet's surface may lie from the true one (a box's rounded edges)
    btScalar distanceTolerance;
};

std::unique_ptr<btCollisionShape> flatBox(btScalar grow) {
    return std::make_unique<btBoxShape>(btVector3(1.5f + grow, 0.5f + grow, 0.8f + grow));
}
std::unique_ptr<btCollisionShape> cube(btScalar grow) {
    return std::make_unique<btBoxShape>(btVector3(0.5f + grow, 0.5f + grow, 0.5f + grow));
}
std::unique_ptr<btCollisionShape> ball(btScalar grow) { return std::make_unique<btSphereShape>(0.7f + grow); }
std::unique_ptr<btCollisionShape> capsuleY(btScalar grow) {
    return std::make_unique<btCapsuleShape>(0.4f + grow, 1.2f);
}
std::unique_ptr<btCollisionShape> capsuleX(btScalar grow) {
    return std::make_unique<btCapsuleShapeX>(0.3f + grow, 2.0f);
}
std::unique_ptr<btCollisionShape> capsuleZBall(btScalar grow) {
    return std::make_unique<btCapsuleShapeZ>(0.5f + grow, 0.0f);
}

btVector3 randomUnit(std::mt19937& rng) {
    std::normal_distribution<float> n(0, 1);
    for (;;) {
        btVector3 v(n(rng), n(rng), n(rng));
        if (v.length2() > 1e-6f) return v.normalized();
    }
}

// A point of a box's surface within `band` of one of its edges, where Bullet rounds the box.
bool nearEdge(const RayShape& shape, const btTransform& where, const btVector3& point, btScalar band) {
    if (shape.kind != RayShape::Box) return false;
    btVector3 local = where.invXform(point);
    int close = 0;
    for (int i = 0; i < 3; ++i) close += std::fabs(local[i]) > shape.size[i] - band;
    return close >= 2;
}

// How far a point lies outside the true surface of the shape (negative inside).
btScalar surfaceDistance(const RayShape& shape, const btTransform& where, const btVector3& point) {
    btVector3 local = where.invXform(point);
    switch (shape.kind) {
        case RayShape::Box: {
            btVector3 out = local.absolute() - shape.size;
            btScalar outside = btVector3(std::max(out.x(), btScalar(0)), std::max(out.y(), btScalar(0)),
                                         std::max(out.z(), btScalar(0))).length();
            return outside > 0 ? outside : std::max({out.x(), out.y(), out.z()});
        }
        case RayShape::Sphere: return local.length() - shape.size.x();
        case RayShape::Capsule: {
            btVector3 axisPoint(0, 0, 0);
            axisPoint[shape.axis] = btClamped(local[shape.axis], -shape.size.y(), shape.size.y());
            return (local - axisPoint).length() - shape.size.x();
        }
        case RayShape::None: break;
    }
    return 0;
}

TEST(RayShapes, AgreeWithBulletsGeneralTestOnRandomRays) {
    // Compared with Bullet's GJK ray test, the closer of its two; a box's edges are rounded by its
    // margin (0.04) in Bullet's tests. Exact hits must also lie on the true surface.
    const ShapeCase cases[] = {
        {"flat box", flatBox, true, 0.045f, 5e-3f},
        {"cube", cube, true, 0.045f, 5e-3f},
        {"sphere", ball, true, 2e-3f, 5e-3f},
        {"capsule along y", capsuleY, true, 2e-3f, 5e-3f},
        {"capsule along x", capsuleX, true, 2e-3f, 5e-3f},
        {"capsule with no straight part", capsuleZBall, true, 2e-3f, 5e-3f},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = c.make(0);
        auto grown = c.make(c.band);
        auto shrunk = c.make(-c.band);
        RayShape exact = RayShape::of(*shape), outer = RayShape::of(*grown), inner = RayShape::of(*shrunk);
        ASSERT_NE(exact.kind, RayShape::None);
        int hits = 0, disagreements = 0;
        const int kRays = 4000;
        for (int i = 0; i < kRays; ++i) {
            btTransform where(btQuaternion(randomUnit(rng), unit(rng) * SIMD_PI),
                              btVector3(unit(rng), unit(rng), unit(rng)) * 5);
            // Half the rays aim at a point near the shape, the rest go anywhere.
            btVector3 from = where.getOrigin() + randomUnit(rng) * (3 + 4 * std::fabs(unit(rng)));
            btVector3 target = where(btVector3(unit(rng), unit(rng), unit(rng)) * 0.6f);
            btVector3 dir = i % 2 == 0 ? (target - from).normalized() : randomUnit(rng);
            btScalar length = 12;
            ShapeHit mine, theirs, probe;
            bool a = rayShape(exact, where, from, dir, length, mine);
            bool b = bulletRay(*shape, where, from, dir, length, c.gjk, theirs);
            hits += a;
            if (a && b) {
                // Where the surfaces agree, so do the distances; in the rounded band Bullet's hit
                // can come later, by at most the band over the angle of approach.
                bool rounded = nearEdge(exact, where, from + dir * mine.distance, c.band) ||
                               !rayShape(inner, where, from, dir, length, probe);
                // Bullet's answer drifts from its surface by a little, more along a grazing ray.
                btScalar approach = std::max(btScalar(0.05f), std::fabs(dir.dot(mine.normal)));
                btScalar slack = rounded ? c.band * 40 : c.distanceTolerance / approach;
                EXPECT_NEAR(surfaceDistance(exact, where, from + dir * mine.distance), 0.0f, 1e-4f)
                    << "ray " << i << ": an exact hit lies on the surface";
                EXPECT_NEAR(mine.distance, theirs.distance, slack) << "ray " << i;
                if (!rounded) {
                    EXPECT_GT(mine.normal.dot(theirs.normal), 0.98f) << "ray " << i;
                }
                EXPECT_NEAR(mine.normal.length(), 1.0f, 1e-4f);
            } else if (a != b) {
                ++disagreements;
                // Only rays that graze the surface may differ: Bullet's hit must also hit the
                // shape grown by the band, and a hit Bullet misses must miss the shape shrunk by it.
                if (b)
                    EXPECT_TRUE(rayShape(outer, where, from, dir, length, probe)) << "ray " << i;
                else
                    EXPECT_FALSE(rayShape(inner, where, from, dir, length, probe)) << "ray " << i;
            }
        }
        EXPECT_GT(hits, kRays / 5) << "the rays must test the shape, not the space around it";
        EXPECT_LT(disagreements, kRays / 50);
    }
}

TEST(RayShapes, StartsInsideOrOnTheSurfaceDoNotHit) {
    btBoxShape box(btVector3(1, 1, 1));
    btSphereShape sphere(1);
    btCapsuleShape capsule(0.5f, 2);
    btTransform where = btTransform::getIdentity();
    const btVector3 starts[] = {{0, 0, 0}, {0, 0.99f, 0}, {0, 1, 0}};
    for (const btCollisionShape* shape : {static_cast<const btCollisionShape*>(&box),
                                          static_cast<const btCollisionShape*>(&sphere),
                                          static_cast<const btCollisionShape*>(&capsule)}) {
        for (const btVector3& from : starts) {
            for (btVector3 dir : {btVector3(0, 1, 0), btVector3(0, -1, 0), btVector3(1, 0, 0)}) {
                ShapeHit hit;
                SCOPED_TRACE(shape->getName());
                EXPECT_FALSE(rayShape(RayShape::of(*shape), where, from, dir, 10, hit))
                    << from.y() << " towards " << dir.x() << "," << dir.y();
            }
        }
    }
}

TEST(RayShapes, LengthEndsTheRayAndOtherShapesAreNeverMet) {
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btTransform where(btQuaternion::getIdentity(), btVector3(0, 0, 0));
    ShapeHit hit;
    // 4.5 to the top face.
    EXPECT_FALSE(rayShape(RayShape::of(box), where, {0, 5, 0}, {0, -1, 0}, 4.4f, hit));
    ASSERT_TRUE(rayShape(RayShape::of(box), where, {0, 5, 0}, {0, -1, 0}, 4.6f, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.y(), 1.0f, 1e-6f);

    btCylinderShape cylinder(btVector3(1, 1, 1));
    EXPECT_EQ(RayShape::of(cylinder).kind, RayShape::None);
    EXPECT_FALSE(rayShape(RayShape::of(cylinder), where, {0, 5, 0}, {0, -1, 0}, 10, hit));
}

}  // namespace
}  // namespace swim::engine
