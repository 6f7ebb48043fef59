/*
 * Does the arithmetic for rotations, stepping and 4x4 transforms. Quaternions become 3x3 matrices
 * when angles are read or a transform is built, and a look direction goes the other way, from axes
 * through a matrix to a quaternion. Matrices act on column vectors, so translation sits in the
 * last column. Both projections put view depth in -1..1, and the point transform does the divide
 * that perspective needs. Nothing here keeps state between calls.
 */
#include "platform/Math.hpp"

#include <algorithm>

namespace swim {

namespace {
// Rotation matrix of a unit quaternion, r[row][col].
void toMatrix(const Quat& q, float r[3][3]) {
    // Holds only for unit length, so callers normalize first. A 90 degree yaw has y = w = 0.7071,
    // giving r[0][2] = 1 and r[2][2] = 0: +z turns to +x.
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r[0][0] = 1 - 2 * (yy + zz); r[0][1] = 2 * (xy - wz);     r[0][2] = 2 * (xz + wy);
    r[1][0] = 2 * (xy + wz);     r[1][1] = 1 - 2 * (xx + zz); r[1][2] = 2 * (yz - wx);
    r[2][0] = 2 * (xz - wy);     r[2][1] = 2 * (yz + wx);     r[2][2] = 1 - 2 * (xx + yy);
}

// Each branch takes the root for a component that is not near zero, because s is four times that
// component and divides the others. A half turn about y has diagonal (-1, 1, -1) and trace -1, so
// the third branch runs with s = 4 and yields y = 1, w = 0.
Quat fromMatrix(const float r[3][3]) {
    Quat q;
    float trace = r[0][0] + r[1][1] + r[2][2];
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (r[2][1] - r[1][2]) / s;
        q.y = (r[0][2] - r[2][0]) / s;
        q.z = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2;
        q.w = (r[2][1] - r[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (r[0][1] + r[1][0]) / s;
        q.z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2;
        q.w = (r[0][2] - r[2][0]) / s;
        q.x = (r[0][1] + r[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (r[1][2] + r[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2;
        q.w = (r[1][0] - r[0][1]) / s;
        q.x = (r[0][2] + r[2][0]) / s;
        q.y = (r[1][2] + r[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}

// Brings an angle into 0 up to but not including 360. fmod keeps the sign, so -90 becomes 270.
float wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360 in float; this turns it into 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

// Returns the target itself once it is within reach, so repeated calls arrive exactly: from 0 to
// 10 with step 4 gives 4, 8, 10. A negative step counts as zero and does not move away.
Vec3 stepTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float dist = d.length();
    float step = std::max(0.0f, maxStep);
    if (dist <= step || dist == 0.0f) return to;
    return from + d * (step / dist);
}

// Reads the angles for a rotation applied as z, then x, then y. Results are wrapped, so a pitch of
// -10 comes back as 350.
Vec3 Quat::angles() const {
    float r[3][3];
    toMatrix(normalized(), r);
    // Rounding can push the sine just past 1, where asin would give NaN.
    float sx = std::clamp(-r[1][2], -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // Within about 0.8 degrees of vertical, the terms both atan2 calls use shrink towards zero and
    // yaw and roll can't be told apart.
    if (std::fabs(sx) < 0.9999f) {
        ay = std::atan2(r[0][2], r[2][2]);
        az = std::atan2(r[1][0], r[1][1]);
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        ay = std::atan2(-r[2][0], r[0][0]);
        az = 0;
    }
    return {wrap360(ax * kRad2Deg), wrap360(ay * kRad2Deg), wrap360(az * kRad2Deg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    // A normalized vector has length 1, so a shorter one means there was no direction to look in.
    if (f.length() < 0.5f) return {};
    Vec3 right = cross(up, f);
    // An up parallel to forward gives no sideways axis, so z stands in for it; if forward lies
    // along z too, x is used as right.
    if (right.length() < 1e-6f) right = cross(Vec3{0, 0, 1}, f);
    if (right.length() < 1e-6f) right = {1, 0, 0};
    right = right.normalized();
    // Recomputed from the other two axes, so the matrix columns stay perpendicular even when the
    // given up leans towards forward.
    Vec3 u = cross(f, right);
    float r[3][3] = {{right.x, u.x, f.x}, {right.y, u.y, f.y}, {right.z, u.z, f.z}};
    return fromMatrix(r);
}

// In the product, b acts on a point first and a second.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(r, k) * b.at(k, c);
            out.at(r, c) = s;
        }
    return out;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Only a projection makes w differ from 1. When w is almost zero the coordinates are returned
    // undivided.
    if (std::fabs(w) > 1e-12f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation column, so directions and offsets turn and scale but don't move.
Vec3 Mat4::transformVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Scales first, then rotates, then translates. Point (1, 0, 0) with scale 2, yaw 90 and
// translation (5, 0, 0) ends at (5, 0, -2).
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    float r[3][3];
    toMatrix(q.normalized(), r);
    Mat4 out;
    for (int row = 0; row < 3; ++row) {
        out.at(row, 0) = r[row][0] * s.x;
        out.at(row, 1) = r[row][1] * s.y;
        out.at(row, 2) = r[row][2] * s.z;
    }
    out.at(0, 3) = t.x;
    out.at(1, 3) = t.y;
    out.at(2, 3) = t.z;
    return out;
}

// Camera space looks along +z; depth maps near..far to -1..1.
Mat4 Mat4::perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Mat4 p;
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    p.m[0] = f / aspect;
    p.m[5] = f;
    p.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    p.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    // Copies view z into w for the later divide. With near 1 and far 3 the depth row is 2z - 3, so
    // z = 1 gives -1 and z = 3 gives 3 / 3 = 1.
    p.at(3, 2) = 1.0f;
    p.at(3, 3) = 0.0f;
    return p;
}

// Size doesn't depend on distance: half height 5 at aspect 2 maps x from -10..10 to -1..1. Near
// and far must differ.
Mat4 Mat4::orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
    Mat4 p;
    p.m[0] = 1.0f / (halfHeight * aspect);
    p.m[5] = 1.0f / halfHeight;
    p.at(2, 2) = 2.0f / (farZ - nearZ);
    p.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return p;
}

// General inverse by cofactors.
Mat4 Mat4::inverse() const {
    // Flat indexing works for row or column storage alike, since the inverse of a transpose is the
    // transpose of the inverse.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the first cofactors to expand the determinant.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 out;
    // A matrix with almost no determinant yields a default Mat4, with no signal to the caller. The
    // limit is absolute: a uniform scale of 1e-7 has determinant 1e-21 and ends here.
    if (std::fabs(det) < 1e-20f) return out;
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] * invDet;
    return out;
}

}  // namespace swim
