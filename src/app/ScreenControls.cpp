/*
 * Finds what can be pressed on the current screen by walking the scene's components and the
 * immediate-mode pass's commands, and gives it all as rectangles in pixels from the bottom left.
 * UI buttons and joysticks know their own rectangles, while colliders are projected through each
 * overlay camera. Other functions pick from that list by point, write it as JSON, or find one
 * button or one object's screen point for a tap. Nothing is cached: each call reads the scene as
 * it stands.
 */
#include "app/ScreenControls.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GuiPass.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/UiSystem.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/packages/Joystick.hpp"

namespace swim::app {

namespace {

// The collider's box in its object's space: centre and size.
bool colliderBox(const Collider& c, Vec3& centre, Vec3& size) {
    // Set even when the collider's kind is then refused, so the outputs count only on true.
    centre = c.center;
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        size = b->size;
    } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere is treated as the cube around it: radius 0.5 gives a size of 1 on each axis.
        size = {2 * s->radius, 2 * s->radius, 2 * s->radius};
    } else {
        return false;
    }
    return true;
}

// Where a collider lies on the screen through a camera; false for a collider of the world rather
// than of the overlay's rig: a corner of its box outside the camera's depth range, or its middle
// more than a screen away from the screen (the rigs float far above the world, which lies within
// their depth range but far below their view).
bool colliderOnScreen(const Collider& c, const Camera& cam, Vec2 screen, ScreenRect& out) {
    Vec3 centre, size;
    if (!colliderBox(c, centre, size)) return false;
    const Transform& t = c.object().transform();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sides: i = 5, binary 101, is the corner at +x, -y,
        // +z.
        Vec3 corner{centre.x + size.x * ((i & 1) ? 0.5f : -0.5f), centre.y + size.y * ((i & 2) ? 0.5f : -0.5f),
                    centre.z + size.z * ((i & 4) ? 0.5f : -0.5f)};
        Vec3 s = cam.screenPointOf(t.transformPoint(corner));
        if (s.z < cam.nearClip || s.z > cam.farClip) return false;
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    Vec2 mid = out.centre();
    // On a screen 800 wide the middle may lie between -800 and 1600, so a button pushed past the
    // edge is still reported.
    return mid.x > -screen.x && mid.x < 2 * screen.x && mid.y > -screen.y && mid.y < 2 * screen.y;
}

}  // namespace

// Lists buttons and joysticks first, then 3D buttons camera by camera, then the pass's pictures.
// Without a scene the list is empty, pictures included.
std::vector<ScreenControl> liveControls(engine::Runtime& rt) {
    std::vector<ScreenControl> out;
    engine::Scene* scene = rt.scene();
    if (!scene) return out;
    std::vector<const Camera*> overlays;
    for (Component* c : scene->components()) {
        if (c->destroyed() || !c->liveAndEnabled()) continue;
        if (auto* b = dynamic_cast<UiButton*>(c)) {
            if (b->interactable) out.push_back({b->object().path(), "button", b->screenRect()});
        } else if (auto* j = dynamic_cast<joystick::VirtualJoystick*>(c)) {
            out.push_back({j->object().path(), "joystick", j->screenRect()});
        } else if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->clearDepthOnly) {
            // Only collected here, since colliders may come before their camera in the component
            // list; they are tested once all overlays are known.
            overlays.push_back(cam);
        }
    }
    const Vec2 screen{static_cast<float>(rt.config().screenWidth), static_cast<float>(rt.config().screenHeight)};
    // Layer 2 is left out of pointer rays, as of every default ray cast.
    for (const Camera* cam : overlays)
        for (Component* c : scene->components()) {
            auto* col = dynamic_cast<Collider*>(c);
            ScreenRect r;
            if (!col || col->destroyed() || col->isTrigger || col->layer == 2 || !col->liveAndEnabled()) continue;
            // A collider in view of two overlay cameras is listed twice, once with each camera's
            // rectangle.
            if (colliderOnScreen(*col, *cam, screen, r)) out.push_back({col->object().path(), "button3d", r});
        }
    const float h = screen.y;
    // These rectangles count y down from the top, so they are flipped: on a screen 480 high, y 10
    // and height 50 give a bottom edge of 420.
    for (const engine::GuiCommand& g : engine::guiCommands())
        out.push_back({g.owner + " (" + g.texture + ")", "gui", {g.rect.x, h - g.rect.y - g.rect.h, g.rect.w, g.rect.h}});
    return out;
}

std::vector<ScreenControl> controlsAt(const std::vector<ScreenControl>& controls, Vec2 point) {
    std::vector<ScreenControl> out;
    for (const ScreenControl& c : controls)
        if (c.rect.contains(point)) out.push_back(c);
    return out;
}

// Returns the first match in component order. The rectangle is not tested against the screen, so a
// caller that needs the button in view checks that itself, as tapNewestLevel does.
UiButton* liveButtonBoundTo(engine::Runtime& rt, const std::string& type, const std::string& operation) {
    engine::Scene* scene = rt.scene();
    if (!scene) return nullptr;
    for (Component* comp : scene->components()) {
        auto* b = dynamic_cast<UiButton*>(comp);
        if (!b || b->destroyed() || !b->liveAndEnabled() || !b->interactable) continue;
        for (const auto& text : b->onClick) {
            engine::ui::Binding bind;
            std::string err;
            // An entry that does not parse is passed over, its error dropped, and the button's
            // remaining entries are still tried.
            if (engine::ui::parseBinding(text, bind, err) && bind.type == type && bind.operation == operation) return b;
        }
    }
    return nullptr;
}

bool objectScreenPoint(SceneObject& o, const Camera& cam, Vec2& out, std::string& error) {
    Vec3 world = o.transform().position();
    if (auto* col = o.get<Collider>()) world = o.transform().transformPoint(col->center);
    Vec3 s = cam.screenPointOf(world);
    // A point at or behind the camera has no usable place on the screen. out is left as it was and
    // only error is set.
    if (s.z <= 0) {
        error = "\"" + o.path() + "\" is behind the camera \"" + cam.object().path() + "\"";
        return false;
    }
    out = {s.x, s.y};
    return true;
}

std::string liveControlsJson(engine::Runtime& rt) {
    // Made an array from the start, so a screen without controls gives [] and not null.
    nlohmann::json controls = nlohmann::json::array();
    for (const ScreenControl& c : liveControls(rt))
        controls.push_back({{"path", c.path}, {"kind", c.kind}, {"rect", {c.rect.x, c.rect.y, c.rect.w, c.rect.h}}});
    nlohmann::json out = {{"screen", {rt.config().screenWidth, rt.config().screenHeight}}, {"controls", controls}};
    return out.dump();
}

}  // namespace swim::app
