/*
 * Switches between car and helicopter by driving paired objects from one flag, so each pair ends
 * with one side on, then moves `player` to `Target`.
 */
#include "vehicles/VehicleSwap.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"

using namespace swim;

namespace {
// The vehicle camera package's per-vehicle settings, reached by class name (the package sits
// beside this folder).
constexpr const char* kCameraSettings = "VehicleCameraSettings";
}  // namespace

void VehicleSwap::swapTo(bool flying) {
    Playercar->setActive(!flying);
    flycar->setActive(flying);
    joy1->setActive(flying);
    joy2->setActive(flying);
    Transform& controls = control->transform();
    // Switches the images alone and leaves the child objects active; `control` needs at least five
    // children, each with a UiImage.
    for (int i = 0; i < kDrivingControls; ++i) controls.child(i).require<UiImage>().setEnabled(!flying);
    cam1->setActive(!flying);
    cam2->setActive(flying);
    button1->setActive(!flying);
    butten2->setActive(flying);
    Transform& moved = player->transform();
    const Transform& to = Target->transform();
    // A single copy in both directions of the swap, not an attachment.
    moved.setRotation(to.rotation());
    moved.setPosition(to.position());
    Playercar->requireByTypeName(kCameraSettings).setEnabled(!flying);
    flycar->requireByTypeName(kCameraSettings).setEnabled(flying);
}
