#include "missions/PizzaOrderCounter.hpp"

#include <string>

#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Store.hpp"

using namespace swim;

bool checklistSelect::cashcheck = false;
int checklistSelect::countsmallpiza = 0;
int checklistSelect::countMediumpiza = 0;
int checklistSelect::countlargepiza = 0;

void checklistSelect::describe(ClassBuilder<checklistSelect>& c) {
    c.field("cam", &checklistSelect::cam);
    c.field("cbalance", &checklistSelect::cbalance);
    c.field("carsedan", &checklistSelect::carsedan);
    c.field("cameracar", &checklistSelect::cameracar);
    c.field("canvas", &checklistSelect::canvas);
    c.field("car", &checklistSelect::car);
    c.field("gamecontroll", &checklistSelect::gamecontroll);
    c.field("txtwrongitem", &checklistSelect::txtwrongitem);
    c.sequence("iskin", &checklistSelect::iskin);
    c.sequence("rankok", &checklistSelect::rankok);
    c.sequence("wrongselect", &checklistSelect::wrongselect);
    c.operation("rankok", &checklistSelect::startRankok);
    c.operation("wrongselect", &checklistSelect::startWrongselect);
    c.staticField("cashcheck", &cashcheck, false);
    c.staticField("countsmallpiza", &countsmallpiza, 0);
    c.staticField("countMediumpiza", &countMediumpiza, 0);
    c.staticField("countlargepiza", &countlargepiza, 0);
}
SWIM_COMPONENT(checklistSelect);

// The opening: fresh tallies and expenses every time; the budget only the first time in a run
// of the program. A missing balance label stops the opening before the guard is set, so the
// budget is written again at the next opening.
void checklistSelect::start() {
    countsmallpiza = countMediumpiza = countlargepiza = 0;
    store::setInt("expns", 0);
    if (cashcheck) return;
    store::setInt("myCash", kBudget);
    store::setInt("levelbonus", kLevelBonus);
    cbalance->text = std::to_string(store::getInt("myCash", 0));
    cashcheck = true;
}

void checklistSelect::update() {
    ray = cam->rayThroughScreenPoint(input::pointerPosition());
    if (!input::pointerWentDown(0)) return;
    if (!physics::raycast(ray, hit)) return;
    const SceneObject& tapped = *hit.object;
    if (tapped.hasTag("pizza1")) log("Total Number of Small Pizza" + std::to_string(++countsmallpiza));
    if (tapped.hasTag("pizza2")) log("Total Number of MediuumPizza" + std::to_string(++countMediumpiza));
    if (tapped.hasTag("pizza3")) log("Total Number of Large Pizza" + std::to_string(++countlargepiza));
    if (tapped.hasTag("gotocashcounter")) {
        carsedan->setActive(true);
        cameracar->setActive(true);
        canvas->setActive(true);
        startSequence("iskin");
    }
}

Sequence checklistSelect::iskin() {
    co_await wait(kCarToPhysics);
    carsedan->require<RigidBody>().setKinematic(false);
}

// Hands the player's car over: shown, moved by physics, driven by its controls and bound by the
// contact rules (components of the vehicles folder, reached by class name).
Sequence checklistSelect::rankok() {
    co_await wait(kHandOver);
    car->setActive(true);
    car->require<RigidBody>().setKinematic(false);
    car->requireByTypeName("CarController").setEnabled(true);
    car->requireByTypeName("Rotation").setEnabled(true);
    car->requireByTypeName("heicalcollision").setEnabled(true);
    gamecontroll->setActive(true);
}

Sequence checklistSelect::wrongselect() {
    co_await wait(kWrongNotice);
    txtwrongitem->setActive(false);
}
