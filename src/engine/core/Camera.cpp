/*
 * Maps between screen pixels, world space and the projection for one camera, and picks the scene's
 * main camera. The ray, point and projection methods take their extents from view(), so picking
 * and drawing agree when a narrow screen enlarges the view. Local space has z pointing forward;
 * pixels pass through a -1..1 range on both axes. Screen size is read anew on each call, so
 * nothing here needs updating after a resize.
 */
#include "platform/Camera.hpp"

#include <cmath>

#include "engine/core/Runtime.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

namespace swim {

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView);
    c.field("nearClip", &Camera::nearClip);
    c.field("farClip", &Camera::farClip);
    c.field("orthographic", &Camera::orthographic);
    c.field("orthoHalfHeight", &Camera::orthoHalfHeight);
    c.field("depth", &Camera::depth);
    c.field("background", &Camera::background);
    c.field("clearDepthOnly", &Camera::clearDepthOnly);
    c.field("minAspect", &Camera::minAspect);
}
SWIM_COMPONENT(Camera);

namespace {
// tanHalf and halfHeight: the half height of the view at unit distance (perspective) and in
// world units (orthographic), grown where the screen is narrower than the camera's minAspect.
struct View {
    float w, h, aspect, tanHalf, halfHeight;
    bool grown;
};
View view(const Camera& c) {
    float w = static_cast<float>(std::max(1, device::screenWidth()));
    float h = static_cast<float>(std::max(1, device::screenHeight()));
    float aspect = w / h;
    // Keeps the width that minAspect would give. With minAspect 1.5 on a 900x1200 screen, aspect
    // is 0.75 and grow is 2, so the half width is halfHeight * 2 * 0.75, or 1.5 times the original
    // half height. An infinite or NaN minAspect leaves the view as it is.
    float grow = c.minAspect > aspect && std::isfinite(c.minAspect) ? c.minAspect / aspect : 1.0f;
    return {w, h, aspect, std::tan(c.fieldOfView * kDeg2Rad * 0.5f) * grow, c.orthoHalfHeight * grow, grow != 1.0f};
}
}  // namespace

Ray Camera::rayThroughScreenPoint(Vec2 screen) const {
    View v = view(*this);
    float nx = 2.0f * screen.x / v.w - 1.0f;
    float ny = 2.0f * screen.y / v.h - 1.0f;
    const Transform& t = transform();
    Quat rot = t.rotation();
    Vec3 pos = t.position();
    if (orthographic) {
        Vec3 local{nx * v.halfHeight * v.aspect, ny * v.halfHeight, nearClip};
        return {pos + rot * local, rot * Vec3{0, 0, 1}};
    }
    Vec3 dirLocal = Vec3{nx * v.tanHalf * v.aspect, ny * v.tanHalf, 1.0f};
    Vec3 dir = (rot * dirLocal).normalized();
    // dirLocal has z 1, so scaling it by nearClip lands exactly on the near plane; the normalized
    // direction would fall short of it away from the centre.
    return {pos + rot * (dirLocal * nearClip), dir};
}

Vec3 Camera::screenPointOf(Vec3 world) const {
    View v = view(*this);
    const Transform& t = transform();
    Vec3 local = t.rotation().inverse() * (world - t.position());
    float sx, sy;
    if (orthographic) {
        sx = local.x / (v.halfHeight * v.aspect);
        sy = local.y / v.halfHeight;
    } else {
        // Avoids dividing by zero for a point level with the camera. Points behind keep their
        // negative z, which mirrors x and y, so callers must check the sign of the returned z.
        float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
        sx = local.x / (z * v.tanHalf * v.aspect);
        sy = local.y / (z * v.tanHalf);
    }
    return {(sx + 1.0f) * 0.5f * v.w, (sy + 1.0f) * 0.5f * v.h, local.z};
}

// Reverses screenPointOf: screen.z is the depth along the view axis, not the length of the ray. In
// perspective, depth 0 gives the camera's position for every pixel.
Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    View v = view(*this);
    float nx = 2.0f * screen.x / v.w - 1.0f;
    float ny = 2.0f * screen.y / v.h - 1.0f;
    Vec3 local;
    if (orthographic)
        local = {nx * v.halfHeight * v.aspect, ny * v.halfHeight, screen.z};
    else
        local = {nx * v.tanHalf * v.aspect * screen.z, ny * v.tanHalf * screen.z, screen.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Unit scale keeps the object's own scale out of the view.
    return Mat4::trs(t.position(), t.rotation(), {1, 1, 1}).inverse();
}

Mat4 Camera::projectionMatrix() const {
    View v = view(*this);
    if (orthographic) return Mat4::orthographic(v.halfHeight, v.aspect, nearClip, farClip);
    // The growth applies to the tangent, not the angle: 90 degrees grown by 2 becomes 2 * atan(2),
    // about 126.9 degrees.
    float fov = v.grown ? 2.0f * std::atan(v.tanHalf) * kRad2Deg : fieldOfView;
    return Mat4::perspective(fov, v.aspect, nearClip, farClip);
}

Camera* Camera::main() {
    if (!engine::Runtime::exists() || !engine::Runtime::current().scene()) return nullptr;
    Camera* found = nullptr;
    engine::Runtime::current().scene()->forEachObject([&](SceneObject& o) {
        // The walk goes on after a match, so the test of found makes the first usable camera win.
        if (found || o.tag() != "MainCamera" || o.destroyed() || !o.activeInTree()) return;
        if (auto* c = o.get<Camera>(); c && c->enabled()) found = c;
    });
    return found;
}

}  // namespace swim
