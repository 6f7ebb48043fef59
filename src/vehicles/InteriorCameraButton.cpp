#include "vehicles/InteriorCameraButton.hpp"

#include "platform/Audio.hpp"
#include "platform/Input.hpp"
#include "platform/Scenes.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "vehicles/CarController.hpp"

using namespace swim;

namespace {

// The car whose interior camera this is: the nearest CarController above the camera.
CarController* carOf(SceneObject* camera) {
    for (SceneObject* o = camera ? camera->transform().parent() : nullptr; o; o = o->transform().parent())
        if (auto* car = o->get<CarController>()) return car;
    return nullptr;
}

}  // namespace

void InteriorCameraButton::describe(ClassBuilder<InteriorCameraButton>& c) {
    c.field("InsideCamera", &InteriorCameraButton::InsideCamera);
    c.field("UpperCamera", &InteriorCameraButton::UpperCamera);
    c.field("FlagForCameraChange", &InteriorCameraButton::FlagForCameraChange);
    c.field("clip", &InteriorCameraButton::clip);
    c.field("cam1", &InteriorCameraButton::cam1);
    c.field("cam2", &InteriorCameraButton::cam2);
    c.operation("CameraEnableDisable", &InteriorCameraButton::CameraEnableDisable);
}
SWIM_COMPONENT(InteriorCameraButton);

// The tag finds only shown objects, and a driver's view starts hidden: then the camera the scene
// names stays the one (without it the button would switch nothing for the whole level).
void InteriorCameraButton::created() {
    if (ObjectRef tagged = scenes::findByTag("innerCamera"); tagged.get()) InsideCamera = tagged;
}

void InteriorCameraButton::start() {
    UpperCamera = scenes::findByTag("MainCamera")->require<Camera>().refAs<Camera>();
    if (auto* face = object().get<SpriteRenderer>()) cam1 = face->sprite;
}

bool InteriorCameraButton::pressedThisFrame() { return input::pointerWentDown(0); }

void InteriorCameraButton::showFace() {
    if (auto* face = object().get<SpriteRenderer>()) face->sprite = FlagForCameraChange ? cam2 : cam1;
}

void InteriorCameraButton::CameraEnableDisable(bool a) {
    FlagForCameraChange = a;
    InsideCamera->setActive(a);
    if (CarController* car = carOf(InsideCamera.get())) car->camS = a;
    showFace();
}

void InteriorCameraButton::update() {
    // The view as it is now: the car's pad or key may have switched it since the last frame.
    if (SceneObject* inside = InsideCamera.get()) {
        FlagForCameraChange = inside->activeSelf();
        showFace();
    }
    if (!pressedThisFrame()) return;
    hit = RayHit{};
    if (!physics::raycast(UpperCamera->rayThroughScreenPoint(input::pointerPosition()), hit)) return;
    if (hit.object != &object()) return;
    object().require<AudioSource>().playOnce(clip);
    CameraEnableDisable(!FlagForCameraChange);
}
