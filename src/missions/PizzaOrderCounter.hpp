#pragma once
// The pizza shop's order counter: pizzas of three sizes are tapped to order them (tags "pizza1",
// "pizza2", "pizza3", tallied in the log and, where the level gives a `tally` label, on the board
// with the order's price), the object tagged "gotocashcounter" brings the
// delivery car, its camera rig and an overlay in and hands the car to physics a second later.
// The first opening in a run of the program resets the stored cash to a budget of 500.
// Two more timed sequences, `rankok` (hand the player's car over with its controls) and
// `wrongselect` (hide the wrong-item notice), run when the level's data starts them: they are
// also operations, so buttons and named messages can start them.
#include <string>

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"
#include "platform/Ui.hpp"

class PizzaOrderCounter : public swim::Component {
public:
    swim::Ref<swim::Camera> cam;
    swim::Ray ray;
    swim::RayHit hit;
    swim::Ref<swim::TextLabel> cbalance;
    swim::ObjectRef carsedan;
    swim::ObjectRef cameracar;
    swim::ObjectRef canvas;
    swim::ObjectRef car;
    swim::ObjectRef gamecontroll;
    swim::ObjectRef txtwrongitem;
    // Shows the order so far and its price after each pizza tapped; none: only the log tallies.
    swim::Ref<swim::TextLabel> tally;
    int priceSmall = 6, priceMedium = 9, priceLarge = 12;  // dollars a pizza, shown, never charged

    static bool cashcheck;  // the opening budget was written in this run of the program
    static int countsmallpiza, countMediumpiza, countlargepiza;

    static void describe(swim::ClassBuilder<PizzaOrderCounter>& c);
    void start() override;
    void update() override;
    swim::Sequence iskin();
    swim::Sequence rankok();
    swim::Sequence wrongselect();
    void startRankok() { startSequence("rankok"); }
    void startWrongselect() { startSequence("wrongselect"); }
    // "Small 1  Medium 0  Large 2: 30 $" for the order so far.
    std::string tallyText() const;

    static constexpr int kBudget = 500;
    static constexpr int kLevelBonus = 100;
    static constexpr float kCarToPhysics = 1.0f;
    static constexpr float kHandOver = 1.5f;
    static constexpr float kWrongNotice = 1.0f;
};
