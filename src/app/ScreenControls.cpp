#include "app/ScreenControls.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.hpp"
#include "engine/core/UiSystem.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/packages/Joystick.hpp"

namespace swim::app {

std::vector<ScreenControl> liveControls(engine::Runtime& rt) {
    std::vector<ScreenControl> out;
    engine::Scene* scene = rt.scene();
    if (!scene) return out;
    for (Component* c : scene->components()) {
        if (c->destroyed() || !c->liveAndEnabled()) continue;
        if (auto* b = dynamic_cast<UiButton*>(c)) {
            if (b->interactable) out.push_back({b->object().path(), "button", b->screenRect()});
        } else if (auto* j = dynamic_cast<joystick::VirtualJoystick*>(c)) {
            out.push_back({j->object().path(), "joystick", j->screenRect()});
        }
    }
    return out;
}

UiButton* liveButtonBoundTo(engine::Runtime& rt, const std::string& type, const std::string& operation) {
    engine::Scene* scene = rt.scene();
    if (!scene) return nullptr;
    for (Component* comp : scene->components()) {
        auto* b = dynamic_cast<UiButton*>(comp);
        if (!b || b->destroyed() || !b->liveAndEnabled() || !b->interactable) continue;
        for (const auto& text : b->onClick) {
            engine::ui::Binding bind;
            std::string err;
            if (engine::ui::parseBinding(text, bind, err) && bind.type == type && bind.operation == operation) return b;
        }
    }
    return nullptr;
}

bool objectScreenPoint(SceneObject& o, const Camera& cam, Vec2& out, std::string& error) {
    Vec3 world = o.transform().position();
    if (auto* col = o.get<Collider>()) world = o.transform().transformPoint(col->center);
    Vec3 s = cam.screenPointOf(world);
    if (s.z <= 0) {
        error = "\"" + o.path() + "\" is behind the camera \"" + cam.object().path() + "\"";
        return false;
    }
    out = {s.x, s.y};
    return true;
}

std::string liveControlsJson(engine::Runtime& rt) {
    nlohmann::json controls = nlohmann::json::array();
    for (const ScreenControl& c : liveControls(rt))
        controls.push_back({{"path", c.path}, {"kind", c.kind}, {"rect", {c.rect.x, c.rect.y, c.rect.w, c.rect.h}}});
    nlohmann::json out = {{"screen", {rt.config().screenWidth, rt.config().screenHeight}}, {"controls", controls}};
    return out.dump();
}

}  // namespace swim::app
