// Ray casts from the scripts: the nearest collider along a ray, with the poses that moved brought
// up to date first.
#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

bool PhysicsScene::raycast(const Ray& ray, RayHit& hit, float maxDistance, unsigned mask) {
    if (!world_) return false;
    syncTransforms();
    auto r = world_->raycast(ray.origin, ray.direction, maxDistance, mask, true);
    if (!r) return false;
    Side side;
    if (!resolve(r->owner, side)) return false;
    hit.collider = side.collider;
    hit.object = side.object;
    hit.point = r->point;
    hit.normal = r->normal;
    hit.distance = r->distance;
    return true;
}

}  // namespace swim::engine
