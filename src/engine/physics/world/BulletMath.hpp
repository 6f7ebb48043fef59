#pragma once
// Conversions between the game's math types and Bullet's. Physics does not care about handedness,
// so positions and rotations pass straight through.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "platform/Math.hpp"

namespace swim::engine {

inline btVector3 toBullet(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBullet(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat fromBullet(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

}  // namespace swim::engine
