#pragma once
// The supermarket errand, on the shopper: she takes a trolley, picks two items at each of two
// shelves, pays at the cash counter and, in the levels that go on by car, walks back to the car
// and gets in. Every step starts from a trigger she walks into: the joystick goes away, she is put
// on the step's spot, picks or pays, and the joystick comes back. The shelves and the counter
// switch themselves off, so each works once.
#include <string>

#include "platform/Describe.hpp"
#include "platform/Sequence.hpp"
#include "platform/Ui.hpp"

class SupermarketErrand : public swim::Component {
public:
    swim::ObjectRef trollylight;  // the trolley standing at the entrance; off once taken
    swim::ObjectRef trolly;       // the trolley she holds: her first child, set when taken
    swim::ObjectRef parkingRef, parkingRefoil, parkingcash;  // where she stands at each step
    swim::ObjectRef moveturnjoystick;
    swim::ObjectRef fruititem1rank, fruititem2rank, oilitem1rank, oilitem2rank;
    swim::ObjectRef milkitem1rank, milkitem2rank, chocoitem1rank, chocoitem2rank;
    swim::ObjectRef fruititem1trolly, fruititem2trolly, oilitem1trolly, oilitem2trolly;
    swim::ObjectRef milkitem1trolly, milkitem2trolly, chocoitem1trolly, chocoitem2trolly;
    swim::ObjectRef trollycashcponter;
    swim::ObjectRef cashperson;  // the cashier, with a "move" clip
    swim::Ref<swim::TextLabel> expenseval, curentbalval, totalbalval, lvlbonusval;
    swim::ObjectRef carcolllide, trollycarcollide;
    swim::ObjectRef cararrow, carcamer, cartiltcontroll;
    swim::ObjectRef car;  // its rigid body is kinematic until she gets in
    swim::ObjectRef person, personarrow;

    static void describe(swim::ClassBuilder<SupermarketErrand>& c);
    void triggerEntered(swim::SceneObject& other) override;

    swim::Sequence fruitpick();
    swim::Sequence oilpick();
    swim::Sequence cashcounter1();
    swim::Sequence lvlcomplete();
    swim::Sequence carparkhouse();

    // What the two shelves move into the trolley in a scene.
    enum class Goods { None, FruitAndOil, MilkAndChoco };
    static Goods goodsFor(int sceneIndex);
    // What follows the checkout in a scene.
    enum class AfterCheckout { Nothing, Receipt, BackToCar };
    static AfterCheckout afterCheckout(int sceneIndex);
    struct Receipt {
        const char *expense, *current, *total, *bonus;
    };
    // The receipt of a scene; null outside the shopping scenes.
    static const Receipt* receiptFor(int sceneIndex);

    static constexpr float kPickLead = 1.0f, kPickClip = 2.0f, kPickAfter = 1.0f;  // 7 s a shelf
    static constexpr float kCashierDelay = 0.3f;
    static constexpr float kReceiptDelay = 9.0f;
    static constexpr float kBackToCarDelay = 7.0f;

private:
    void shelfStep(swim::SceneObject& trigger, swim::ObjectRef& spot, swim::ObjectRef* alsoOff = nullptr);
    swim::Sequence pick(bool firstShelf);
    void moveItem(bool firstShelf, int item);
};
