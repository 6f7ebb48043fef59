/*
 * Decides the level's outcome from what the walking controller bumps into. The destination is
 * tested before the "fail" tag, and either outcome sets ended_, which turns later contacts away.
 * The reward goes through the persistent store, and the label is filled from there.
 */
#include "missions/DeliveryWalkerContacts.hpp"

#include <climits>
#include <string>

#include "level/GameDialogs.hpp"
#include "level/TimeController.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Store.hpp"
#include "platform/Time.hpp"

using namespace swim;

bool DeliveryWalkerContacts::val = false;

void DeliveryWalkerContacts::describe(ClassBuilder<DeliveryWalkerContacts>& c) {
    c.field("controls", &DeliveryWalkerContacts::controls);
    c.field("playerCube", &DeliveryWalkerContacts::playerCube);
    c.field("tmCash", &DeliveryWalkerContacts::tmCash);
    c.staticField("val", &val, false);
}
SWIM_COMPONENT(DeliveryWalkerContacts);

void DeliveryWalkerContacts::start() {
    // Static, so it is cleared here to let the new run pay its reward.
    val = false;
    playerCube->setActive(false);
}

void DeliveryWalkerContacts::controllerHit(SceneObject& other, Vec3 /*point*/, Vec3 /*normal*/) {
    log(other.name());
    bool destination = other.name() == "destination";
    if (destination) log(other.name());
    // A level already closed by a dialog (time up, a failure of another rule) takes no outcome.
    if (ended_ || TimeController::isTimeOver) return;
    if (destination) {
        if (!val && !TimeController::isGamePaused) {
            int cash = store::getInt("myCash", 0);
            // Compares before adding so the sum cannot overflow: above 2147483547 the balance
            // becomes INT_MAX, while 250 simply becomes 350.
            store::setInt("myCash", cash > INT_MAX - kReward ? INT_MAX : cash + kReward);
            val = true;
            ended_ = true;
            tmCash->text = std::to_string(store::getInt("myCash", 0));
            game_time::setScale(0);
            scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_Success();
            controls->setActive(false);
            return;
        }
    }
    // A contact during a pause leaves ended_ unset, so touching the object again after the pause
    // still fails the level.
    if (other.hasTag("fail") && !TimeController::isGamePaused) {
        ended_ = true;
        scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_Failed();
        game_time::setScale(0);
        controls->setActive(false);
    }
}
