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

int CarCollisionRules::parkingcounter = 0;
int CarCollisionRules::parkingcounter2 = 0;

void CarCollisionRules::describe(ClassBuilder<CarCollisionRules>& c) {
    c.field("playerLife", &CarCollisionRules::playerLife);
    c.field("lifeCount", &CarCollisionRules::lifeCount);
    c.field("isCollided", &CarCollisionRules::isCollided);
    c.field("carcamera", &CarCollisionRules::carcamera);
    c.field("crashView", &CarCollisionRules::crashView);
    c.field("cartitlecontrolbutton", &CarCollisionRules::cartitlecontrolbutton);
    c.field("hummercar1", &CarCollisionRules::hummercar1);
    c.field("hummercar2", &CarCollisionRules::hummercar2);
    c.field("carfinal1", &CarCollisionRules::carfinal1);
    c.field("carfinal2", &CarCollisionRules::carfinal2);
    c.field("hummercar1tyres", &CarCollisionRules::hummercar1tyres);
    c.field("hummercar2tyres", &CarCollisionRules::hummercar2tyres);
    c.field("carfinal1tyres", &CarCollisionRules::carfinal1tyres);
    c.field("carfinal2tyres", &CarCollisionRules::carfinal2tyres);
    c.field("hummercar1wheels", &CarCollisionRules::hummercar1wheels);
    c.field("hummercar2wheels", &CarCollisionRules::hummercar2wheels);
    c.field("carfinal1wheels", &CarCollisionRules::carfinal1wheels);
    c.field("carfinal2wheels", &CarCollisionRules::carfinal2wheels);
    c.field("graceTime", &CarCollisionRules::graceTime);
    c.sequence("levelFailed", &CarCollisionRules::levelFailed);
    c.staticField("parkingcounter", &parkingcounter, 0);
    c.staticField("parkingcounter2", &parkingcounter2, 0);
}
SWIM_COMPONENT(CarCollisionRules);

namespace {
// Touching these costs nothing: the road, the destination, parking references and hurdle stands.
bool isHarmless(const SceneObject& touched) {
    return touched.hasTag("ground") || touched.hasTag("destination") || touched.hasTag("hurdlestand") ||
           touched.hasTag("parkref");
}
}  // namespace

// Every rule whose condition holds applies, in this order; a missing reference ends the handling
// of the contact at that rule (the runtime logs it), what was done before stays done.
void CarCollisionRules::contactBegan(const Contact& contact) {
    // The touched collider's own object names the part that was touched (a wheel, a bumper, a
    // pedestrian); the touched object is the body it belongs to.
    SceneObject& part = contact.colliderObject ? *contact.colliderObject : *contact.object;
    SceneObject& touched = contact.object ? *contact.object : part;
    const std::string& name = part.name();

    log("Bus Takra with Cone " + name + "jjj" + part.tag());

    bool scrape = sameScrape(touched);
    bool grace = game_time::now() < graceUntil_;
    if (!isHarmless(touched) && !part.hasTag("hummer") && !isCollided && !scrape && !grace) loseLife(name);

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
        part.require<PathFollower>().setEnabled(false);
        part.require<BoxCollider>().setEnabled(false);
        fail();
    }
    if (part.hasTag("water")) fail();
}

bool CarCollisionRules::sameScrape(const SceneObject& touched) {
    double now = game_time::now();
    ObjectRef ref = touched.ref();
    uint64_t key = (static_cast<uint64_t>(ref.slot()) << 32) | ref.generation();
    auto [it, first] = lastTouch_.try_emplace(key, now);
    if (first) return false;
    bool same = now - it->second < kSameScrape;
    it->second = now;
    return same;
}

void CarCollisionRules::loseLife(const std::string& colliderName) {
    log("col.collider.name");
    graceUntil_ = game_time::now() + graceTime;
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

void CarCollisionRules::stopVehicle(ObjectRef& vehicle, ObjectRef& tyres, ObjectRef& wheels) {
    if (vehicle.empty()) return;  // this level's vehicle of that name drives on when touched
    vehicle->require<PathFollower>().setEnabled(false);
    tyres->setActive(false);
    wheels->setActive(true);
}

void CarCollisionRules::fail() {
    if (failing_) return;
    failing_ = true;
    startSequence("levelFailed");
}

Sequence CarCollisionRules::levelFailed() {
    co_await wait(kFreezeDelay);
    if (SceneObject* view = crashView.get()) {
        Transform& from = carcamera->transform();
        view->transform().setPosition(from.position());
        view->transform().setRotation(from.rotation());
        view->setActive(true);
    }
    carcamera->setActive(false);
    object().require<RigidBody>().setKinematic(true);
    cartitlecontrolbutton->setActive(false);
    co_await wait(kDialogDelay);
    scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_Failed();
    game_time::setScale(0);
    log("Bhai g dobara start karo");
}
