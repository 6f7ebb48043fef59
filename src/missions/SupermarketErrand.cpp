/*
 * Carries a shopper through a supermarket by the names of the triggers she enters: fetching the
 * trolley, two shelves, the checkout and the car. A shelf or the checkout first pins her in place
 * through shelfStep, then a timed sequence plays the clips and moves the goods. The scene index
 * decides which goods the shelves hold and what follows the checkout, a receipt with the success
 * dialog or the way back to the car. The joystick is taken at a stop and given back by the
 * sequence that ends it, if the level goes on.
 */
#include "missions/SupermarketErrand.hpp"

#include "level/GameDialogs.hpp"
#include "missions/CarCollisionRules.hpp"
#include "platform/Animation.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"

using namespace swim;

void SupermarketErrand::describe(ClassBuilder<SupermarketErrand>& c) {
    c.field("trollylight", &SupermarketErrand::trollylight);
    c.field("trolly", &SupermarketErrand::trolly);
    c.field("parkingRef", &SupermarketErrand::parkingRef);
    c.field("parkingRefoil", &SupermarketErrand::parkingRefoil);
    c.field("parkingcash", &SupermarketErrand::parkingcash);
    c.field("moveturnjoystick", &SupermarketErrand::moveturnjoystick);
    c.field("fruititem1rank", &SupermarketErrand::fruititem1rank);
    c.field("fruititem2rank", &SupermarketErrand::fruititem2rank);
    c.field("oilitem1rank", &SupermarketErrand::oilitem1rank);
    c.field("oilitem2rank", &SupermarketErrand::oilitem2rank);
    c.field("milkitem1rank", &SupermarketErrand::milkitem1rank);
    c.field("milkitem2rank", &SupermarketErrand::milkitem2rank);
    c.field("chocoitem1rank", &SupermarketErrand::chocoitem1rank);
    c.field("chocoitem2rank", &SupermarketErrand::chocoitem2rank);
    c.field("fruititem1trolly", &SupermarketErrand::fruititem1trolly);
    c.field("fruititem2trolly", &SupermarketErrand::fruititem2trolly);
    c.field("oilitem1trolly", &SupermarketErrand::oilitem1trolly);
    c.field("oilitem2trolly", &SupermarketErrand::oilitem2trolly);
    c.field("milkitem1trolly", &SupermarketErrand::milkitem1trolly);
    c.field("milkitem2trolly", &SupermarketErrand::milkitem2trolly);
    c.field("chocoitem1trolly", &SupermarketErrand::chocoitem1trolly);
    c.field("chocoitem2trolly", &SupermarketErrand::chocoitem2trolly);
    c.field("trollycashcponter", &SupermarketErrand::trollycashcponter);
    c.field("cashperson", &SupermarketErrand::cashperson);
    c.field("expenseval", &SupermarketErrand::expenseval);
    c.field("curentbalval", &SupermarketErrand::curentbalval);
    c.field("totalbalval", &SupermarketErrand::totalbalval);
    c.field("lvlbonusval", &SupermarketErrand::lvlbonusval);
    c.field("carcolllide", &SupermarketErrand::carcolllide);
    c.field("trollycarcollide", &SupermarketErrand::trollycarcollide);
    c.field("cararrow", &SupermarketErrand::cararrow);
    c.field("carcamer", &SupermarketErrand::carcamer);
    c.field("cartiltcontroll", &SupermarketErrand::cartiltcontroll);
    c.field("car", &SupermarketErrand::car);
    c.field("person", &SupermarketErrand::person);
    c.field("personarrow", &SupermarketErrand::personarrow);
    // These names are the ones triggerEntered passes to startSequence, so both places must change
    // together.
    c.sequence("fruitpick", &SupermarketErrand::fruitpick);
    c.sequence("oilpick", &SupermarketErrand::oilpick);
    c.sequence("cashcounter1", &SupermarketErrand::cashcounter1);
    c.sequence("lvlcomplete", &SupermarketErrand::lvlcomplete);
    c.sequence("carparkhouse", &SupermarketErrand::carparkhouse);
}
SWIM_COMPONENT(SupermarketErrand);

// The goods depend only on the scene index. Scenes not listed, such as 8 and 11, have none, so
// moveItem does nothing there and receiptFor gives null.
SupermarketErrand::Goods SupermarketErrand::goodsFor(int sceneIndex) {
    switch (sceneIndex) {
        case 4: return Goods::FruitAndOil;
        case 5: case 6: case 7: case 9: case 10: case 12: return Goods::MilkAndChoco;
        default: return Goods::None;
    }
}

// Every scene listed here also has goods in goodsFor, so the receipt branch always finds a
// receipt; a scene added to the first group needs an entry there too.
SupermarketErrand::AfterCheckout SupermarketErrand::afterCheckout(int sceneIndex) {
    switch (sceneIndex) {
        case 4: case 5: case 7: case 9: return AfterCheckout::Receipt;
        case 6: case 10: case 12: return AfterCheckout::BackToCar;
        default: return AfterCheckout::Nothing;
    }
}

const SupermarketErrand::Receipt* SupermarketErrand::receiptFor(int sceneIndex) {
    // The total is the balance of 500 less the expense; fixed texts, nothing stored changes.
    static const Receipt fruit{"100", "500", "400", "800"};
    // By the same sum, 500 - 150 = 350.
    static const Receipt milk{"150", "500", "350", "900"};
    // The receipts are static locals, so the returned pointer stays good after the call and the
    // caller must not free it.
    switch (goodsFor(sceneIndex)) {
        case Goods::FruitAndOil: return &fruit;
        case Goods::MilkAndChoco: return &milk;
        default: return nullptr;
    }
}

// Each name is its own test, in this order; a missing reference ends the handling there.
void SupermarketErrand::triggerEntered(SceneObject& other) {
    // The names differ from one another, so at most one of the blocks below runs for an entry.
    const std::string& name = other.name();
    if (name == "trollylight") {
        CarCollisionRules::parkingcounter = 2;
        // The trolley is her first child, whatever the level data put in `trolly`; reordering her
        // children would show the wrong object.
        trolly = transform().child(0).ref();
        trollylight->setActive(false);
        trolly->setActive(true);
    }
    if (name == "cubecarcollide") {
        cararrow->setActive(true);
        moveturnjoystick->setActive(false);
        carcamer->setActive(true);
        cartiltcontroll->setActive(true);
        // The car's body is handed to physics before its controls are switched on and before the
        // walker is hidden.
        car->require<RigidBody>().setKinematic(false);
        // A car whose driver and steering wheel wait switched off while she walks (so the wheel
        // is neither drawn nor turned by her walking keys) gets them now.
        for (const char* part : {"CarController", "SteeringWheel"})
            if (Component* c = car->getByTypeName(part)) c->setEnabled(true);
        person->setActive(false);
        personarrow->setActive(false);
        trollycarcollide->setActive(false);
    }
    if (name == "girlpickfruit") {
        shelfStep(other, parkingRef);
        startSequence("fruitpick");
    }
    if (name == "girlpickoil") {
        shelfStep(other, parkingRefoil);
        startSequence("oilpick");
    }
    if (name == "trollycashcounter") {
        // The checkout passes a third argument, so the counter object is hidden along with the
        // trigger.
        shelfStep(other, parkingcash, &trollycashcponter);
        startSequence("cashcounter1");
        // The ending starts beside the cashier's sequence, not after it; each counts its own delay
        // from this moment.
        switch (afterCheckout(scenes::currentIndex())) {
            case AfterCheckout::Receipt: startSequence("lvlcomplete"); break;
            case AfterCheckout::BackToCar: startSequence("carparkhouse"); break;
            case AfterCheckout::Nothing: break;
        }
    }
}

// Takes the joystick, switches the trigger off (and the counter with it, at the checkout) and
// stands her on the spot at her own height.
void SupermarketErrand::shelfStep(SceneObject& trigger, ObjectRef& spot, ObjectRef* alsoOff) {
    moveturnjoystick->setActive(false);
    // With its trigger off, the stop cannot start a second sequence while the first is still
    // running.
    trigger.setActive(false);
    if (alsoOff) (*alsoOff)->setActive(false);
    object().require<Animation>().blendTo("idle", 0.3f);
    Transform& tr = transform();
    Transform& at = spot->transform();
    // A spot at (2, 0, 5) puts her at (2, 1, 5) if her own height is 1.
    tr.setPosition({at.position().x, tr.position().y, at.position().z});
    tr.setRotation(at.rotation());
}

// Swaps one item from shelf to trolley by hiding the `rank` object and showing its `trolly` twin.
// The scene picks the pair of goods, `firstShelf` the kind, and `item` the piece, where 1 is the
// first and any other value the second. In scene 4, (false, 2) hides `oilitem2rank` and shows
// `oilitem2trolly`.
void SupermarketErrand::moveItem(bool firstShelf, int item) {
    ObjectRef *rank = nullptr, *inTrolley = nullptr;
    switch (goodsFor(scenes::currentIndex())) {
        case Goods::FruitAndOil:
            if (firstShelf) {
                rank = item == 1 ? &fruititem1rank : &fruititem2rank;
                inTrolley = item == 1 ? &fruititem1trolly : &fruititem2trolly;
            } else {
                rank = item == 1 ? &oilitem1rank : &oilitem2rank;
                inTrolley = item == 1 ? &oilitem1trolly : &oilitem2trolly;
            }
            break;
        case Goods::MilkAndChoco:
            if (firstShelf) {
                rank = item == 1 ? &milkitem1rank : &milkitem2rank;
                inTrolley = item == 1 ? &milkitem1trolly : &milkitem2trolly;
            } else {
                rank = item == 1 ? &chocoitem1rank : &chocoitem2rank;
                inTrolley = item == 1 ? &chocoitem1trolly : &chocoitem2trolly;
            }
            break;
        // Returning here keeps the two pointers, still null, from being used below.
        case Goods::None: return;
    }
    (*rank)->setActive(false);
    (*inTrolley)->setActive(true);
}

// The body shared by both shelves: a lead, then twice the clip, the swap and a pause. An item
// changes place only after the clip's wait, so it does not jump into the trolley as she starts to
// reach.
Sequence SupermarketErrand::pick(bool firstShelf) {
    co_await wait(kPickLead);
    object().require<Animation>().blendTo("pickitem1", 0.3f);
    co_await wait(kPickClip);
    moveItem(firstShelf, 1);
    co_await wait(kPickAfter);
    // The same clip serves both items; only the number given to moveItem differs.
    object().require<Animation>().blendTo("pickitem1", 0.3f);
    co_await wait(kPickClip);
    moveItem(firstShelf, 2);
    co_await wait(kPickAfter);
    // She has stood still since shelfStep took the joystick, and only now, with both items moved,
    // can she walk again.
    moveturnjoystick->setActive(true);
}

// These two only choose the shelf and return pick's sequence, which gives each a name of its own
// to be started by.
Sequence SupermarketErrand::fruitpick() { return pick(true); }
Sequence SupermarketErrand::oilpick() { return pick(false); }

Sequence SupermarketErrand::cashcounter1() {
    // Waits apart from the ending, so the cashier's clip and the receipt keep separate timings.
    co_await wait(kCashierDelay);
    cashperson->require<Animation>().play("move");
}

Sequence SupermarketErrand::lvlcomplete() {
    const Receipt* receipt = receiptFor(scenes::currentIndex());
    // A scene without goods has no receipt and ends here, with neither the dialog nor a stop of
    // time.
    if (!receipt) co_return;
    co_await wait(kReceiptDelay);
    // Time stops only after the wait, which runs in scaled time and would not end at a scale of 0.
    game_time::setScale(0);
    scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_Success();
    // The four texts are copied as they stand; in scene 4 that is expense 100, balance 500, total
    // 400 and bonus 800.
    expenseval->text = receipt->expense;
    curentbalval->text = receipt->current;
    totalbalval->text = receipt->total;
    lvlbonusval->text = receipt->bonus;
}

Sequence SupermarketErrand::carparkhouse() {
    co_await wait(kBackToCarDelay);
    // Undoes the hold from the checkout's shelfStep. The level goes on from here, so no dialog
    // opens and time keeps running.
    moveturnjoystick->setActive(true);
    carcolllide->setActive(true);
}
