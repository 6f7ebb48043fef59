// The pizza missions' scripts: the order counter (the budget once per program run, the tallies
// and their log lines, the checkout, the hand-over of the player's car, the wrong-item notice),
// the pizza boy's hand-over and leaving, boarding the car, the two deliveries, parking by the
// downward ray, the walker's cash reward and failure, the mission arrow, the mission guide (its
// hint, arrow and carried pizza by step) and the fall-out guard of worlds that end in the air.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "level/GameDialogs.hpp"
#include "level/TimeController.hpp"
#include "missions/DeliveryWalkerContacts.hpp"
#include "missions/FallOutGuard.hpp"
#include "missions/MissionGuide.hpp"
#include "missions/ParkingDetector.hpp"
#include "missions/MissionArrow.hpp"
#include "missions/PizzaOrderCounter.hpp"
#include "missions/DeliveryCharacter.hpp"
#include "missions/PizzaBoyHandover.hpp"
#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Store.hpp"
#include "platform/Time.hpp"
#include "platform/Ui.hpp"
#include "support/StandInCar.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::SceneObject;
using swim::Vec3;
using swim::test_support::TestGame;

// The main camera at the origin looking along +z, with the dialogs and the panels they show.
constexpr const char* kDialogs = R"(
  {"name": "Main Camera", "tag": "MainCamera",
   "components": [{"type": "Camera"},
     {"type": "GameDialogs", "success": "UI/Success", "failed": "UI/Failed", "timesup": "UI/TimesUp",
      "gameover": "UI/GameOver", "paused": "UI/Paused", "allBG": "UI/BG", "loading": "UI/Loading",
      "gearpad": "Pads/Gear", "breakpad": "Pads/Brake", "racepad": "Pads/Gas",
      "joycontrol1": "Pads/J1", "joycontrol2": "Pads/J2", "joystickcontrols": "Pads/Joysticks", "tmcash": "UI/Cash"}]},
  {"name": "UI", "children": [
    {"name": "Success", "active": false}, {"name": "Failed", "active": false}, {"name": "TimesUp", "active": false},
    {"name": "GameOver", "active": false}, {"name": "Paused", "active": false}, {"name": "BG", "active": false},
    {"name": "Loading", "active": false}, {"name": "Cash", "components": [{"type": "TextLabel"}]}]},
  {"name": "Pads", "children": [{"name": "Gear"}, {"name": "Brake"}, {"name": "Gas"}, {"name": "J1"}, {"name": "J2"},
                                {"name": "Joysticks"}]},)";

// Wraps the objects into a complete scene text. kDialogs ends in a comma, so the argument must
// hold at least one object and must not end in a comma itself; otherwise the list of objects is no
// longer valid JSON.
std::string scene(const std::string& objects) {
    return R"({"objects": [)" + std::string(kDialogs) + objects + "]}";
}

// Reads the object's own switch, not whether its parents are on, and it works for objects that are
// switched off too. A path that finds nothing would dereference null, so callers name objects that
// exist in their scene.
bool shown(const TestGame& g, const char* path) {
    return g.find(path)->activeSelf();
}

// ---- The order counter -------------------------------------------------------------------------

// The counter with its menu board in front of the camera: three pizzas, the checkout sign and a
// plain board; the delivery car, its camera rig and the overlay wait hidden.
std::string counterScene(const std::string& balanceField = R"("cbalance": "Balance",)") {
    const swim::test_support::StandInCar car = swim::test_support::standInCar("PlayerCar", R"(, "enabled": false)");
    // The balance field comes with its own trailing comma, so an empty string drops the field and
    // leaves valid JSON; the Balance object itself stays in the scene either way. The tappable
    // boxes sit at z = 10 and x = -3, -1, 1 and 3, with the board above them, so that each one has
    // a screen point of its own.
    return scene(R"(
  {"name": "Balance", "components": [{"type": "TextLabel", "text": "from the scene"}]},
  {"name": "Counter", "components": [{"type": "PizzaOrderCounter", "cam": "Main Camera", )" +
                 balanceField + R"(
     "carsedan": "Sedan", "cameracar": "SedanCamera", "canvas": "Overlay", "car": "PlayerCar",
     "gamecontroll": "Controls", "txtwrongitem": "WrongItem"}]},
  {"name": "Small", "tag": "pizza1", "position": [-3, 0, 10], "components": [{"type": "BoxCollider"}]},
  {"name": "Medium", "tag": "pizza2", "position": [-1, 0, 10], "components": [{"type": "BoxCollider"}]},
  {"name": "Large", "tag": "pizza3", "position": [1, 0, 10], "components": [{"type": "BoxCollider"}]},
  {"name": "Pay", "tag": "gotocashcounter", "position": [3, 0, 10], "components": [{"type": "BoxCollider"}]},
  {"name": "Board", "tag": "menu", "position": [0, 2, 10], "components": [{"type": "BoxCollider"}]},
  {"name": "Sedan", "active": false, "position": [0, -30, 40],
   "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "mass": 1000, "isKinematic": true, "useGravity": false}]},
  {"name": "SedanCamera", "active": false}, {"name": "Overlay", "active": false},
  {"name": "PlayerCar", "active": false, "position": [0, -60, 40],
   "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "mass": 1000, "isKinematic": true, "useGravity": false},
                  )" + car.components + R"(, {"type": "SteeringWheel", "enabled": false},
                  {"type": "CarCollisionRules", "enabled": false}],
   "children": [)" + car.children + R"(]},
  {"name": "Controls", "active": false},
  {"name": "WrongItem"})");
}

// Goes from the object's world position through the main camera to a screen point and taps there.
// The whole path from touch to ray to tag is exercised, so the object has to lie in front of the
// camera and needs a collider.
void tapObject(TestGame& g, const char* path) {
    Vec3 s = swim::Camera::main()->screenPointOf(g.find(path)->transform().position());
    g.tapAt({s.x, s.y});
}

// Three openings in a row: the first of a run, a second in the same run, and the first after a
// restart. PizzaOrderCounter::cashcheck is the memory between them; it outlives a scene load but
// not a restart.
TEST(PizzaCounter, TheBudgetOpensOncePerProgramRun) {
    TestGame g({{0, counterScene()}});
    // Odd leftovers go into the store before the load, so the values 500 and 0 found below must
    // have been written by the counter's start.
    swim::store::setInt("myCash", 37);
    swim::store::setInt("expns", 12);
    ASSERT_TRUE(g.load(0)) << g.logText();
    g.frames(1);
    EXPECT_EQ(swim::store::getInt("myCash", 0), 500);
    EXPECT_EQ(swim::store::getInt("levelbonus", 0), 100);
    EXPECT_EQ(swim::store::getInt("expns", -1), 0);
    EXPECT_EQ(g.find("Balance")->get<swim::TextLabel>()->text, "500");
    EXPECT_TRUE(PizzaOrderCounter::cashcheck);

    // The second opening in the same run: expenses reset again, cash and label left alone.
    swim::store::setInt("myCash", 730);
    // 730, 12 and 3 all differ from what the first opening writes. Only expns may change here; a
    // budget opened twice would show up as 500 and 100.
    swim::store::setInt("expns", 12);
    swim::store::setInt("levelbonus", 3);
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    EXPECT_EQ(swim::store::getInt("myCash", 0), 730);
    EXPECT_EQ(swim::store::getInt("levelbonus", 0), 3);
    EXPECT_EQ(swim::store::getInt("expns", -1), 0);
    // Loading builds the label anew with its scene text, and since the counter does not write it
    // this time, that text is still there.
    EXPECT_EQ(g.find("Balance")->get<swim::TextLabel>()->text, "from the scene");

    // A new run of the program opens the budget again.
    g.restart();
    // The cash is stored after the restart, so the 500 read below comes from the new run's opening
    // and not from a value left by the first one.
    swim::store::setInt("myCash", 730);
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    EXPECT_EQ(swim::store::getInt("myCash", 0), 500);
    EXPECT_EQ(g.find("Balance")->get<swim::TextLabel>()->text, "500");
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}

// The cash is stored before the label is written, and cashcheck is set only once the label has
// been dealt with. With no label the opening stops in between: 500 is in the store, the log names
// cbalance, and cashcheck stays false. The next load therefore resets 730 to 500 again.
TEST(PizzaCounter, WithoutItsBalanceLabelTheBudgetIsWrittenAgainNextTime) {
    TestGame g({{0, counterScene("")}});
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    EXPECT_EQ(swim::store::getInt("myCash", 0), 500);
    EXPECT_FALSE(PizzaOrderCounter::cashcheck);
    EXPECT_TRUE(g.logContains("cbalance")) << g.logText();
    swim::store::setInt("myCash", 730);
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    EXPECT_EQ(swim::store::getInt("myCash", 0), 500);
}

// One order at the counter: the objects tapped in turn, the log expected from them, and whether
// the delivery car comes out at the end.
struct TapCase {
    const char* what;
    std::vector<const char*> taps;
    // Compared character by character with the log, so the spelling and the missing space before
    // the number in the medium pizza's line are part of the expectation.
    std::vector<std::string> lines;  // the tally lines, in order
    bool checkout;
};

// The second row mixes the sizes to show that the tallies do not disturb one another: small,
// large, small, medium, large gives 1, 1, 2, 1, 2. The last two rows cover taps that must add no
// tally line, one of them with the checkout as its effect.
const TapCase kTaps[] = {
    {"three medium pizzas count 1, 2, 3",
     {"Medium", "Medium", "Medium"},
     {"Total Number of MediuumPizza1", "Total Number of MediuumPizza2", "Total Number of MediuumPizza3"},
     false},
    {"each size has its own tally",
     {"Small", "Large", "Small", "Medium", "Large"},
     {"Total Number of Small Pizza1", "Total Number of Large Pizza1", "Total Number of Small Pizza2",
      "Total Number of MediuumPizza1", "Total Number of Large Pizza2"},
     false},
    {"another tag counts nothing", {"Board"}, {}, false},
    {"the checkout counts no pizza", {"Small", "Pay"}, {"Total Number of Small Pizza1"}, true},
};

// A fresh game for every row, so neither the log nor the tallies of one order reach the next.
TEST(PizzaCounter, TapsTallyBySizeAndLogEachNewTally) {
    for (const TapCase& k : kTaps) {
        SCOPED_TRACE(k.what);
        TestGame g({{0, counterScene()}});
        ASSERT_TRUE(g.load(0));
        g.frames(1);
        for (const char* t : k.taps) tapObject(g, t);
        // The common start of all three tally lines is used as the filter. The lines come back in
        // log order, so a wrong order of counting fails as well as a wrong number.
        std::vector<std::string> lines = g.logLines("Total Number of ");
        EXPECT_EQ(lines, k.lines);
        // The car, its camera rig and the overlay start hidden and appear together at the
        // checkout; for the other rows the same three lines prove that they stayed hidden.
        EXPECT_EQ(shown(g, "Sedan"), k.checkout);
        EXPECT_EQ(shown(g, "SedanCamera"), k.checkout);
        EXPECT_EQ(shown(g, "Overlay"), k.checkout);
        EXPECT_FALSE(g.logContains("[error]")) << g.logText();
    }
}

// With a tally label the board shows the order so far and its price after each pizza tapped;
// the checkout sign leaves it as it was.
TEST(PizzaCounter, EachPizzaTappedShowsTheOrderAndItsPrice) {
    // Sets the price of the large pizza alone and leaves the other two at their defaults. Two
    // large make 22, so the total of 37 expected below leaves 15 for one small and one medium
    // together.
    std::string withTally = counterScene(R"("cbalance": "Balance", "tally": "Tally", "priceLarge": 11,)");
    // Puts the label into the finished text just before the last object, with a comma after it.
    // The search text must match counterScene exactly; if it were not found, insert would throw
    // std::out_of_range.
    withTally.insert(withTally.find("{\"name\": \"WrongItem\"}"),
                     R"({"name": "Tally", "components": [{"type": "TextLabel", "text": "Tap the pizzas"}]}, )");
    TestGame g({{0, withTally}});
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    // Looks the label up afresh and returns a copy of its text, so every call reads the state
    // after the latest tap.
    auto tally = [&] { return g.find("Tally")->require<swim::TextLabel>().text; };
    EXPECT_EQ(tally(), "Tap the pizzas");
    tapObject(g, "Large");
    EXPECT_EQ(tally(), "Small 0  Medium 0  Large 1: 11 $");
    tapObject(g, "Small");
    tapObject(g, "Large");
    tapObject(g, "Medium");
    EXPECT_EQ(tally(), "Small 1  Medium 1  Large 2: 37 $");
    // The checkout tap goes through the same handling as a pizza tap, so this catches a label
    // rewritten or a price counted again by the sign.
    tapObject(g, "Pay");
    EXPECT_EQ(tally(), "Small 1  Medium 1  Large 2: 37 $");
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}

// The tallies are static and would survive a scene load by themselves; the counter's start has to
// put them back to zero.
TEST(PizzaCounter, ARestartOfTheLevelCountsFromZero) {
    TestGame g({{0, counterScene()}});
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    tapObject(g, "Large");
    tapObject(g, "Large");
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    EXPECT_EQ(PizzaOrderCounter::countlargepiza, 0);
    tapObject(g, "Large");
    // The log still holds the lines of the first visit, ending in 2, so the last one is what
    // matters. If the new tap logged nothing or went on counting, the last line would end in 2 or
    // 3.
    EXPECT_EQ(g.logLines("Total Number of Large Pizza").back(), "Total Number of Large Pizza1");
}

// The car becomes visible at once but stays kinematic for a second, so physics does not move it
// until then. The two checks close in on that second from both sides.
TEST(PizzaCounter, TheCheckoutShowsTheCarAtOnceAndHandsItToPhysicsASecondLater) {
    TestGame g({{0, counterScene()}});
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    tapObject(g, "Pay");  // the tap's frame is the first of the two
    EXPECT_TRUE(shown(g, "Sedan"));
    // The body starts kinematic in the scene, so the change seen below can come only from the
    // checkout.
    auto* body = g.find("Sedan")->get<swim::RigidBody>();
    g.frames(56);  // 0.95 s after the tap
    EXPECT_TRUE(body->isKinematic);
    // One frame left over from the tap, 56 and these 6 make 63 frames, or 1.05 s, just past the
    // second.
    g.frames(6);
    EXPECT_FALSE(body->isKinematic);
}

// rankok is started by name, the way a button in a scene reaches it, and the hand-over follows
// after its wait. The car, its three scripts and the controls all start switched off, so each
// expectation is a change made by the hand-over.
TEST(PizzaCounter, RankokHandsThePlayersCarOverAfterOneAndAHalfSeconds) {
    TestGame g({{0, counterScene()}});
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    auto* counter = g.find("Counter")->get<PizzaOrderCounter>();
    ASSERT_TRUE(counter->call("rankok"));
    g.frames(88);  // 1.47 s
    EXPECT_FALSE(shown(g, "PlayerCar"));
    EXPECT_FALSE(shown(g, "Controls"));
    // 88 and 3 frames are 91, or 1.52 s, so the wait of 1.5 s has to end within these three
    // frames.
    g.frames(3);
    SceneObject* car = g.find("PlayerCar");
    EXPECT_TRUE(car->activeSelf());
    EXPECT_FALSE(car->get<swim::RigidBody>()->isKinematic);
    for (const char* type : {"CarController", "SteeringWheel", "CarCollisionRules"})
        EXPECT_TRUE(car->getByTypeName(type)->enabled()) << type;
    EXPECT_TRUE(shown(g, "Controls"));
    // Lets the enabled scripts run for some frames, so that an error from a car handed over
    // incomplete reaches the log before it is checked.
    g.frames(10);
    EXPECT_FALSE(g.logContains("[error]")) << "the car handed over drives\n" << g.logText();
}

// The notice is visible from the start in this scene, so the test covers the hiding alone: still
// shown after 57 frames (0.95 s), gone after 61 (1.02 s).
TEST(PizzaCounter, WrongselectHidesTheNoticeASecondLater) {
    TestGame g({{0, counterScene()}});
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    ASSERT_TRUE(g.find("Counter")->get<PizzaOrderCounter>()->call("wrongselect"));
    g.frames(57);
    EXPECT_TRUE(shown(g, "WrongItem"));
    g.frames(4);
    EXPECT_FALSE(shown(g, "WrongItem"));
}

// ---- The pizza boy -----------------------------------------------------------------------------

TEST(PizzaBoy, HandsThePizzaOverAt10_7AndLeavesAt21_4) {
    TestGame g({{0, scene(R"(
  {"name": "Boy", "components": [{"type": "PizzaBoyHandover", "pizzaboyBox": "Boy/Box", "pizza": "Pizza", "animationBaba": "Boy/Model"}],
   "children": [{"name": "Box"},
                {"name": "Model", "components": [{"type": "Animation", "clips": [{"name": "idlebaba", "length": 2, "loop": true}]}]}]},
  {"name": "Pizza", "active": false})")}});
    ASSERT_TRUE(g.load(0));
    // What must be visible at one instant. The table looks 0.05 s before and after each of the two
    // events, so an event early or late by more than three frames is caught.
    struct Moment {
        double at;  // seconds after the boy started
        bool box, pizza, boy;
    };
    const Moment moments[] = {{10.65, true, false, true},
                              {10.75, false, true, true},
                              {21.35, false, true, true},
                              {21.45, false, true, false}};
    double t = 0;
    // The rows must be in rising order of time, since the clock only runs forward from one row to
    // the next.
    for (const Moment& m : moments) {
        // Turns the gap to the next moment into whole frames at 60 a second: 639 frames to 10.65
        // s, then 6 to 10.75 s, 636 to 21.35 s and 6 to 21.45 s. Adding up the frames really run,
        // rather than the table's times, keeps rounding from piling up.
        int n = static_cast<int>(std::lround((m.at - t) * 60.0));
        g.frames(n);
        t += n / 60.0;
        SCOPED_TRACE(m.at);
        // find also returns hidden objects, so null means that the boy has been removed from the
        // scene and not just switched off.
        EXPECT_EQ(g.find("Boy") != nullptr, m.boy);
        // His box and model go with him, so they can be looked up only while he is there; the
        // pizza is a separate object and is checked in every row.
        if (m.boy) {
            EXPECT_EQ(shown(g, "Boy/Box"), m.box);
            // Nothing plays while he still holds the box; the idle clip starts with the hand-over.
            EXPECT_EQ(g.find("Boy/Model")->get<swim::Animation>()->playing, m.box ? "" : "idlebaba");
        }
        EXPECT_EQ(shown(g, "Pizza"), m.pizza);
    }
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}

// His wait runs on game time. One second passes, then 1200 frames at scale 0 that would cover the
// 10.7 s if they counted.
TEST(PizzaBoy, AStoppedClockHoldsHim) {
    TestGame g({{0, scene(R"(
  {"name": "Boy", "components": [{"type": "PizzaBoyHandover", "pizzaboyBox": "Boy/Box", "pizza": "Pizza", "animationBaba": "Boy"}],
   "children": [{"name": "Box"}]},
  {"name": "Pizza", "active": false})")}});
    ASSERT_TRUE(g.load(0));
    g.frames(60);
    swim::game_time::setScale(0);
    g.frames(1200);
    EXPECT_TRUE(shown(g, "Boy/Box"));
    swim::game_time::setScale(1);
    // Ten more seconds make 11 s of game time in all. Ten alone would fall short of 10.7, so this
    // also shows that the second before the stop was kept and the wait did not begin again.
    g.frames(600);
    EXPECT_FALSE(shown(g, "Boy/Box"));
}

// ---- The delivery character ----------------------------------------------------------------------

// The walker (a character controller) by the car's entry box, the customer's parking place and
// the hand-over place further along +x; the car's controls and displays wait hidden.
std::string deliveryScene() {
    // The three trigger boxes are one unit wide and stand at x = 3, 6 and 9. With a radius of 0.4
    // the walker touches them when his centre comes to about 2.1, 5.1 and 8.1, so a walk along +x
    // meets them in that order. Every display starts in the opposite state to the one boarding
    // gives it, and for the pads it is the image component, not the object, that is switched.
    return scene(R"(
  {"name": "Walker", "position": [0, 1, 0],
   "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.4},
                  {"type": "Animation", "clips": [{"name": "idle", "length": 1, "loop": true}, {"name": "walk", "length": 1, "loop": true}]},
                  {"type": "DeliveryCharacter", "arrowmen": "ArrowMen", "pizzalady": "Lady", "menupizaaheading": "Heading",
                   "canvas": "Canvas", "carcamera": "CarCamera", "joystick": "Joystick", "arrowcar": "ArrowCar",
                   "character": "Walker/Model", "charactersit": "Seated", "gas": "PadCanvas/GasImg", "brake": "PadCanvas/BrakeImg",
                   "handbrake": "PadCanvas/HandImg", "right": "PadCanvas/RightImg", "left": "PadCanvas/LeftImg",
                   "kkmh": "Kmh", "rpm": "Rpm", "carcontrol": "CarControl"}],
   "children": [{"name": "Model"}]},
  {"name": "Cubecollidecar", "position": [3, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1]}]},
  {"name": "Parkingpizadelivery", "position": [6, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1]}]},
  {"name": "Parkingpizadelivery2", "position": [9, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1]}]},
  {"name": "ArrowMen"}, {"name": "Lady", "active": false}, {"name": "Heading"}, {"name": "Canvas", "active": false},
  {"name": "CarCamera", "active": false}, {"name": "Joystick"}, {"name": "ArrowCar", "active": false},
  {"name": "Seated", "active": false}, {"name": "Kmh", "active": false}, {"name": "Rpm", "active": false},
  {"name": "CarControl", "active": false},
  {"name": "PadCanvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "GasImg", "components": [{"type": "UiImage", "enabled": false}]},
    {"name": "BrakeImg", "components": [{"type": "UiImage", "enabled": false}]},
    {"name": "HandImg", "components": [{"type": "UiImage", "enabled": false}]},
    {"name": "RightImg", "components": [{"type": "UiImage", "enabled": false}]},
    {"name": "LeftImg", "components": [{"type": "UiImage", "enabled": false}]}]})");
}

// Moves the walker's controller by dx along x, over `frames` frames.
void walkWalker(TestGame& g, float dx, int frames) {
    // Spreads the way over the frames with one move before each, because a single jump could pass
    // a trigger box without ever standing in it at a physics step. The count of frames must be
    // above zero. Any scene with a character controller on an object called Walker can use it.
    auto* cc = g.find("Walker")->get<swim::CharacterController>();
    for (int i = 0; i < frames; ++i) {
        cc->move({dx / static_cast<float>(frames), 0, 0});
        g.frames(1);
    }
}

// Boarding has two guards that are both checked: the static count goes from 0 to 1, and the entry
// box loses its collider.
TEST(DeliveryCharacter, BoardsTheCarOnce) {
    TestGame g({{0, deliveryScene()}});
    DeliveryCharacter::count = 1;  // left over from an earlier level: the start puts it back
    ASSERT_TRUE(g.load(0)) << g.logText();
    g.frames(1);
    EXPECT_EQ(DeliveryCharacter::count, 0);
    // Ends at x = 3, the middle of the entry box and well short of the first parking place, so
    // nothing but boarding can happen.
    walkWalker(g, 3, 30);
    g.frames(2);
    EXPECT_EQ(DeliveryCharacter::count, 1);
    EXPECT_FALSE(g.find("Cubecollidecar")->get<swim::BoxCollider>()->enabled()) << "the entry box works once";
    for (const char* on : {"Canvas", "CarCamera", "Seated", "ArrowCar", "Kmh", "Rpm", "CarControl", "Lady"})
        EXPECT_TRUE(shown(g, on)) << on;
    for (const char* off : {"Joystick", "Walker/Model"}) EXPECT_FALSE(shown(g, off)) << off;
    for (const char* pad : {"GasImg", "BrakeImg", "HandImg", "RightImg", "LeftImg"})
        EXPECT_TRUE(g.find(std::string("PadCanvas/") + pad)->get<swim::UiImage>()->enabled()) << pad;

    // Out of the box and back in: nothing happens again.
    g.find("Canvas")->setActive(false);
    // The canvas has been hidden by hand as a marker. A second boarding would show it again when
    // the walker returns to the box.
    walkWalker(g, -3, 30);
    walkWalker(g, 3, 30);
    g.frames(2);
    EXPECT_FALSE(shown(g, "Canvas"));
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}

// One way to deliver, with how long its success dialog takes and which signs tell that it has
// begun.
struct DeliveryCase {
    const char* what;
    float walkTo;   // x the walker walks to (through the places before it)
    double delay;   // seconds from entering to the success dialog
    bool handOver;  // the walking hand-over (joystick and arrow off, idle, customer shown)
};

// The two rows use different places and different waits, and the loop below tells them apart by
// handOver.
const DeliveryCase kDeliveries[] = {
    {"parking by car succeeds 3 s after", 6, 3.0, false},
    {"the walking hand-over succeeds 10.2 s after", 9, 10.2, true},
};

TEST(DeliveryCharacter, EachDeliveryOpensOneSuccessDialogAfterItsDelay) {
    for (const DeliveryCase& k : kDeliveries) {
        SCOPED_TRACE(k.what);
        TestGame g({{0, deliveryScene()}});
        ASSERT_TRUE(g.load(0));
        g.frames(1);
        // Straight to the place, past the car's box: 0.25 units a frame.
        auto* cc = g.find("Walker")->get<swim::CharacterController>();
        // Boarding would show the customer as well, and the loop below takes her appearance as the
        // sign of the walking hand-over. With the box in place that sign would come at x = 3
        // instead of at the hand-over place.
        g.find("Cubecollidecar")->setActive(false);
        // The first parking place lies on the way to the second. Left on, it would start its own
        // delivery, and after that the second place starts none.
        if (k.handOver) g.find("Parkingpizadelivery")->setActive(false);
        int entered = -1;
        // Steps until the delivery shows, with a limit so that a trigger that never fires ends the
        // test instead of hanging it. At 0.25 a step the places are reached after about 21 and 33
        // moves, far below 200.
        for (int i = 0; i < 200 && entered < 0; ++i) {
            cc->move({0.25f, 0, 0});
            g.frames(1);
            // The two deliveries show differently: the walking hand-over brings up the customer,
            // while parking takes away the heading.
            if (k.handOver ? shown(g, "Lady") : !shown(g, "Heading")) entered = i;
        }
        ASSERT_GE(entered, 0) << g.logText();
        // Taken right after the frame in which the delivery showed, so the wait is measured from
        // the entry and not from the start of the walk.
        double enteredAt = swim::game_time::now();
        EXPECT_EQ(shown(g, "Joystick"), !k.handOver);
        EXPECT_EQ(shown(g, "ArrowMen"), !k.handOver);
        if (k.handOver) {
            EXPECT_EQ(g.find("Walker")->get<swim::Animation>()->playing, "idle");
        }
        // Walk out and back in while the dialog is on its way: no second success.
        cc->move({-2, 0, 0});
        g.frames(2);
        cc->move({2, 0, 0});
        g.frames(2);
        while (swim::game_time::now() < enteredAt + k.delay - 0.05) g.frames(1);
        // The loop above stops about 0.05 s before the dialog is due, and the six frames after
        // this line add 0.1 s, so the delay is confirmed to within a few frames.
        EXPECT_FALSE(shown(g, "UI/Success"));
        g.frames(6);
        EXPECT_TRUE(shown(g, "UI/Success"));
        // The success dialog also stops game time, which is why time has to be started again by
        // hand below.
        EXPECT_EQ(swim::game_time::scale(), 0.0f);
        // A second copy would show the panel again once time runs.
        g.find("UI/Success")->setActive(false);
        swim::game_time::setScale(1);
        // Runs the whole delay once more and half a second on top, 210 frames for the 3 s
        // delivery. A second wait begun by the re-entry would have ended by then and shown the
        // panel.
        g.frames(int(k.delay * 60) + 30);
        EXPECT_FALSE(shown(g, "UI/Success")) << "one delivery, one success dialog";
        EXPECT_FALSE(g.logContains("[error]")) << g.logText();
    }
}

// Calls the trigger handler directly for both places with no frame between, the tightest order in
// which two deliveries can ask for a success.
TEST(DeliveryCharacter, TheOtherDeliveryPlaceStartsNoSecondSuccess) {
    TestGame g({{0, deliveryScene()}});
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    g.find("Cubecollidecar")->setActive(false);
    auto* walker = g.find("Walker")->get<DeliveryCharacter>();
    walker->triggerEntered(*g.find("Parkingpizadelivery"));
    walker->triggerEntered(*g.find("Parkingpizadelivery2"));
    EXPECT_TRUE(shown(g, "Joystick")) << "the hand-over did not begin";
    EXPECT_FALSE(shown(g, "Lady"));
    // 200 frames are 3.3 s: enough for the parking's 3 s and far too few for the hand-over's 10.2
    // s, so the dialog seen belongs to the first place.
    g.frames(200);
    EXPECT_TRUE(shown(g, "UI/Success"));
}

// A level that has ended in the meantime keeps its dialog: no success on top of it.
TEST(DeliveryCharacter, ASuccessOnItsWayGivesWayToADialogAlreadyOpen) {
    // The two ways a level can end while a success is waiting. One leaves a dialog open, the other
    // only sets a static flag, so the pending success has to look at both.
    struct Case {
        const char* what;
        bool failed;  // true: the failure dialog opens; false: the level's time runs out
    };
    for (const Case& k : {Case{"a failure", true}, Case{"time up", false}}) {
        SCOPED_TRACE(k.what);
        TestGame g({{0, deliveryScene()}});
        ASSERT_TRUE(g.load(0));
        g.frames(1);
        g.find("Walker")->get<DeliveryCharacter>()->triggerEntered(*g.find("Parkingpizadelivery"));
        // One second into the three of the pending success, so the level ends while the wait is
        // still running.
        g.frames(60);
        if (k.failed)
            swim::scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_Failed();
        else
            TimeController::isTimeOver = true;
        // With the second before, this makes five seconds, well past the moment at which the
        // success was due.
        g.frames(240);
        EXPECT_FALSE(shown(g, "UI/Success"));
        EXPECT_EQ(swim::game_time::scale(), 1.0f) << "the success's stop of time did not happen either";
    }
}

// ---- Parking -----------------------------------------------------------------------------------

struct ParkCase {
    const char* what;
    float height;       // of the vehicle above the top of what lies under it
    const char* under;  // the name of the object under the vehicle
    float tilt;         // the vehicle's roll, degrees (its down turns with it)
    bool parks;
};

// The second and third rows enclose the ray's reach of 20 units. The last one is near enough but
// rolled by 90 degrees, so a ray along the vehicle's own down runs sideways; a ray along the
// world's down would wrongly park it.
const ParkCase kParks[] = {
    {"just over the parking area", 1, "Parking", 0, true},
    {"19.5 units over it", 19.5f, "Parking", 0, true},
    {"20.5 units over it: out of reach", 20.5f, "Parking", 0, false},
    {"over another object", 1, "Street", 0, false},
    {"rolled on its side: its own down misses the area", 1, "Parking", 90, false},
};

// The box under the vehicle is centred at -0.5 and one unit high, so its top is at 0 and a row's
// height is also the vehicle's y. Gravity is off to keep the vehicle at that height until the ray
// has been cast.
TEST(Parking, TheDownwardRayFindsTheParkingAreaWithin20Units) {
    for (const ParkCase& k : kParks) {
        SCOPED_TRACE(k.what);
        // Writes the number with six decimals, such as 19.500000, which is valid in the scene
        // text.
        std::string h = std::to_string(k.height);
        TestGame g(
            {{0, scene(R"(
  {"name": ")" + std::string(k.under) +
                       R"(", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "ParkingRef", "position": [2, 7, -1], "rotation": [0, 90, 0]},
  {"name": "Parked", "active": false},
  {"name": "Van", "position": [0.5, )" +
                       h + R"(, 0.5], "rotation": [0, 0, )" + std::to_string(k.tilt) + R"(],
   "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "RigidBody", "useGravity": false},
                  {"type": "ParkingDetector", "parking": "Parked", "parkingRef": "ParkingRef"}]})")}});
        ASSERT_TRUE(g.load(0)) << g.logText();
        // One frame is enough: the detector casts its ray and parks the vehicle within it.
        g.frames(1);
        SceneObject* van = g.find("Van");
        auto* d = van->get<ParkingDetector>();
        EXPECT_EQ(d->status, k.parks);
        EXPECT_EQ(shown(g, "Parked"), k.parks);
        EXPECT_EQ(van->get<swim::RigidBody>()->isKinematic, k.parks);
        Vec3 p = van->transform().position();
        // Parking takes x, z and the turn about the vertical from the reference object but keeps
        // the vehicle's y. The reference stands at height 7, so copying its whole position would
        // be caught at once.
        if (k.parks) {
            EXPECT_NEAR(p.x, 2, 1e-4);
            EXPECT_NEAR(p.z, -1, 1e-4);
            EXPECT_NEAR(p.y, k.height, 1e-3) << "the vehicle keeps its own height";
            EXPECT_NEAR(van->transform().angles().y, 90, 1e-2);
        } else {
            // Away from the reference's x of 2, the starting place at 0.5 shows that the vehicle
            // was not moved at all.
            EXPECT_NEAR(p.x, 0.5, 1e-4);
        }
        EXPECT_FALSE(g.logContains("[error]")) << g.logText();
    }
}

TEST(Parking, OnAPartOfTheVehicleTheRayStartsAtThePartAndTheVehicleIsParked) {
    // The car's own origin is below the road (at its axles); the sensor rides between the road
    // and the car's floor.
    TestGame g({{0, scene(R"(
  {"name": "Parking", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "ParkingRef", "position": [2, 0, 3]}, {"name": "Parked", "active": false},
  {"name": "Car", "position": [0, -0.3, 0],
   "components": [{"type": "RigidBody", "useGravity": false}],
   "children": [{"name": "Body", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 0.5, 2]}]},
                {"name": "Sensor", "position": [0, 0.5, 0],
                 "components": [{"type": "ParkingDetector", "parking": "Parked", "parkingRef": "ParkingRef"}]}]})")}});
    // The sensor is at -0.3 + 0.5 = 0.2, just above the road's top at 0, whereas the car's origin
    // at -0.3 is inside the road box. A ray from the origin would start below the surface it has
    // to find.
    ASSERT_TRUE(g.load(0)) << g.logText();
    g.frames(1);
    SceneObject* car = g.find("Car");
    // The body that is stopped belongs to the parent: the sensor has none of its own, so the
    // detector must work on the vehicle it is part of.
    EXPECT_TRUE(car->get<swim::RigidBody>()->isKinematic);
    Vec3 p = car->transform().position();
    EXPECT_NEAR(p.x, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(p.y, -0.3, 1e-3);
    // The sensor started straight above the car's origin, so finding it at x = 2 shows that the
    // whole car moved and not the sensor alone, nor the car away from its sensor.
    EXPECT_NEAR(g.find("Car/Sensor")->transform().position().x, 2, 1e-4);
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}

TEST(Parking, OnceParkedTheVehicleStaysInThePlace) {
    TestGame g({{0, scene(R"(
  {"name": "Parking", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "ParkingRef", "position": [2, 0, 0]}, {"name": "Parked", "active": false},
  {"name": "Van", "position": [0, 1, 0],
   "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "RigidBody"},
                  {"type": "ParkingDetector", "parking": "Parked", "parkingRef": "ParkingRef"}]})")}});
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    // Moves the reference after the parking is done. A detector that went on copying its place
    // would drag the van to x = -3 during the next second.
    g.find("ParkingRef")->transform().setPosition({-3, 0, 3});
    g.frames(60);
    EXPECT_NEAR(g.find("Van")->transform().position().x, 2, 1e-4);
}

// ---- The walker's reward and failure -------------------------------------------------------------

std::string walkerScene() {
    // The destination, the puddle and the wall have no position and so share the origin. That does
    // not matter where contacts are reported by direct calls; a test that really walks has to move
    // them apart first.
    return scene(R"(
  {"name": "Walker", "position": [0, 1, 0],
   "components": [{"type": "CharacterController"},
                  {"type": "DeliveryWalkerContacts", "controls": "Controls", "playerCube": "Cube", "tmCash": "CashLabel"}]},
  {"name": "Controls"}, {"name": "Cube"}, {"name": "CashLabel", "components": [{"type": "TextLabel"}]},
  {"name": "destination", "components": [{"type": "BoxCollider"}]},
  {"name": "Puddle", "tag": "fail", "components": [{"type": "BoxCollider"}]},
  {"name": "wall", "components": [{"type": "BoxCollider"}]})");
}

// A series of contacts and what must be left of it: the cash, starting from 40, and how often each
// of the two dialogs opened.
struct WalkerCase {
    const char* what;
    std::vector<const char*> hits;
    int cashAfter;            // from 40
    int successes, failures;  // dialogs opened
};

// The rows pin down that the first outcome wins in either order, and that repeating a contact
// changes nothing. Controllers report a contact again for as long as they push against a thing, so
// repeats are the normal case.
const WalkerCase kWalker[] = {
    {"the destination pays 100 and succeeds", {"destination"}, 140, 1, 0},
    {"a second destination contact pays nothing", {"destination", "destination"}, 140, 1, 0},
    {"a failure object fails", {"Puddle"}, 40, 0, 1},
    {"pressing on into the failure object fails once", {"Puddle", "Puddle", "Puddle"}, 40, 0, 1},
    {"the destination after failing pays nothing", {"Puddle", "destination"}, 40, 0, 1},
    {"a failure object after the success changes nothing", {"destination", "Puddle"}, 140, 1, 0},
    {"a plain wall does nothing", {"wall"}, 40, 0, 0},
};

// Runs the contacts by hand, so the rules are tested apart from the physics that reports them.
TEST(WalkerContacts, RewardOnceAndOneOutcomeByTheTable) {
    for (const WalkerCase& k : kWalker) {
        SCOPED_TRACE(k.what);
        TestGame g({{0, walkerScene()}});
        swim::store::setInt("myCash", 40);
        ASSERT_TRUE(g.load(0));
        g.frames(1);
        // The cube is on in the scene and must have been hidden by the component's start.
        EXPECT_FALSE(shown(g, "Cube"));
        auto* rules = g.find("Walker")->get<DeliveryWalkerContacts>();
        int successes = 0, failures = 0;
        for (const char* h : k.hits) {
            // Just the touched object is given; the other two arguments stay at their empty
            // defaults, as the rules tested here go by the object's name and tag.
            rules->controllerHit(*g.find(h), {}, {});
            // A dialog opened again shows its panel again: hide each after counting it.
            for (auto [panel, n] : {std::pair{"UI/Success", &successes}, std::pair{"UI/Failed", &failures}})
                if (shown(g, panel)) {
                    // Adds one to the counter that belongs to this panel, then hides the panel.
                    // Without the hiding, a dialog opened twice would look the same as one opened
                    // once.
                    ++*n;
                    g.find(panel)->setActive(false);
                }
        }
        g.frames(1);
        // Both outcomes take the controls away and stop game time, so the checks below need just
        // this one flag.
        bool ended = k.successes + k.failures > 0;
        EXPECT_EQ(successes, k.successes);
        EXPECT_EQ(failures, k.failures);
        EXPECT_EQ(swim::store::getInt("myCash", 0), k.cashAfter);
        // The reward is paid in full or not at all, so any cash other than 40 means that it was
        // paid. The flag and the label must agree with that: 40 + 100 shows as 140, and an unpaid
        // reward leaves the label empty.
        EXPECT_EQ(DeliveryWalkerContacts::val, k.cashAfter != 40);
        EXPECT_EQ(g.find("CashLabel")->get<swim::TextLabel>()->text, k.cashAfter != 40 ? "140" : "");
        EXPECT_EQ(shown(g, "Controls"), !ended);
        EXPECT_EQ(swim::game_time::scale(), ended ? 0.0f : 1.0f);
        int lines = 0;
        // Adds up the log lines the contacts must leave, even those after the outcome is settled.
        // The puddle followed by the destination makes 1 + 2 = 3 lines.
        for (const char* h : k.hits) lines += std::string(h) == "destination" ? 2 : 1;
        int logged = g.countLog("destination") + g.countLog("Puddle") + g.countLog("wall");
        EXPECT_EQ(logged, lines) << "each contact names what it touched (the destination twice)";
        EXPECT_FALSE(g.logContains("[error]")) << g.logText();
    }
}

// 50 below the largest int, a plain addition of 100 would overflow, which is undefined for a
// signed int. The sum has to be held at INT_MAX.
TEST(WalkerContacts, TheRewardStopsAtTheLargestStoredCash) {
    TestGame g({{0, walkerScene()}});
    swim::store::setInt("myCash", INT_MAX - 50);
    ASSERT_TRUE(g.load(0));
    g.frames(1);
    g.find("Walker")->get<DeliveryWalkerContacts>()->controllerHit(*g.find("destination"), {}, {});
    EXPECT_EQ(swim::store::getInt("myCash", 0), INT_MAX);
}

// The same reward by the real route: the character controller bumps into the collider and reports
// it to the component, with no direct call.
TEST(WalkerContacts, TheCharacterControllerReportsTheDestination) {
    TestGame g({{0, walkerScene()}});
    swim::store::setInt("myCash", 0);
    ASSERT_TRUE(g.load(0));
    // Moved before the first frame, while all of them still share the origin. The destination goes
    // onto the walker's path at his height, and the other two go far behind him so that neither
    // can be hit first.
    g.find("destination")->transform().setPosition({3, 1, 0});
    g.find("Puddle")->transform().setPosition({-30, 1, 0});
    g.find("wall")->transform().setPosition({-30, 4, 0});
    g.frames(1);
    walkWalker(g, 3, 30);
    EXPECT_EQ(swim::store::getInt("myCash", 0), 100);
    EXPECT_TRUE(shown(g, "UI/Success"));
}

// ---- The mission arrow -------------------------------------------------------------------------

std::string arrowScene(bool withCharacter) {
    // The car lies along +x and the goal along +z from the arrow, so a single component of its
    // direction tells which one it faces. The optional walker begins with the comma that joins it
    // to the list.
    return scene(std::string(R"(
  {"name": "Arrow", "position": [0, 0, 0], "components": [{"type": "MissionArrow", "car": "Car", "menu": "Menu"}]},
  {"name": "Car", "position": [10, 0, 0]}, {"name": "Menu", "position": [0, 0, 10]})") +
                 (withCharacter ? R"(,
  {"name": "Walker", "components": [{"type": "DeliveryCharacter"}]})"
                                : ""));
}

// The direction the arrow points in, as a unit vector.
Vec3 pointing(const TestGame& g) {
    // Length 1, so a component of 1 or -1 means that the arrow points exactly along that axis.
    return g.find("Arrow")->transform().forward();
}

// The scene's number matters to the arrow: 16 and 5 are levels in which it turns, 18 is not. The
// character's static count chooses between the car and the goal.
TEST(MissionArrow, FacesTheCarOnFootAndTheGoalOnceBoarded) {
    TestGame g({{16, arrowScene(true)}, {5, arrowScene(false)}, {18, arrowScene(false)}});
    ASSERT_TRUE(g.load(16));
    g.frames(1);
    EXPECT_NEAR(pointing(g).x, 1, 1e-3) << "on foot: the car";
    // Puts the car opposite the goal, so from here on the sign of z tells the two targets apart.
    g.find("Car")->transform().setPosition({0, 0, -10});
    g.frames(1);
    EXPECT_NEAR(pointing(g).z, -1, 1e-3) << "it follows the car";
    // Sets by hand what boarding would set, so the scene needs no car to board.
    DeliveryCharacter::count = 1;
    g.frames(1);
    EXPECT_NEAR(pointing(g).z, 1, 1e-3) << "boarded: the goal";

    // A level without the character keeps the count of the level before.
    ASSERT_TRUE(g.load(5));
    g.frames(1);
    // No character starts here to reset the count, so it is still 1 and the arrow takes the goal.
    // If it had gone back to 0, the arrow would point along +x to the car.
    EXPECT_NEAR(pointing(g).z, 1, 1e-3);

    // Outside the level scenes the arrow stays as placed.
    ASSERT_TRUE(g.load(18));
    // 45 degrees lies between the goal straight ahead and the car at 90, so turning towards either
    // of them would change the angle.
    g.find("Arrow")->transform().setEulerAngles({0, 45, 0});
    g.frames(1);
    EXPECT_NEAR(g.find("Arrow")->transform().angles().y, 45, 1e-2);
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}

// The leftover 1 would send the arrow to the goal. Facing the car after a single frame shows that
// the character's start had reset the count by the time the arrow turned.
TEST(MissionArrow, TheCharactersStartPutsTheCountBack) {
    TestGame g({{16, arrowScene(true)}});
    DeliveryCharacter::count = 1;
    ASSERT_TRUE(g.load(16));
    g.frames(1);
    EXPECT_EQ(DeliveryCharacter::count, 0);
    EXPECT_NEAR(pointing(g).x, 1, 1e-3);
}

// ---- The mission guide -------------------------------------------------------------------------

// A guide over three goals met in turn (each switches itself off when used) and a last one that
// is always there, with a hint for each, an arrow at the origin and a box carried at the third.
std::string guideScene() {
    // The four goals lie in the four directions around the arrow, so its direction names the goal.
    // The hints, goals and props run parallel to the steps, one entry each, and the closing null
    // marks a step that has no object to be used up. The arrow hangs at height 2 above goals at
    // height 0, which is what makes the check for a level arrow meaningful.
    return scene(R"(
  {"name": "Hint", "components": [{"type": "TextLabel", "text": "from the scene"}]},
  {"name": "Arrow", "position": [0, 2, 0]},
  {"name": "Box", "active": false},
  {"name": "Trolley", "position": [10, 0, 0]}, {"name": "Shelf", "position": [0, 0, 10]},
  {"name": "Counter", "position": [-10, 0, 0]}, {"name": "Car", "position": [0, 0, -10]},
  {"name": "Guide", "components": [{"type": "MissionGuide", "steps": ["Trolley", "Shelf", "Counter", null],
     "hints": ["Take a trolley", "Pick the milk", "Pay at the counter", "Walk to the car"], "label": "Hint",
     "goals": ["Trolley", "Shelf", "Counter", "Car"], "arrow": "Arrow", "props": [null, null, "Box", null]}]})");
}

// One action of the player and the guide's whole answer to it: the hint, the direction and the
// carried box.
struct GuideStep {
    const char* used;  // the goal switched off before the frame ("" for none)
    const char* hint;
    float x, z;        // where the arrow points, on the ground
    bool carrying;
};

TEST(MissionGuide, EachStepNamesItsHintPointsAtItsGoalAndCarriesItsThings) {
    TestGame g({{12, guideScene()}});
    ASSERT_TRUE(g.load(12)) << g.logText();
    // The steps as a player meets them; the shelf before the trolley is taken counts too (its
    // goal goes, the trolley stays the next one), and the last step is the fallback.
    for (const GuideStep& s : {GuideStep{"", "Take a trolley", 1, 0, false},
                               GuideStep{"Shelf", "Take a trolley", 1, 0, false},
                               GuideStep{"Trolley", "Pay at the counter", -1, 0, true},
                               GuideStep{"Counter", "Walk to the car", 0, -1, false}}) {
        SCOPED_TRACE(s.hint);
        // Switching a goal off is how it counts as used. The guide searches for the first step
        // whose object is still on: with the shelf and then the trolley gone, it passes over both
        // and arrives at the counter, the third step, where the box is carried.
        if (*s.used) g.find(s.used)->setActive(false);
        g.frames(1);
        EXPECT_EQ(g.find("Hint")->get<swim::TextLabel>()->text, s.hint);
        Vec3 f = g.find("Arrow")->transform().forward();
        EXPECT_NEAR(f.x, s.x, 1e-3);
        EXPECT_NEAR(f.y, 0, 1e-3) << "the arrow stays level";
        EXPECT_NEAR(f.z, s.z, 1e-3);
        EXPECT_EQ(g.find("Box")->activeSelf(), s.carrying);
    }
    // A goal shown again (a step the level gives back) is the current one again.
    g.find("Shelf")->setActive(true);
    g.frames(1);
    EXPECT_EQ(g.find("Hint")->get<swim::TextLabel>()->text, "Pick the milk");
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}

// The lists are matched to the steps by index, so a wrong length must stop the load rather than
// lead to a missing entry during play.
TEST(MissionGuide, ListsThatDoNotMatchItsStepsRefuseTheScene) {
    // In turn: no steps at all, one hint for two steps, hints without a label to show them, goals
    // without an arrow, and one prop for two steps.
    for (const char* fields : {R"("steps": [])", R"("steps": ["A", null], "hints": ["one"], "label": "A")",
                               R"("steps": ["A", null], "hints": ["one", "two"])",
                               R"("steps": ["A", null], "goals": ["A", "A"])",
                               R"("steps": ["A", null], "props": ["A"])"}) {
        SCOPED_TRACE(fields);
        TestGame g({{12, scene(std::string(R"({"name": "A", "components": [{"type": "TextLabel"}]},
  {"name": "Guide", "components": [{"type": "MissionGuide", )") + fields + "}]}")}});
        // The object A exists and has a label, so the names in the lists can be found and the
        // refusal is down to the lists themselves.
        EXPECT_FALSE(g.load(12));
        EXPECT_TRUE(g.logContains("MissionGuide")) << g.logText();
    }
}

// ---- The fall-out guard ------------------------------------------------------------------------

// A car over nothing and a walker on a slab of ground, both watched; a hidden third thing too.
std::string fallScene(float carHeight) {
    // The car has nothing beneath it, since the ground reaches only from x = 15 to 25, where the
    // walker stands. The hidden object is already at -50, far below the floor of -5, so a guard
    // that ignored its being switched off would report it at once.
    return scene(R"(
  {"name": "Ground", "tag": "ground", "position": [20, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "Car", "position": [0, )" + std::to_string(carHeight) + R"(, 0],
   "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "mass": 1000}]},
  {"name": "Walker", "position": [20, 1, 0]},
  {"name": "Hidden", "active": false, "position": [0, -50, 0]},
  {"name": "Bounds", "components": [{"type": "FallOutGuard", "watched": ["Car", "Walker", "Hidden"], "floorHeight": -5, "delay": 1.5}]})");
}

// Follows one fall through its two stages: the guard notices it and holds the body, and the
// failure dialog opens after the delay of 1.5 s.
TEST(FallOutGuard, SomethingBelowTheWorldFailsTheLevelSoonAfter) {
    TestGame g({{15, fallScene(0)}});
    ASSERT_TRUE(g.load(15)) << g.logText();
    // Falling from the ground's height, the car is below the floor after about a second.
    int frame = 0;
    // Steps one frame at a time so that the loop ends in the very frame of the report, from which
    // the delay is counted. The limit of 300 ends the loop if no report comes.
    while (!g.logContains("fell out of the world: Car") && frame < 300) {
        g.frames(1);
        ++frame;
    }
    ASSERT_LT(frame, 120) << g.logText();
    // The tolerance allows for the distance the car covers in the last frame before it is seen
    // below the floor.
    EXPECT_NEAR(g.find("Car")->transform().position().y, -5, 0.5);
    EXPECT_TRUE(g.find("Car")->get<swim::RigidBody>()->isKinematic) << "held where it fell to";
    g.frames(80);
    EXPECT_FALSE(shown(g, "UI/Failed")) << "the dialog comes 1.5 s after the fall";
    // 80 frames are 1.33 s and 95 are 1.58 s, so the dialog must open between the two checks.
    g.frames(15);
    EXPECT_TRUE(shown(g, "UI/Failed"));
    EXPECT_EQ(swim::game_time::scale(), 0);
    EXPECT_FALSE(shown(g, "UI/Success"));
    // The car stays below the floor during the whole wait, so a guard that checked without
    // remembering would have reported it again every frame.
    EXPECT_EQ(g.countLog("fell out of the world:"), 1) << "one fall, one failure";
    EXPECT_FALSE(g.logContains("[error]")) << g.logText();
}

TEST(FallOutGuard, ThingsOnTheGroundAndHiddenThingsAreLeftAlone) {
    // Starts at 19.5, which leaves 24.5 units to the floor. After one second of falling the car is
    // still far above it.
    TestGame g({{15, fallScene(-0.5f + 20)}});  // the car high above, still falling
    ASSERT_TRUE(g.load(15)) << g.logText();
    g.frames(60);
    EXPECT_FALSE(g.logContains("fell out of the world")) << "above the floor is not out, hidden is not watched";
    EXPECT_FALSE(shown(g, "UI/Failed"));
}

TEST(FallOutGuard, ALevelAlreadyEndedKeepsItsDialog) {
    // Starts below the floor already, so the guard reports the fall in the first frame and its
    // delay is running when the other dialog opens.
    TestGame g({{15, fallScene(-10)}});
    ASSERT_TRUE(g.load(15)) << g.logText();
    g.frames(1);
    ASSERT_TRUE(g.logContains("fell out of the world: Car"));
    // Opens the success during the guard's delay. The pending failure must notice at its end that
    // the level is over and give way.
    swim::scenes::findByTag("MainCamera")->get<GameDialogs>()->Dia_Success();
    swim::game_time::setScale(1);  // even with time running on, the guard adds no second dialog
    // Two seconds, longer than the delay of 1.5 s, so the failure has had its chance to appear.
    g.frames(120);
    EXPECT_TRUE(shown(g, "UI/Success"));
    EXPECT_FALSE(shown(g, "UI/Failed"));
}

}  // namespace
