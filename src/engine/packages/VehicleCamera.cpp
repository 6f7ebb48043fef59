/*
 * Keeps a camera behind and above a vehicle, and switches between a set of camera objects. On each
 * update the follow camera asks trail() for distance, height and damping, preferring settings
 * found on the target or above it, then eases towards the resulting spot and looks at the target.
 * Switching runs on a shared static flag: while it is false, the next CameraChange update steps
 * the CameraManager on its own object and sets the flag to true.
 */
#include "platform/packages/VehicleCamera.hpp"

#include <cmath>
#include <typeinfo>

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

namespace swim::vehicle_camera {

bool* FollowCamera::restartFlag = nullptr;
bool CameraChange::camerachange = false;

void FollowCamera::describe(ClassBuilder<FollowCamera>& c) {
    c.field("target", &FollowCamera::target);
    c.field("distance", &FollowCamera::distance);
    c.field("height", &FollowCamera::height);
    c.field("damping", &FollowCamera::damping);
}
SWIM_COMPONENT(FollowCamera);

void VehicleCameraSettings::describe(ClassBuilder<VehicleCameraSettings>& c) {
    c.field("distance", &VehicleCameraSettings::distance);
    c.field("height", &VehicleCameraSettings::height);
    c.field("damping", &VehicleCameraSettings::damping);
}
SWIM_COMPONENT(VehicleCameraSettings);

FollowCamera::Trail FollowCamera::trail() const {
    Trail t{distance, height, damping};
    // The vehicle's settings: on the target itself or on the nearest object above it that has
    // some (a car's rig holds them for the body the camera watches).
    // Asked every frame by every follow camera, so the class is matched exactly (no search
    // through the class tree for each component).
    for (SceneObject* o = target.get(); o; o = o->transform().parent()) {
        const VehicleCameraSettings* s = nullptr;
        for (const auto& c : o->components()) {
            const Component& component = *c;
            if (typeid(component) == typeid(VehicleCameraSettings) && !component.destroyed()) {
                s = static_cast<const VehicleCameraSettings*>(&component);
                break;
            }
        }
        // The nearest settings end the search even when they are disabled; the camera's own values
        // then stay in force.
        if (s) {
            if (s->enabled()) t = {s->distance, s->height, s->damping};
            break;
        }
    }
    // Settings that are not numbers would put the camera nowhere: those keep the camera's own.
    if (!std::isfinite(t.distance)) t.distance = std::isfinite(distance) ? distance : 6.0f;
    if (!std::isfinite(t.height)) t.height = std::isfinite(height) ? height : 2.5f;
    // Negative damping is refused too: it would make the blend factor in update() negative and
    // push the camera away from its spot.
    if (!std::isfinite(t.damping) || t.damping < 0) t.damping = std::isfinite(damping) && damping >= 0 ? damping : 3.0f;
    return t;
}

void FollowCamera::update() {
    if (restartFlag && *restartFlag) {
        *restartFlag = false;
        setEnabled(true);
    }
    SceneObject* t = target.get();
    if (!t) return;
    Transform& me = transform();
    const Transform& tt = t->transform();
    Vec3 back = tt.forward();
    back.y = 0;
    // A vehicle pointing straight up or down has no level direction, so world +Z stands in.
    back = back.length() > 1e-4f ? back.normalized() : Vec3{0, 0, 1};
    Trail trailBy = trail();
    Vec3 wanted = tt.position() - back * trailBy.distance + Vec3{0, trailBy.height, 0};
    // The exponential keeps the approach independent of frame rate: damping 3 over 0.02 s gives 1
    // - e^-0.06, about 0.058 of the remaining way.
    float k = 1.0f - std::exp(-trailBy.damping * game_time::delta());
    me.setPosition(lerp(me.position(), wanted, k));
    me.lookAt(tt.position());
}

void CameraManager::describe(ClassBuilder<CameraManager>& c) {
    c.field("modes", &CameraManager::modes);
    c.field("current", &CameraManager::current);
    c.operation("nextMode", &CameraManager::nextMode);
}
SWIM_COMPONENT(CameraManager);

void CameraManager::nextMode() {
    std::vector<SceneObject*> list;
    // Empty references are dropped, so current counts positions among the live modes, not in the
    // modes list itself.
    for (auto& m : modes)
        if (auto* o = m.get()) list.push_back(o);
    if (list.empty())
        for (auto* ch : object().children()) list.push_back(ch);
    if (list.empty()) return;
    // Wraps round: with three modes, 2 goes on to 0.
    current = (current + 1) % static_cast<int>(list.size());
    for (size_t i = 0; i < list.size(); ++i) list[i]->setActive(static_cast<int>(i) == current);
    logTagged("camera", "mode " + std::to_string(current) + " (" + list[static_cast<size_t>(current)]->name() + ")");
}

void CameraChange::describe(ClassBuilder<CameraChange>& c) {
    c.staticField("camerachange", &CameraChange::camerachange, false);
}
SWIM_COMPONENT(CameraChange);

void CameraChange::update() {
    if (camerachange) return;
    if (auto* m = object().get<CameraManager>()) m->nextMode();
    camerachange = true;
}

}  // namespace swim::vehicle_camera
