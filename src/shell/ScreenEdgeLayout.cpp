#include "shell/ScreenEdgeLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

namespace {

constexpr float kLayoutW = 800, kLayoutH = 480;

// The anchor along one axis of the layout: given, or by the third the item sits in.
float anchorOf(float given, float design, float size) {
    if (given >= 0) return given;
    if (design < size / 3) return 0;
    if (design > size * 2 / 3) return 1;
    return 0.5f;
}

}  // namespace

void ScreenEdgeLayout::describe(ClassBuilder<ScreenEdgeLayout>& c) {
    c.field("camera", &ScreenEdgeLayout::camera);
    c.field("anchor", &ScreenEdgeLayout::anchor);
    c.operation("place", &ScreenEdgeLayout::place);
}
SWIM_COMPONENT(ScreenEdgeLayout);

Vec2 ScreenEdgeLayout::placed(Vec2 design, Vec2 anchor, float w, float h) {
    const float k = std::min(w / kLayoutW, h / kLayoutH);
    const float ax = anchorOf(anchor.x, design.x, kLayoutW), ay = anchorOf(anchor.y, design.y, kLayoutH);
    return {ax * w + (design.x - ax * kLayoutW) * k, ay * h + (design.y - ay * kLayoutH) * k};
}

// The items as the rig was designed: where each sits on the 800 x 480 layout, seen through the
// camera (vertical field of view; an orthographic view by its half height).
void ScreenEdgeLayout::collect(SceneObject& o, const Camera& cam) {
    const Transform& ct = cam.transform();
    for (SceneObject* child : o.children()) {
        Vec3 local = ct.rotation().inverse() * (child->transform().position() - ct.position());
        if (local.z < cam.nearClip) {
            collect(*child, cam);
            continue;
        }
        float half = cam.orthographic ? cam.orthoHalfHeight : local.z * std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
        Vec2 design{kLayoutW / 2 + local.x / half * (kLayoutH / 2), kLayoutH / 2 + local.y / half * (kLayoutH / 2)};
        items_.push_back({child->ref(), design, local.z});
    }
}

void ScreenEdgeLayout::start() {
    collect(object(), *camera);
    place();
}

void ScreenEdgeLayout::update() {
    if (device::screenWidth() != placedW_ || device::screenHeight() != placedH_) place();
}

void ScreenEdgeLayout::place() {
    Camera& cam = *camera;
    placedW_ = device::screenWidth();
    placedH_ = device::screenHeight();
    for (const Item& item : items_) {
        SceneObject* o = item.object.get();
        if (!o) continue;
        Vec2 p = placed(item.design, anchor, static_cast<float>(placedW_), static_cast<float>(placedH_));
        o->transform().setPosition(cam.screenToWorldPoint({p.x, p.y, item.depth}));
    }
}
