/*
 * Finds where a ray first enters a box, sphere or capsule. RayShape::of reads the kind and sizes
 * off a Bullet shape; rayShape then moves a world ray into the shape's frame, runs the matching
 * local test and turns the normal back to world space. The local tests take a unit direction, so
 * their parameter t is a distance. A miss leaves the ShapeHit untouched.
 */
#include "engine/physics/world/RayShapes.hpp"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>
#include <initializer_list>

namespace swim::engine {

// Cuts the ray with the three pairs of faces and keeps the latest entry and the earliest exit.
// With half extents 1, origin (-3,0,0), direction (1,0,0) and length 10, x gives entry 2 and exit
// 4 while y and z are parallel, so the hit is at 2 with normal (-1,0,0).
bool rayBoxLocal(const btVector3& o, const btVector3& d, const btVector3& half, btScalar length, ShapeHit& hit) {
    btScalar enter = -BT_LARGE_FLOAT, leave = length;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            // Parallel to this pair of faces: it must run between them.
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        btScalar inv = btScalar(1) / d[i];
        btScalar t1 = (-half[i] - o[i]) * inv, t2 = (half[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            axis = i;
        }
        if (t2 < leave) leave = t2;
    }
    // The axis stays -1 for a zero direction. As leave starts at length, enter > leave covers both
    // a missed box and one beyond the ray's end. An entry at or below 0 means a start inside, on
    // the surface or past the box.
    if (axis < 0 || enter > leave || !(enter > 0)) return false;
    hit.distance = enter;
    hit.normal.setZero();
    hit.normal[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

namespace {

// The entry into a sphere at the frame's origin, for a ray starting outside it.
bool enterSphere(const btVector3& o, const btVector3& d, btScalar radius, btScalar length, btScalar& t) {
    btScalar b = o.dot(d);
    btScalar c = o.length2() - radius * radius;
    if (!(c > 0) || b >= 0) return false;  // inside, on it, or heading away
    // Solves t² + 2bt + c = 0, which relies on a unit d. From (-5,0,0) along +x at radius 1: b =
    // -5, c = 24, disc = 1, so t = 24 / 6 = 4.
    btScalar disc = b * b - c;
    if (disc < 0) return false;
    // The nearer root, written so that it keeps its precision when it is small.
    t = c / (-b + std::sqrt(disc));
    return t > 0 && t <= length;
}

}  // namespace

bool raySphereLocal(const btVector3& o, const btVector3& d, btScalar radius, btScalar length, ShapeHit& hit) {
    btScalar t;
    if (!enterSphere(o, d, radius, length, t)) return false;
    hit.distance = t;
    hit.normal = (o + d * t).normalized();
    return true;
}

bool rayCapsuleLocal(const btVector3& o, const btVector3& d, btScalar radius, btScalar halfHeight, int axis,
                     btScalar length, ShapeHit& hit) {
    // Starting inside: no hit.
    btVector3 nearest(0, 0, 0);
    nearest[axis] = btClamped(o[axis], -halfHeight, halfHeight);
    if ((o - nearest).length2() <= radius * radius) return false;

    btScalar best = BT_LARGE_FLOAT;
    btVector3 normal(0, 0, 0);
    // The straight side: an infinite cylinder, met between the two ends.
    btVector3 oSide = o, dSide = d;
    oSide[axis] = 0;
    dSide[axis] = 0;
    btScalar a = dSide.length2();
    btScalar b = oSide.dot(dSide);
    btScalar c = oSide.length2() - radius * radius;
    // For a ray along the axis a is 0, and c <= 0 means the start lies within the endless cylinder
    // but beyond an end; either way only a cap can be entered.
    if (a > 0 && c > 0 && b < 0) {
        btScalar disc = b * b - a * c;
        if (disc >= 0) {
            btScalar t = c / (-b + std::sqrt(disc));
            btScalar along = o[axis] + d[axis] * t;
            if (t > 0 && t <= length && along >= -halfHeight && along <= halfHeight) {
                best = t;
                normal = (oSide + dSide * t).normalized();
            }
        }
    }
    // The two caps.
    for (btScalar end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        btScalar t;
        // Whole spheres are tested, but their inner halves lie inside the capsule, whose surface a
        // ray from outside reaches first, so the smallest t is the true entry.
        if (enterSphere(o - centre, d, radius, length, t) && t < best) {
            best = t;
            normal = (o - centre + d * t).normalized();
        }
    }
    if (best > length) return false;
    hit.distance = best;
    hit.normal = normal;
    return true;
}

RayShape RayShape::of(const btCollisionShape& shape) {
    RayShape out;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            out.kind = Box;
            // The margin is added back because Bullet stores the half extents shrunk by it.
            out.size = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            out.kind = Sphere;
            out.size.setValue(static_cast<const btSphereShape&>(shape).getRadius(), 0, 0);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto& capsule = static_cast<const btCapsuleShape&>(shape);
            out.kind = Capsule;
            out.axis = capsule.getUpAxis();
            out.size.setValue(capsule.getRadius(), capsule.getHalfHeight(), 0);
            break;
        }
        default:
            break;
    }
    return out;
}

bool rayShape(const RayShape& shape, const btTransform& where, const btVector3& origin, const btVector3& dir,
              btScalar length, ShapeHit& hit) {
    if (shape.kind == RayShape::None) return false;
    // Into the shape's frame: the basis is a rotation, so its transpose turns back.
    const btMatrix3x3& basis = where.getBasis();
    btVector3 rel = origin - where.getOrigin();
    btVector3 o = rel * basis;
    btVector3 d = dir * basis;
    bool met = false;
    switch (shape.kind) {
        case RayShape::Box: met = rayBoxLocal(o, d, shape.size, length, hit); break;
        case RayShape::Sphere: met = raySphereLocal(o, d, shape.size.x(), length, hit); break;
        case RayShape::Capsule: met = rayCapsuleLocal(o, d, shape.size.x(), shape.size.y(), shape.axis, length, hit); break;
        case RayShape::None: break;
    }
    // Only the normal is converted: a rotation keeps lengths, so the distance already holds in the
    // world.
    if (met) hit.normal = basis * hit.normal;
    return met;
}

}  // namespace swim::engine
