/*
 * Rebuilds the shop display each frame from exnumber and the stored cash, and only then reads the
 * pointer. Affordability runs first so that the static sel already matches the vehicle on show
 * when a click on "select" tests it. A click on an arrow changes nothing but exnumber; models,
 * price and bus follow in the next update.
 */
#include "vehicles/VehicleShop.hpp"

#include <string>

#include "platform/Camera.hpp"
#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Store.hpp"

using namespace swim;

bool VehicleShop::sel = false;
int VehicleShop::bus = 1;

void VehicleShop::describe(ClassBuilder<VehicleShop>& c) {
    c.field("exnumber", &VehicleShop::exnumber);
    c.field("textLocked", &VehicleShop::textLocked);
    c.field("prizeObj", &VehicleShop::prizeObj);
    c.field("prices", &VehicleShop::prices);
    c.field("totalSCore", &VehicleShop::totalSCore);
    c.field("yellow", &VehicleShop::yellow);
    c.field("red", &VehicleShop::red);
    c.field("three", &VehicleShop::three);
    c.field("four", &VehicleShop::four);
    c.field("left", &VehicleShop::left);
    c.field("right", &VehicleShop::right);
    c.staticField("sel", &sel, false);
    c.staticField("bus", &bus, 1);
}
SWIM_COMPONENT(VehicleShop);

// Statics outlive the scene, so they are reset here on each entry. The cash line is written once
// and does not follow later changes.
void VehicleShop::start() {
    bus = 1;
    sel = false;
    exnumber = 1;
    totalSCore->text = "Total Score: " + std::to_string(store::getInt("myCash", 0)) + " $";
}

void VehicleShop::update() {
    if (input::backKeyWentUp() && device::platform() == device::Platform::Android)
        scenes::load(scenes::currentIndex() - 1);
    showAffordability();
    store::setInt("choice", 1);
    log("update");
    showVehicle();
    watchPointer();
}

void VehicleShop::showAffordability() {
    // Exactly 2500 is enough; 2499 shows the lock and the price and clears sel.
    if (exnumber == 2) {
        if (store::getInt("myCash", 0) >= kPrice) {
            textLocked->setActive(false);
            sel = true;
            prizeObj->setActive(false);
        } else {
            textLocked->setActive(true);
            prices->text = "Price: 2500 $";
            prizeObj->setActive(true);
            sel = false;
        }
    }
    if (exnumber == 1) {
        textLocked->setActive(false);
        sel = true;
        prizeObj->setActive(false);
    }
}

void VehicleShop::showVehicle() {
    if (exnumber == 2) {
        yellow->setActive(false);
        three->setActive(false);
        four->setActive(false);
        red->setActive(true);
        bus = 2;
        log("left click" + std::to_string(bus) + "yy");
    }
    if (exnumber == 1) {
        yellow->setActive(true);
        three->setActive(false);
        four->setActive(false);
        red->setActive(false);
        bus = 1;
        log("left click" + std::to_string(bus) + "xx");
        prices->text = " ";
    }
}

// A click changes what is on show from the next frame on.
void VehicleShop::watchPointer() {
    // Testing the press first keeps the missing-camera error to one per click instead of one per
    // frame.
    if (!input::pointerWentDown(0)) return;
    Camera* cam = Camera::main();
    if (!cam) {
        logError("VehicleShop on \"" + object().path() +
                 "\": no main camera (tagged MainCamera) to cast the pointer through");
        return;
    }
    // Cleared so that nothing of an earlier click's hit can be read.
    hit = RayHit{};
    if (!physics::raycast(cam->rayThroughScreenPoint(input::pointerPosition()), hit)) return;
    SceneObject* h = hit.object;
    // The arrows are matched by object identity, "select" by the name of the object holding the
    // collider.
    const std::string& name = hit.collider ? hit.collider->object().name() : h->name();
    log(name);
    // The guards keep exnumber within 1 and 2, so neither arrow wraps around.
    if (h == left.get() && exnumber <= 1) {
        ++exnumber;
        log("left click" + std::to_string(bus));
    }
    if (h == right.get() && exnumber > 1) {
        --exnumber;
        log("rite click" + std::to_string(bus));
    }
    if (name == "select" && sel) scenes::load(scenes::currentIndex() + 1);
}
