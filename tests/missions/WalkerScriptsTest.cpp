// The walking levels' scripts: the walker's clips from the joystick (walk or run by push and
// scene, idle on release), the supermarket errand (the trolley, the items each shelf moves by
// scene, the 7 s picks, the cashier, the receipts 9 s after paying, the walk back to the car and
// getting in), the walk to the helicopter (the door and the pad), and the two arrow scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "missions/WalkerJoystickListener.hpp"
#include "missions/PointAtArrow.hpp"
#include "missions/CarCollisionRules.hpp"
#include "missions/HelicopterWalk.hpp"
#include "missions/GroundFollowMarker.hpp"
#include "missions/SupermarketErrand.hpp"
#include "platform/Animation.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "platform/Ui.hpp"
#include "platform/packages/Joystick.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::SceneObject;
using swim::Vec2;
using swim::Vec3;
using swim::joystick::VirtualJoystick;
using swim::test_support::FileText;
using swim::test_support::TestGame;

constexpr int kFps = 60;
// Turns a time in the scripts into test frames at 60 a second. It rounds instead of truncating, so
// a product that lands a hair under a whole number costs no frame: 0.3 s is 18 frames and 8.7 s is
// 522.
int framesFor(double seconds) { return static_cast<int>(std::lround(seconds * kFps)); }

// ---- the walker's clips ----

constexpr const char* kWalkerScene = R"({"objects": [
  {"name": "Walker", "components": [
    {"type": "Animation", "defaultClip": "idle", "playAutomatically": true, "clips": [
      {"name": "idle", "length": 2, "loop": true}, {"name": "walk", "length": 1, "loop": true},
      {"name": "run", "length": 0.6, "loop": true}, {"name": "run2", "length": 0.5, "loop": true}]}]},
  {"name": "Clips", "components": [{"type": "WalkerJoystickListener", "selectPizzaBoy": "Walker"}]},
  {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [{"type": "VirtualJoystick", "joystickName": "Move_Turn_Joystick", "keyboard": false}]},
    {"name": "Other", "components": [{"type": "VirtualJoystick", "joystickName": "Look_Joystick", "keyboard": false}]}]}
]})";

// Loads the walker under a chosen scene number, since the script picks clips by scene. The load is
// checked with EXPECT because gtest's ASSERT returns from the function and cannot be used in a
// constructor. One frame then lets the idle clip start.
struct WalkerGame {
    TestGame game;
    explicit WalkerGame(int scene) : game({{scene, kWalkerScene}}) {
        EXPECT_TRUE(game.load(scene));
        game.frames(1);
    }
    swim::Animation& anim() { return game.find("Walker")->require<swim::Animation>(); }
    std::string clip() { return anim().playing; }
    // Forces the stick and leaves it there: the push is reported again in each frame that follows,
    // until release() lets go.
    void push(Vec2 axis, const char* stick = "Stick", int frames = 1) {
        game.find(std::string("Controls/") + stick)->require<VirtualJoystick>().force(axis);
        game.frames(frames);
    }
    void release(const char* stick = "Stick") {
        game.find(std::string("Controls/") + stick)->require<VirtualJoystick>().release();
        game.frames(1);
    }
};

struct PushCase {
    int scene;
    float y;
    const char* clip;
};

TEST(WalkerClips, PushStrengthAndSceneChooseWalkOrRun) {
    // A run needs both a push of at least 0.5 along y, in either direction, and a scene that
    // allows it, here 3, 12, 17 and 21. So y = -1.0 runs in scene 12 while -0.49 walks, and a full
    // push in scene 7 still walks. Even 0.05 is enough to walk.
    const PushCase cases[] = {
        {3, 0.49f, "walk"},  {3, 0.5f, "run2"},   {3, 1.0f, "run2"},  {4, 0.49f, "walk"},  {4, 0.5f, "walk"},
        {7, 1.0f, "walk"},   {10, -0.5f, "walk"}, {12, 0.5f, "run2"}, {12, -0.49f, "walk"}, {12, -1.0f, "run2"},
        {13, 0.8f, "walk"},  {16, 0.5f, "walk"},  {17, 0.5f, "run2"}, {21, 0.7f, "run2"},  {12, 0.05f, "walk"},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " y " + std::to_string(c.y));
        WalkerGame w(c.scene);
        EXPECT_EQ(w.clip(), "idle");
        // The x of 0.3 is the same in all cases, so the clip differs by y and scene alone. The log
        // line checked below shows that the handler heard the push.
        w.push({0.3f, c.y});
        EXPECT_EQ(w.clip(), c.clip);
        EXPECT_TRUE(w.game.logContains("level failed"));
    }
}

TEST(WalkerClips, AHeldPushKeepsItsStrideAndReleaseReturnsToIdle) {
    WalkerGame w(12);
    // The walk starts in the first of these 30 frames and gains 29 more, 29 / 60 = 0.48 s. If each
    // push restarted it, its time would stay near 0.
    w.push({0, 0.3f}, "Stick", 30);
    EXPECT_EQ(w.clip(), "walk");
    // Asked every frame, the walk is not started over: it is half a second in.
    EXPECT_NEAR(w.anim().clipTime, 29.0f / kFps, 0.02f);
    w.push({0, 0.9f}, "Stick", 3);
    EXPECT_EQ(w.clip(), "run2") << "a stronger push switches to the run";
    // With y at 0 no new clip is chosen, so the run goes on; it takes a release to get back to
    // idle.
    w.push({1, 0}, "Stick", 10);
    EXPECT_EQ(w.clip(), "run2") << "a purely sideways push keeps the clip";
    w.release();
    EXPECT_EQ(w.clip(), "idle");
}

TEST(WalkerClips, OnlyTheWalkingJoystickCountsAndOnlyWhileEnabled) {
    WalkerGame w(12);
    // Counted first, so that the check afterwards shows the other stick's push did not get as far
    // as the handler's log line.
    int before = w.game.countLog("level failed");
    w.push({0, 1}, "Other", 5);
    EXPECT_EQ(w.clip(), "idle") << "another joystick's push";
    w.release("Other");
    EXPECT_EQ(w.clip(), "idle") << "another joystick's release";
    EXPECT_EQ(w.game.countLog("level failed"), before);

    auto& script = w.game.find("Clips")->require<WalkerJoystickListener>();
    script.setEnabled(false);
    w.game.frames(1);
    w.push({0, 1}, "Stick", 3);
    EXPECT_EQ(w.clip(), "idle") << "a disabled component hears nothing";
    // Lets go while the script is still disabled, so it is enabled again with the stick at rest
    // and the run that follows comes from a new push.
    w.release();
    script.setEnabled(true);
    w.game.frames(1);
    w.push({0, 1}, "Stick", 3);
    EXPECT_EQ(w.clip(), "run2") << "enabled again, it hears the joystick once more";
    w.release();
    EXPECT_EQ(w.clip(), "idle");
}

// Bad scene data: without its character the component logs one error a push and the game goes on.
TEST(WalkerClips, AMissingCharacterIsOneErrorLineAPushNotACrash) {
    // Swaps the reference for null in a copy of the scene text. The stick is then driven directly,
    // because WalkerGame loads the unaltered scene.
    std::string scene = kWalkerScene;
    scene.replace(scene.find(R"("selectPizzaBoy": "Walker")"), std::string(R"("selectPizzaBoy": "Walker")").size(),
                  R"("selectPizzaBoy": null)");
    TestGame game({{12, scene}});
    ASSERT_TRUE(game.load(12));
    game.frames(1);
    // The push is held for three frames, so the handler runs three times: it logs its first line,
    // then fails on the empty reference, which gives three of each.
    game.find("Controls/Stick")->require<VirtualJoystick>().force({0, 1});
    game.frames(3);
    EXPECT_EQ(game.errorTimes("[error]"), 3) << game.logText();
    EXPECT_TRUE(game.logContains("move handler: empty reference")) << game.logText();
    EXPECT_EQ(game.countLog("level failed"), 3) << "what comes before the character still happens";
    EXPECT_EQ(game.find("Walker")->require<swim::Animation>().playing, "idle");
}

// ---- the supermarket errand ----

constexpr const char* kShop = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"},
    {"type": "GameDialogs", "success": "UI/Success", "failed": "UI/Failed", "timesup": "UI/TimesUp",
     "gameover": "UI/GameOver", "paused": "UI/Paused", "allBG": "UI/BG", "loading": "UI/Loading",
     "gearpad": "Pads/Gear", "breakpad": "Pads/Brake", "racepad": "Pads/Gas", "joycontrol1": "Joystick",
     "joycontrol2": "Joystick", "joystickcontrols": "Pads", "tmcash": "UI/Cash"}]},
  {"name": "UI", "children": [
    {"name": "Success", "active": false}, {"name": "Failed", "active": false}, {"name": "TimesUp", "active": false},
    {"name": "GameOver", "active": false}, {"name": "Paused", "active": false}, {"name": "BG", "active": false},
    {"name": "Loading", "active": false}, {"name": "Cash", "components": [{"type": "TextLabel"}]}]},
  {"name": "Pads", "children": [{"name": "Gear"}, {"name": "Brake"}, {"name": "Gas"}]},
  {"name": "Joystick"},
  {"name": "Shopper", "position": [0, 0.7, 0], "components": [
    {"type": "Animation", "defaultClip": "idle", "playAutomatically": true, "clips": [
      {"name": "idle", "length": 2, "loop": true}, {"name": "pickitem1", "length": 2}]},
    {"type": "SupermarketErrand", "trollylight": "trollylight", "parkingRef": "Spots/Fruit", "parkingRefoil": "Spots/Oil",
     "parkingcash": "Spots/Cash", "moveturnjoystick": "Joystick",
     "fruititem1rank": "Shelf/fruit1", "fruititem2rank": "Shelf/fruit2", "oilitem1rank": "Shelf/oil1",
     "oilitem2rank": "Shelf/oil2", "milkitem1rank": "Shelf/milk1", "milkitem2rank": "Shelf/milk2",
     "chocoitem1rank": "Shelf/choco1", "chocoitem2rank": "Shelf/choco2",
     "fruititem1trolly": "Shopper/Trolley/fruit1", "fruititem2trolly": "Shopper/Trolley/fruit2",
     "oilitem1trolly": "Shopper/Trolley/oil1", "oilitem2trolly": "Shopper/Trolley/oil2",
     "milkitem1trolly": "Shopper/Trolley/milk1", "milkitem2trolly": "Shopper/Trolley/milk2",
     "chocoitem1trolly": "Shopper/Trolley/choco1", "chocoitem2trolly": "Shopper/Trolley/choco2",
     "trollycashcponter": "Counter/PayHere", "cashperson": "Counter/Cashier",
     "expenseval": "Counter/Expense", "curentbalval": "Counter/Balance", "totalbalval": "Counter/Total",
     "lvlbonusval": "Counter/Bonus", "carcolllide": "cubecarcollide", "trollycarcollide": "cubecarcollide/Door",
     "cararrow": "CarArrow", "carcamer": "CarCamera", "cartiltcontroll": "CarPads", "car": "Car",
     "person": "Shopper", "personarrow": "ShopperArrow"}],
   "children": [
    {"name": "Trolley", "active": false, "children": [
      {"name": "fruit1", "active": false}, {"name": "fruit2", "active": false}, {"name": "oil1", "active": false},
      {"name": "oil2", "active": false}, {"name": "milk1", "active": false}, {"name": "milk2", "active": false},
      {"name": "choco1", "active": false}, {"name": "choco2", "active": false}]},
    {"name": "Model"}]},
  {"name": "ShopperArrow"},
  {"name": "trollylight"}, {"name": "girlpickfruit"}, {"name": "girlpickoil"}, {"name": "trollycashcounter"},
  {"name": "cubecarcollide", "active": false, "children": [{"name": "Door"}]},
  {"name": "Spots", "children": [
    {"name": "Fruit", "position": [-3, 0, 5], "rotation": [0, -90, 0]},
    {"name": "Oil", "position": [4, 9, 8], "rotation": [0, 90, 0]},
    {"name": "Cash", "position": [1, -2, 12], "rotation": [0, 180, 0]}]},
  {"name": "Shelf", "children": [{"name": "fruit1"}, {"name": "fruit2"}, {"name": "oil1"}, {"name": "oil2"},
                                 {"name": "milk1"}, {"name": "milk2"}, {"name": "choco1"}, {"name": "choco2"}]},
  {"name": "Counter", "children": [
    {"name": "PayHere"},
    {"name": "Cashier", "components": [{"type": "Animation", "clips": [{"name": "move", "length": 3}]}]},
    {"name": "Expense", "components": [{"type": "TextLabel", "text": "--"}]},
    {"name": "Balance", "components": [{"type": "TextLabel", "text": "--"}]},
    {"name": "Total", "components": [{"type": "TextLabel", "text": "--"}]},
    {"name": "Bonus", "components": [{"type": "TextLabel", "text": "--"}]}]},
  {"name": "CarArrow", "active": false}, {"name": "CarCamera", "active": false}, {"name": "CarPads", "active": false},
  {"name": "Car", "position": [20, 0.5, 0], "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
                                                          {"type": "BoxCollider", "size": [2, 1, 4]}]}
]})";

// Runs the shop under one scene number and reads what the errand did to the shelves, the trolley
// and the counter. Triggers are handed to the script directly, so she does not have to walk into
// them and each clock starts on the frame the test chooses.
struct ShopGame {
    TestGame game;
    explicit ShopGame(int scene) : game(shopScenes(scene)) {
        EXPECT_TRUE(game.load(scene));
        game.frames(1);
    }
    static std::map<int, FileText> shopScenes(int scene) { return {{scene, kShop}}; }
    // Throws with the path in the message when nothing is found, so that a misspelt name fails the
    // test instead of being dereferenced as null.
    SceneObject& at(const std::string& path) {
        SceneObject* o = game.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Reads the object's own flag, which is what counts for items in the trolley: the shelf test
    // does not take the trolley first, so their parent starts out hidden.
    bool active(const std::string& path) { return at(path).activeSelf(); }
    SupermarketErrand& shopper() { return at("Shopper").require<SupermarketErrand>(); }
    void enter(const std::string& trigger) { shopper().triggerEntered(at(trigger)); }
    std::string text(const std::string& label) { return at("Counter/" + label).require<swim::TextLabel>().text; }
    std::vector<std::string> receipt() { return {text("Expense"), text("Balance"), text("Total"), text("Bonus")}; }
    // The items of a kind that are in the trolley and no longer on the shelf.
    int inTrolley(const std::string& kind) {
        // Each item has to be in exactly one of the two places. Anything else, shown twice or
        // hidden twice, fails the check and counts as not moved.
        int n = 0;
        for (const char* i : {"1", "2"}) {
            bool moved = !active("Shelf/" + kind + i) && active("Shopper/Trolley/" + kind + i);
            bool stayed = active("Shelf/" + kind + i) && !active("Shopper/Trolley/" + kind + i);
            EXPECT_TRUE(moved || stayed) << kind << i << " is on the shelf and in the trolley at once, or nowhere";
            n += moved ? 1 : 0;
        }
        return n;
    }
};

TEST(Trolley, TakingItSetsTheParkingCounterAndShowsHerFirstChild) {
    // The counter is static; cleared here, it cannot hold a 2 left by an earlier test.
    CarCollisionRules::parkingcounter = 0;
    ShopGame s(12);
    EXPECT_EQ(s.shopper().trolly.get(), nullptr);
    s.enter("trollylight");
    EXPECT_EQ(CarCollisionRules::parkingcounter, 2);
    // She has two children, Trolley and Model, and the first in the scene's order is the one that
    // gets stored and shown.
    EXPECT_EQ(s.shopper().trolly.get(), &s.at("Shopper/Trolley"));
    EXPECT_TRUE(s.active("Shopper/Trolley"));
    EXPECT_FALSE(s.active("trollylight"));
    EXPECT_TRUE(s.active("Joystick")) << "taking the trolley keeps her walking";
}

struct ShelfCase {
    int scene;
    const char* first;   // what the first shelf moves ("" for nothing)
    const char* second;  // what the second shelf moves
};

// Each shelf: she is stopped and put on its spot at her own height; 1 s, then 2 s of picking, the
// first item; 1 s, 2 s more, the second; 1 s later the joystick is hers again: 7 s in all.
TEST(Trolley, EachShelfMovesTheScenesItemsOnItsSevenSecondClock) {
    // Scene 4 moves fruit and then oil, scenes 5, 10 and 12 milk and then choco. Scenes 3 and 11
    // move nothing, yet go through the same stop, spot and clock.
    const ShelfCase cases[] = {{4, "fruit", "oil"}, {5, "milk", "choco"}, {12, "milk", "choco"},
                               {10, "milk", "choco"}, {3, "", ""}, {11, "", ""}};
    const char* kinds[] = {"fruit", "oil", "milk", "choco"};
    for (const ShelfCase& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        ShopGame s(c.scene);
        struct Step {
            const char* trigger;
            const char* spot;
            const char* kind;
            Vec3 at;
        };
        // The expected position takes x and z from the spot and y from the shopper. The oil spot
        // lies at y = 9 and she stands at 0.7, so she has to end at (4, 0.7, 8).
        const Step steps[] = {{"girlpickfruit", "Spots/Fruit", c.first, {-3, 0.7f, 5}},
                              {"girlpickoil", "Spots/Oil", c.second, {4, 0.7f, 8}}};
        for (const Step& step : steps) {
            SCOPED_TRACE(step.trigger);
            s.enter(step.trigger);
            EXPECT_FALSE(s.active("Joystick"));
            EXPECT_FALSE(s.active(step.trigger)) << "each shelf works once";
            Vec3 p = s.at("Shopper").transform().position();
            EXPECT_NEAR(p.x, step.at.x, 1e-4);
            EXPECT_NEAR(p.y, step.at.y, 1e-4) << "she keeps her own height";
            EXPECT_NEAR(p.z, step.at.z, 1e-4);
            Vec3 facing = s.at("Shopper").transform().forward();
            Vec3 spotFacing = s.at(step.spot).transform().forward();
            EXPECT_NEAR(facing.x, spotFacing.x, 1e-4);
            EXPECT_NEAR(facing.z, spotFacing.z, 1e-4);
            // An empty kind must not reach inTrolley(), which would look for "Shelf/1" and throw.
            auto moved = [&] {
                return std::string(step.kind).empty() ? 0 : s.inTrolley(step.kind);
            };
            // 59 frames, and picking starts on the 60th. Checking one frame before a deadline and
            // then on it, as is done here for 1, 3 and 7 s, catches a script that is a single
            // frame early or late.
            s.game.frames(framesFor(1.0) - 1);
            EXPECT_NE(s.at("Shopper").require<swim::Animation>().playing, "pickitem1");
            s.game.frames(1);
            EXPECT_EQ(s.at("Shopper").require<swim::Animation>().playing, "pickitem1");
            s.game.frames(framesFor(2.0) - 1);
            EXPECT_EQ(moved(), 0) << "just before 3 s";
            s.game.frames(1);
            EXPECT_EQ(moved(), std::string(step.kind).empty() ? 0 : 1) << "at 3 s";
            // Goes from frame 180 to 360, the 1 s pause and 2 s of picking for the second item.
            // The steps after it reach frame 419 and then 420, the 7 s mark.
            s.game.frames(framesFor(3.0));
            EXPECT_EQ(moved(), std::string(step.kind).empty() ? 0 : 2) << "at 6 s";
            s.game.frames(framesFor(1.0) - 1);
            EXPECT_FALSE(s.active("Joystick")) << "just before 7 s";
            s.game.frames(1);
            EXPECT_TRUE(s.active("Joystick")) << "at 7 s";
        }
        for (const char* k : kinds) {
            // Comparing with a std::string compares the letters; two plain char pointers would
            // compare addresses.
            bool picked = k == std::string(c.first) || k == std::string(c.second);
            EXPECT_EQ(s.inTrolley(k), picked ? 2 : 0) << k;
        }
        EXPECT_FALSE(s.game.logContains("[error]")) << s.game.logText();
    }
}

struct ReceiptCase {
    int scene;
    std::vector<std::string> receipt;
};

// The levels that end at the counter: the cashier 0.3 s after paying, the success dialog and the
// receipt 9 s after, time stopped, nothing stored.
TEST(Trolley, TheCheckoutEndsTheShoppingLevelsWithTheirReceipt) {
    // The third figure is the second less the first: 500 - 100 = 400 in scene 4, 500 - 150 = 350
    // in the other three.
    const ReceiptCase cases[] = {{4, {"100", "500", "400", "800"}},
                                 {5, {"150", "500", "350", "900"}},
                                 {7, {"150", "500", "350", "900"}},
                                 {9, {"150", "500", "350", "900"}}};
    for (const ReceiptCase& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        ShopGame s(c.scene);
        s.enter("trollycashcounter");
        EXPECT_FALSE(s.active("trollycashcounter"));
        EXPECT_FALSE(s.active("Counter/PayHere"));
        EXPECT_FALSE(s.active("Joystick"));
        EXPECT_NEAR(s.at("Shopper").transform().position().y, 0.7f, 1e-4);
        auto& cashier = s.at("Counter/Cashier").require<swim::Animation>();
        // 17 frames and then one more make 18, or 0.3 s. The cashier has no default clip, so its
        // playing name is empty until then.
        s.game.frames(framesFor(0.3) - 1);
        EXPECT_EQ(cashier.playing, "");
        s.game.frames(1);
        EXPECT_EQ(cashier.playing, "move");
        // 8.7 s are 522 frames. With the 18 already run, 521 lead to frame 539 and the next is
        // 540, the 9 s mark. The labels must still hold their dashes on the frame before.
        s.game.frames(framesFor(8.7) - 1);
        EXPECT_FALSE(s.active("UI/Success")) << "just before 9 s";
        EXPECT_EQ(s.receipt(), (std::vector<std::string>{"--", "--", "--", "--"}));
        s.game.frames(1);
        EXPECT_TRUE(s.active("UI/Success")) << "at 9 s";
        EXPECT_EQ(s.receipt(), c.receipt);
        EXPECT_EQ(swim::game_time::scale(), 0.0f);
        EXPECT_FALSE(s.active("cubecarcollide")) << "no car in these levels";
        EXPECT_FALSE(s.game.logContains("[error]")) << s.game.logText();
    }
}

// The car levels: no dialog and no receipt; 7 s after paying she walks again and the car's door
// opens; walking into it puts her in the car, which stops being kinematic.
TEST(Trolley, InTheCarLevelsTheCheckoutSendsHerToTheCarAndSheGetsIn) {
    for (int scene : {6, 10, 12}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        ShopGame s(scene);
        s.enter("trollycashcounter");
        s.game.frames(framesFor(7.0) - 1);
        EXPECT_FALSE(s.active("Joystick"));
        EXPECT_FALSE(s.active("cubecarcollide"));
        s.game.frames(1);
        EXPECT_TRUE(s.active("Joystick"));
        EXPECT_TRUE(s.active("cubecarcollide"));
        // Brings the total to 600 frames, 10 s, past the 9 s at which the shopping levels show
        // their dialog, so its absence here means something.
        s.game.frames(framesFor(3.0));
        EXPECT_FALSE(s.active("UI/Success")) << "no dialog follows the checkout";
        EXPECT_EQ(s.receipt(), (std::vector<std::string>{"--", "--", "--", "--"}));
        EXPECT_EQ(swim::game_time::scale(), 1.0f);

        // The scene starts the body kinematic. Checking it just before the door ties the change to
        // getting in and not to the checkout.
        EXPECT_TRUE(s.at("Car").require<swim::RigidBody>().isKinematic);
        s.enter("cubecarcollide");
        EXPECT_FALSE(s.at("Car").require<swim::RigidBody>().isKinematic);
        EXPECT_TRUE(s.active("CarArrow"));
        EXPECT_TRUE(s.active("CarCamera"));
        EXPECT_TRUE(s.active("CarPads"));
        EXPECT_FALSE(s.active("Joystick"));
        EXPECT_FALSE(s.active("Shopper"));
        EXPECT_FALSE(s.active("ShopperArrow"));
        EXPECT_FALSE(s.active("cubecarcollide/Door"));
        EXPECT_FALSE(s.game.logContains("[error]")) << s.game.logText();
    }
}

TEST(Trolley, OutsideTheShoppingScenesTheCounterOnlyPlaysTheCashier) {
    ShopGame s(3);
    s.enter("trollycashcounter");
    // At 1 s the cashier's clip of 3 s is still running, so its name can be read. The 11 s that
    // follow make 12 in all, past both the 7 s of the car levels and the 9 s of the shopping
    // levels.
    s.game.frames(framesFor(1.0));
    EXPECT_EQ(s.at("Counter/Cashier").require<swim::Animation>().playing, "move");
    s.game.frames(framesFor(11.0));
    EXPECT_FALSE(s.active("UI/Success"));
    EXPECT_FALSE(s.active("cubecarcollide"));
    EXPECT_EQ(s.receipt(), (std::vector<std::string>{"--", "--", "--", "--"}));
}

TEST(Trolley, OtherTriggersChangeNothing) {
    ShopGame s(12);
    // Begins with a real trigger's name, which shows that a matching start is not enough for the
    // script. It is entered through its new path, the name having changed.
    s.game.find("Counter/PayHere")->setName("girlpickfruitX");
    s.enter("Counter/girlpickfruitX");
    s.enter("Shopper/Model");
    // Long enough for a shelf's 7 s to run out: had the near miss counted, scene 12 would have
    // taken milk1 off the shelf by now.
    s.game.frames(framesFor(8.0));
    for (const char* p : {"Joystick", "trollylight", "girlpickfruit", "girlpickoil", "trollycashcounter", "Shelf/milk1"})
        EXPECT_TRUE(s.active(p)) << p;
    EXPECT_FALSE(s.active("Shopper/Trolley"));
}

// ---- the walk to the helicopter ----

constexpr const char* kHeliport = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"},
    {"type": "GameDialogs", "success": "UI/Success", "failed": "UI/Failed", "timesup": "UI/TimesUp",
     "gameover": "UI/GameOver", "paused": "UI/Paused", "allBG": "UI/BG", "loading": "UI/Loading",
     "gearpad": "Pads/Gear", "breakpad": "Pads/Brake", "racepad": "Pads/Gas", "joycontrol1": "Joy1",
     "joycontrol2": "Joy2", "joystickcontrols": "Pads", "tmcash": "UI/Cash"}]},
  {"name": "UI", "children": [
    {"name": "Success", "active": false}, {"name": "Failed", "active": false}, {"name": "TimesUp", "active": false},
    {"name": "GameOver", "active": false}, {"name": "Paused", "active": false}, {"name": "BG", "active": false},
    {"name": "Loading", "active": false}, {"name": "Cash", "components": [{"type": "TextLabel"}]}]},
  {"name": "Pads", "children": [{"name": "Gear"}, {"name": "Brake"}, {"name": "Gas"}]},
  {"name": "Joy1"}, {"name": "Joy2", "active": false}, {"name": "Cam1"}, {"name": "Cam2", "active": false},
  {"name": "Desti1"}, {"name": "Desti2", "active": false}, {"name": "CamCube", "active": false},
  {"name": "Arow", "active": false},
  {"name": "Passenger", "components": [{"type": "HelicopterWalk", "joy1": "Joy1", "joy2": "Joy2", "cam1": "Cam1",
     "cam2": "Cam2", "camera": "Main Camera", "Armyboy": "Crew", "desti1": "Desti1", "desti2": "Desti2",
     "man": "Passenger/Suitcase", "dummyman": "Passenger/Vest", "camcube": "CamCube", "Arow": "Arow"}],
   "children": [{"name": "Suitcase"}, {"name": "Vest", "active": false}]},
  {"name": "Crew", "components": [{"type": "Animation", "clips": [{"name": "walk", "length": 1, "loop": true}]}]},
  {"name": "Door", "tag": "pasdoor"}, {"name": "Pad", "tag": "helidesti"}, {"name": "Bench", "tag": "Untagged"}
]})";

// Loads scene 21 with the phase objects in their opening state. The script sits on the passenger,
// and entries go straight to its handler.
struct HeliGame {
    TestGame game{{{21, kHeliport}}};
    HeliGame() {
        EXPECT_TRUE(game.load(21));
        game.frames(1);
    }
    bool active(const std::string& path) { return game.find(path)->activeSelf(); }
    void enter(const std::string& path) {
        game.find("Passenger")->require<HelicopterWalk>().triggerEntered(*game.find(path));
    }
    // Which of the phase objects are on, in a fixed order.
    std::vector<bool> phase() {
        // The first four names are on before the door and the other six after it. The order has to
        // match the two constant lists below, which are compared whole.
        std::vector<bool> on;
        for (const char* p : {"Joy1", "Cam1", "Desti1", "Passenger/Suitcase", "Joy2", "Cam2", "Desti2", "CamCube",
                              "Passenger/Vest", "Arow"})
            on.push_back(active(p));
        return on;
    }
};

const std::vector<bool> kFirstPhase = {true, true, true, true, false, false, false, false, false, false};
// Each flag is the opposite of the one in the first list: the door switches all ten objects.
const std::vector<bool> kSecondPhase = {false, false, false, false, true, true, true, true, true, true};

TEST(Heliport, TheCrewWalksAllTheWhileWithoutStartingOver) {
    HeliGame h;
    // Together with the constructor's frame the crew has walked for about 40 / 60 = 0.67 s, and
    // the check allows 0.03 s either way. That is less than the clip's length of 1 s, so the loop
    // has not yet brought the time back to the start.
    h.game.frames(40);
    auto& crew = h.game.find("Crew")->require<swim::Animation>();
    EXPECT_EQ(crew.playing, "walk");
    EXPECT_NEAR(crew.clipTime, 40.0f / kFps, 0.03f) << "played every frame, the walk goes on";
}

TEST(Heliport, TheDoorHandsOverToTheSecondPhaseAndThePadWins) {
    HeliGame h;
    EXPECT_EQ(h.phase(), kFirstPhase);
    h.enter("Bench");
    EXPECT_EQ(h.phase(), kFirstPhase) << "an untagged trigger";
    h.enter("Door");
    EXPECT_EQ(h.phase(), kSecondPhase);
    EXPECT_EQ(h.game.countLog("open"), 1);
    EXPECT_FALSE(h.active("UI/Success"));
    h.game.frames(5);
    // No frame runs between the pad and the checks, so the dialog has to come at once.
    h.enter("Pad");
    EXPECT_FALSE(h.active("Joy2"));
    EXPECT_FALSE(h.active("Desti2"));
    EXPECT_TRUE(h.active("UI/Success"));
    EXPECT_TRUE(h.active("UI/BG"));
    EXPECT_FALSE(h.game.logContains("[error]")) << h.game.logText();
}

// The pad does not ask whether the door came first, so the level can be won from the first phase
// with none of the door's switches made.
TEST(Heliport, ThePadWithoutTheDoorStillWins) {
    HeliGame h;
    h.enter("Pad");
    EXPECT_TRUE(h.active("UI/Success"));
    EXPECT_FALSE(h.active("Joy2"));
    EXPECT_TRUE(h.active("Cam1")) << "the first phase's camera is the door's to take";
    EXPECT_EQ(h.game.countLog("open"), 0);
}

// ---- the arrows ----

constexpr const char* kMarkers = R"({"objects": [
  {"name": "Target", "position": [10, 0, 0]},
  {"name": "Arrow", "position": [0, 2, 0], "components": [{"type": "PointAtArrow", "arrowTarget": "Target"}]},
  {"name": "Marker", "position": [1, 5, 1], "components": [{"type": "GroundFollowMarker", "target": "Target"}]}
]})";

struct Aim {
    Vec3 target;
    Vec3 forward;  // where the arrow at (0, 2, 0) then points
};

TEST(Markers, TheArrowFacesItsTargetAndTheMarkerFollowsItAtItsOwnHeight) {
    TestGame game({{12, kMarkers}});
    ASSERT_TRUE(game.load(12));
    // The component of a unit vector at 45 degrees, about 0.7071, used in the two slanting rows.
    const float r = 1.0f / std::sqrt(2.0f);
    // Each direction is the target less the arrow's place at (0, 2, 0), scaled to length 1: a
    // target at (4, -2, 0) gives (4, -4, 0) and so (r, -r, 0). The row at (0, 12, 0) is straight
    // up, where a turn about the vertical axis leaves the forward vector as it is, so that vector
    // is all that is checked.
    const Aim aims[] = {{{10, 2, 0}, {1, 0, 0}},   {{0, 2, -5}, {0, 0, -1}},  {{-3, 2, 3}, {-r, 0, r}},
                        {{0, 12, 0}, {0, 1, 0}},   {{4, -2, 0}, {r, -r, 0}}, {{0, 2, 7}, {0, 0, 1}}};
    for (const Aim& a : aims) {
        SCOPED_TRACE(std::to_string(a.target.x) + " " + std::to_string(a.target.y) + " " + std::to_string(a.target.z));
        game.find("Target")->transform().setPosition(a.target);
        game.frames(1);
        Vec3 f = game.find("Arrow")->transform().forward();
        EXPECT_NEAR(f.x, a.forward.x, 1e-3);
        EXPECT_NEAR(f.y, a.forward.y, 1e-3);
        EXPECT_NEAR(f.z, a.forward.z, 1e-3);
        Vec3 m = game.find("Marker")->transform().position();
        // One target serves both scripts. The marker takes x and z from it and stays at the 5
        // given in the scene, even when the target is at y = 12.
        EXPECT_NEAR(m.x, a.target.x, 1e-4);
        EXPECT_NEAR(m.y, 5.0f, 1e-4) << "the marker keeps its height whatever the target's";
        EXPECT_NEAR(m.z, a.target.z, 1e-4);
        EXPECT_NEAR(game.find("Arrow")->transform().position().y, 2.0f, 1e-4) << "the arrow only turns";
    }
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

}  // namespace
