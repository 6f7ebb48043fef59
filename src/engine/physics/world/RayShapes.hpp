#pragma once
// Exact ray tests against the shapes colliders are made of: boxes, spheres and capsules. They
// answer what Bullet's general convex ray test answers, but in closed form: a box is met at its
// faces (Bullet's test rounds a box's edges by its collision margin, a few hundredths of a unit),
// a sphere and a capsule on their true surfaces.
//
// Every test works on a ray with a unit direction and a length. A ray that starts inside a shape
// (or on its surface) does not meet it: probes can start inside trigger volumes, and all shapes
// behave alike.
#include <LinearMath/btTransform.h>

#include <cstdint>

class btCollisionShape;

namespace swim::engine {

struct ShapeHit {
    btScalar distance = 0;        // along the ray, in world units
    btVector3 normal{0, 0, 0};    // unit surface normal where the ray enters, in world space
};

// In the shape's own frame (centred on the shape, axes along its faces or axis).
bool rayBoxLocal(const btVector3& origin, const btVector3& dir, const btVector3& half, btScalar length, ShapeHit& hit);
bool raySphereLocal(const btVector3& origin, const btVector3& dir, btScalar radius, btScalar length, ShapeHit& hit);
// Capsule along `axis` (0 = x, 1 = y, 2 = z): the straight part runs from -halfHeight to
// +halfHeight, capped by half spheres of the radius.
bool rayCapsuleLocal(const btVector3& origin, const btVector3& dir, btScalar radius, btScalar halfHeight, int axis,
                     btScalar length, ShapeHit& hit);

// The ray test of one primitive shape, read off a Bullet shape: which kind, and its sizes.
struct RayShape {
    enum Kind : uint8_t { None, Box, Sphere, Capsule };
    Kind kind = None;
    int axis = 1;                  // capsule
    btVector3 size{0, 0, 0};       // box: half extents; sphere: radius in x; capsule: radius, half height
    static RayShape of(const btCollisionShape& shape);  // None for shapes of other kinds
};

// The shape placed at `where` (world). A shape of no known kind is never met.
bool rayShape(const RayShape& shape, const btTransform& where, const btVector3& origin, const btVector3& dir,
              btScalar length, ShapeHit& hit);

}  // namespace swim::engine
