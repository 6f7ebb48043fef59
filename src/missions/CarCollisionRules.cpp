#include "missions/CarCollisionRules.hpp"

#include <string>

#include "level/GameDialogs.hpp"
#include "missions/PathFollower.hpp"
#include "platform/Animation.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"

using namespace swim;

int heicalcollision::parkingcounter = 0;
int heicalcollision::parkingcounter2 = 0;

void heicalcollision::describe(ClassBuilder<heicalcollision>& c) {
    c.field("playerLife", &heicalcollision::playerLife);
    c.field("lifeCount", &heicalcollision::lifeCount);
    c.field("isCollided", &heicalcollision::isCollided);
    c.field("carcamera", &heicalcollision::carcamera);
    c.field("cartitlecontrolbutton", &heicalcollision::cartitlecontrolbutton);
    c.field("hummercar1", &heicalcollision::hummercar1);
    c.field("hummercar2", &heicalcollision::hummercar2);
    c.field("carfinal1", &heicalcollision::carfinal1);
    c.field("carfinal2", &heicalcollision::carfinal2);
    c.field("hummercar1tyres", &heicalcollision::hummercar1tyres);
    c.field("hummercar2tyres", &heicalcollision::hummercar2tyres);
    c.field("carfinal1tyres", &heicalcollision::carfinal1tyres);
    c.field("carfinal2tyres", &heicalcollision::carfinal2tyres);
    c.field("hummercar1wheels", &heicalcollision::hummercar1wheels);
    c.field("hummercar2wheels", &heicalcollision::hummercar2wheels);
    c.field("carfinal1wheels", &heicalcollision::carfinal1wheels);
    c.field("carfinal2wheels", &heicalcollision::carfinal2wheels);
    c.sequence("levelFailed", &heicalcollision::levelFailed);
    c.staticField("parkingcounter", &parkingcounter, 0);
    c.staticField("parkingcounter2", &parkingcounter2, 0);
}
SWIM_COMPONENT(heicalcollision);

namespace {
// Touching these costs nothing: the road, the destination, parking references and hurdle stands.
bool isHarmless(const SceneObject& touched) {
    return touched.hasTag("ground") || touched.hasTag("destination") || touched.hasTag("hurdlestand") ||
           touched.hasTag("parkref");
}
}  // namespace

// Every rule whose condition holds applies, in this order; a missing reference ends the handling
// of the contact at that rule (the runtime logs it), what was done before stays done.
void heicalcollision::contactBegan(const Contact& contact) {
    // The touched collider's own object names the part that was touched (a wheel, a bumper, a
    // pedestrian); the touched object is the body it belongs to.
    SceneObject& part = contact.colliderObject ? *contact.colliderObject : *contact.object;
    SceneObject& touched = contact.object ? *contact.object : part;
    const std::string& name = part.name();

    log("Bus Takra with Cone " + name + "jjj" + part.tag());

    bool scrape = sameScrape(touched);
    if (!isHarmless(touched) && !part.hasTag("hummer") && !isCollided && !scrape) loseLife(name);

    if (name == "hummercar1") stopVehicle(hummercar1, hummercar1tyres, hummercar1wheels);
    if (name == "hummercar2") stopVehicle(hummercar2, hummercar2tyres, hummercar2wheels);
    if (name == "carfinal1") {
        log("ssssssssss");
        stopVehicle(carfinal1, carfinal1tyres, carfinal1wheels);
    }
    if (name == "carfinal2") stopVehicle(carfinal2, carfinal2tyres, carfinal2wheels);

    if (part.hasTag("civilian")) {
        // The pedestrian falls, stops walking and can be driven through.
        part.require<Animation>().play("death");
        part.require<CharterScript>().setEnabled(false);
        part.require<BoxCollider>().setEnabled(false);
        fail();
    }
    if (part.hasTag("water")) fail();
}

bool heicalcollision::sameScrape(const SceneObject& touched) {
    double now = game_time::now();
    ObjectRef ref = touched.ref();
    uint64_t key = (static_cast<uint64_t>(ref.slot()) << 32) | ref.generation();
    auto [it, first] = lastTouch_.try_emplace(key, now);
    if (first) return false;
    bool same = now - it->second < kSameScrape;
    it->second = now;
    return same;
}

void heicalcollision::loseLife(const std::string& colliderName) {
    log("col.collider.name");
    device::vibrate();
    // An icon index beyond the list is bad scene data: .at() ends the contact with a logged error.
    playerLife.at(static_cast<size_t>(lifeCount - 1))->setActive(false);
    if (lifeCount < 2) {
        fail();
        isCollided = true;
    } else {
        --lifeCount;
    }
    if (colliderName == "cone") log("Bus Takra with Cone");
}

void heicalcollision::stopVehicle(ObjectRef& vehicle, ObjectRef& tyres, ObjectRef& wheels) {
    vehicle->require<CharterScript>().setEnabled(false);
    tyres->setActive(false);
    wheels->setActive(true);
}

void heicalcollision::fail() {
    if (failing_) return;
    failing_ = true;
    startSequence("levelFailed");
}

Sequence heicalcollision::levelFailed() {
    co_await wait(kFreezeDelay);
    carcamera->setActive(false);
    object().require<RigidBody>().setKinematic(true);
    cartitlecontrolbutton->setActive(false);
    co_await wait(kDialogDelay);
    scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_Failed();
    game_time::setScale(0);
    log("Bhai g dobara start karo");
}
