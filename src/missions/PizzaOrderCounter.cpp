/*
 * Turns taps on the screen into pizza orders and, at the cash counter, into the change to the car.
 * start() clears the tallies and the stored expenses; update() keeps a ray under the pointer and,
 * on a press, lets the tag of the object it hits choose what happens. The delayed steps run as
 * sequences. Prices feed only the board text, so an order leaves the stored cash alone.
 */
#include "missions/PizzaOrderCounter.hpp"

#include <string>

#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Store.hpp"

using namespace swim;

// These are static, so all counters share them; start() clears the three tallies but leaves
// `cashcheck` set, which is what keeps the budget from being written twice.
bool PizzaOrderCounter::cashcheck = false;
int PizzaOrderCounter::countsmallpiza = 0;
int PizzaOrderCounter::countMediumpiza = 0;
int PizzaOrderCounter::countlargepiza = 0;

void PizzaOrderCounter::describe(ClassBuilder<PizzaOrderCounter>& c) {
    c.field("cam", &PizzaOrderCounter::cam);
    c.field("cbalance", &PizzaOrderCounter::cbalance);
    c.field("carsedan", &PizzaOrderCounter::carsedan);
    c.field("cameracar", &PizzaOrderCounter::cameracar);
    c.field("canvas", &PizzaOrderCounter::canvas);
    c.field("car", &PizzaOrderCounter::car);
    c.field("gamecontroll", &PizzaOrderCounter::gamecontroll);
    c.field("txtwrongitem", &PizzaOrderCounter::txtwrongitem);
    c.field("tally", &PizzaOrderCounter::tally);
    c.field("priceSmall", &PizzaOrderCounter::priceSmall);
    c.field("priceMedium", &PizzaOrderCounter::priceMedium);
    c.field("priceLarge", &PizzaOrderCounter::priceLarge);
    c.sequence("iskin", &PizzaOrderCounter::iskin);
    c.sequence("rankok", &PizzaOrderCounter::rankok);
    c.sequence("wrongselect", &PizzaOrderCounter::wrongselect);
    // The operations carry the sequences' names but call the start wrappers, which go through
    // startSequence.
    c.operation("rankok", &PizzaOrderCounter::startRankok);
    c.operation("wrongselect", &PizzaOrderCounter::startWrongselect);
    c.staticField("cashcheck", &cashcheck, false);
    c.staticField("countsmallpiza", &countsmallpiza, 0);
    c.staticField("countMediumpiza", &countMediumpiza, 0);
    c.staticField("countlargepiza", &countlargepiza, 0);
}
SWIM_COMPONENT(PizzaOrderCounter);

// The opening: fresh tallies and expenses every time; the budget only the first time in a run
// of the program. A missing balance label stops the opening before the guard is set, so the
// budget is written again at the next opening.
void PizzaOrderCounter::start() {
    countsmallpiza = countMediumpiza = countlargepiza = 0;
    store::setInt("expns", 0);
    if (cashcheck) return;
    store::setInt("myCash", kBudget);
    store::setInt("levelbonus", kLevelBonus);
    // The label is written only at the opening that sets the budget; later ones return above and
    // leave its text alone.
    cbalance->text = std::to_string(store::getInt("myCash", 0));
    cashcheck = true;
}

void PizzaOrderCounter::update() {
    ray = cam->rayThroughScreenPoint(input::pointerPosition());
    // Only the frame in which the press begins gets past here, so holding a finger on a pizza
    // orders one, not one a frame.
    if (!input::pointerWentDown(0)) return;
    if (!physics::raycast(ray, hit)) return;
    const SceneObject& tapped = *hit.object;
    // The count goes up before the text is built, so the first tap logs 1 and the board below
    // already shows the new order.
    if (tapped.hasTag("pizza1")) log("Total Number of Small Pizza" + std::to_string(++countsmallpiza));
    if (tapped.hasTag("pizza2")) log("Total Number of MediuumPizza" + std::to_string(++countMediumpiza));
    if (tapped.hasTag("pizza3")) log("Total Number of Large Pizza" + std::to_string(++countlargepiza));
    if (tally && (tapped.hasTag("pizza1") || tapped.hasTag("pizza2") || tapped.hasTag("pizza3")))
        tally->text = tallyText();
    if (tapped.hasTag("gotocashcounter")) {
        carsedan->setActive(true);
        cameracar->setActive(true);
        canvas->setActive(true);
        startSequence("iskin");
    }
}

std::string PizzaOrderCounter::tallyText() const {
    // With the default prices, 1 small and 2 large make 1 * 6 + 0 * 9 + 2 * 12 = 30.
    int price = countsmallpiza * priceSmall + countMediumpiza * priceMedium + countlargepiza * priceLarge;
    return "Small " + std::to_string(countsmallpiza) + "  Medium " + std::to_string(countMediumpiza) + "  Large " +
           std::to_string(countlargepiza) + ": " + std::to_string(price) + " $";
}

Sequence PizzaOrderCounter::iskin() {
    co_await wait(kCarToPhysics);
    carsedan->require<RigidBody>().setKinematic(false);
}

// Hands the player's car over: shown, moved by physics, driven by its controls and bound by the
// contact rules (components of the vehicles folder, reached by class name).
Sequence PizzaOrderCounter::rankok() {
    co_await wait(kHandOver);
    car->setActive(true);
    car->require<RigidBody>().setKinematic(false);
    car->requireByTypeName("CarController").setEnabled(true);
    car->requireByTypeName("SteeringWheel").setEnabled(true);
    car->requireByTypeName("CarCollisionRules").setEnabled(true);
    gamecontroll->setActive(true);
}

Sequence PizzaOrderCounter::wrongselect() {
    // This only hides the notice; nothing in this class shows it.
    co_await wait(kWrongNotice);
    txtwrongitem->setActive(false);
}
