// The vehicle shop (two excavators against the stored cash, arrows, select and back), the
// excavator of the digging level (its swing, its dig pad, the sand, the hand-over) and the hand-over
// itself (DiggerToDumperHandover.ChangeCar), in small scenes of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Store.hpp"
#include "platform/Ui.hpp"
#include "support/StandInCar.hpp"
#include "support/TestGame.hpp"
#include "vehicles/CarController.hpp"
#include "vehicles/SteeringWheel.hpp"
#include "vehicles/DiggerToDumperHandover.hpp"
#include "vehicles/ExcavatorDig.hpp"
#include "vehicles/VehicleShop.hpp"

namespace {

using swim::SceneObject;
using swim::Vec2;
using swim::Vec3;
using swim::test_support::FileText;
using swim::test_support::TestGame;
using swim::input::Key;

// Reads a file from the source tree's assets folder, so the tests use the real dumper prefab. A
// file that can't be opened gives an empty string.
std::string assetText(const std::string& name) {
    std::ifstream in(std::string(SWIM_SOURCE_DIR) + "/assets/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills the scene numbers on both sides of the shop, so that moving on or back has a scene to
// load.
const char* kEmptyScene = R"({"objects": [{"name": "Elsewhere"}]})";

// ---- the shop ----

// The shop on scene 13 between scenes 12 and 14, seen by a main camera looking along +z.
const char* kShopScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Shop", "components": [{"type": "VehicleShop", "textLocked": "Locked", "prizeObj": "Tag",
     "prices": "Price", "totalSCore": "Score", "yellow": "Yellow", "red": "Red", "three": "Three", "four": "Four",
     "left": "left", "right": "right"}]},
  {"name": "left", "position": [-3, 0, 10], "components": [{"type": "BoxCollider"}]},
  {"name": "right", "position": [3, 0, 10], "components": [{"type": "BoxCollider"}]},
  {"name": "select", "position": [0, -3, 10], "components": [{"type": "BoxCollider"}]},
  {"name": "Locked", "active": false},
  {"name": "Tag", "active": false},
  {"name": "Price", "components": [{"type": "TextLabel", "text": "scene text"}]},
  {"name": "Score", "components": [{"type": "TextLabel"}]},
  {"name": "Yellow"}, {"name": "Red", "active": false}, {"name": "Three"}, {"name": "Four"}
]})";

// Starts a game in the shop scene and runs one frame, so a test begins with the display already
// settled. The helpers read the state through the scene objects by name.
struct Shop {
    std::unique_ptr<TestGame> game;

    // `cash` < 0 leaves "myCash" absent.
    explicit Shop(int cash, swim::device::Platform platform = swim::device::Platform::Desktop) {
        TestGame::Options o;
        o.platform = platform;
        game = std::make_unique<TestGame>(std::map<int, FileText>{{12, kEmptyScene}, {13, kShopScene}, {14, kEmptyScene}},
                                          o);
        // Stored before the scene loads, so the cash is in place when the shop's scripts first
        // run.
        if (cash >= 0) swim::store::setInt("myCash", cash);
        EXPECT_TRUE(game->load(13)) << game->logText();
        game->frames(1);
    }
    // Dereferences the lookup without a check, so the path has to exist in the scene.
    SceneObject& at(const std::string& path) const { return *game->find(path); }
    bool shown(const std::string& path) const { return at(path).activeInTree(); }
    std::string price() const { return at("Price").get<swim::TextLabel>()->text; }
    int onShow() const { return at("Shop").get<VehicleShop>()->exnumber; }
    // A click on a pad, and one more frame for the display to follow it.
    void click(const std::string& pad) {
        // Projects the pad's world position through the main camera to find where to tap. This
        // needs a tagged main camera and a pad that lies in its view.
        Vec3 p = swim::Camera::main()->screenPointOf(at(pad).transform().position());
        game->tapAt({p.x, p.y});
        game->frames(1);
    }
    int scene() const { return swim::scenes::currentIndex(); }
};

// The rows sit on both sides of the price: 2499 is locked and 2500 is enough. Vehicle 2 can still
// be looked at while locked; what the lock stops is the select pad.
TEST(VehiclesShop, TheSecondVehicleIsLockedBelow2500AndTheCashIsNeverSpent) {
    struct Row {
        int cash;  // -1: never stored
        bool locked;
        const char* priceText;  // the price label with vehicle 2 on show
        bool selectLoadsNext;
    };
    const Row rows[] = {
        {-1, true, "Price: 2500 $", false},
        {0, true, "Price: 2500 $", false},
        {2499, true, "Price: 2500 $", false},
        {2500, false, " ", true},  // the single space vehicle 1 left behind
        {100000, false, " ", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("cash " + std::to_string(r.cash));
        Shop shop(r.cash);
        EXPECT_EQ(shop.price(), " ") << "vehicle 1 on show: one space";
        EXPECT_FALSE(shop.shown("Locked"));
        // The left arrow goes up in number, from vehicle 1 to vehicle 2.
        shop.click("left");
        ASSERT_EQ(shop.onShow(), 2);
        EXPECT_TRUE(shop.shown("Red"));
        EXPECT_FALSE(shop.shown("Yellow"));
        EXPECT_EQ(shop.shown("Locked"), r.locked);
        EXPECT_EQ(shop.shown("Tag"), r.locked);
        EXPECT_EQ(shop.price(), r.priceText);
        EXPECT_EQ(VehicleShop::sel, !r.locked);
        shop.click("select");
        // One more frame after the click before the scene number is read, so that a requested
        // scene change has happened.
        shop.game->frames(1);
        EXPECT_EQ(shop.scene(), r.selectLoadsNext ? 14 : 13);
        // The default of -1 matches the row for cash that was not stored, so this also checks that
        // the shop does not create the entry.
        EXPECT_EQ(swim::store::getInt("myCash", -1), r.cash) << "compared, never spent";
        EXPECT_EQ(swim::store::getInt("choice", -1), 1);
    }
}

// An absent cash entry is shown as 0, and vehicle 1 can be selected without meeting any price.
TEST(VehiclesShop, TheFreeVehicleIsSelectedWithNoCashAtAll) {
    Shop shop(-1);
    EXPECT_EQ(shop.at("Score").get<swim::TextLabel>()->text, "Total Score: 0 $");
    EXPECT_TRUE(VehicleShop::sel);
    shop.click("select");
    shop.game->frames(1);
    EXPECT_EQ(shop.scene(), 14);
}

TEST(VehiclesShop, TheArrowsStopAtTheEnds) {
    struct Row {
        const char* what;
        std::vector<const char*> clicks;
        int onShow;
    };
    // The number is held between 1 and 2 and does not wrap. The last row goes 2, 1, 1, 2: its
    // second "right" has no effect.
    const Row rows[] = {
        {"right on vehicle 1 does nothing", {"right"}, 1},
        {"left goes to vehicle 2", {"left"}, 2},
        {"left on vehicle 2 does nothing", {"left", "left"}, 2},
        {"right goes back to vehicle 1", {"left", "right"}, 1},
        {"and on again", {"left", "right", "right", "left"}, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Shop shop(2500);
        for (const char* c : r.clicks) shop.click(c);
        EXPECT_EQ(shop.onShow(), r.onShow);
        // The static `bus` has to agree with the shop's own `exnumber`, since both name the
        // vehicle on show.
        EXPECT_EQ(VehicleShop::bus, r.onShow);
        EXPECT_EQ(shop.shown("Yellow"), r.onShow == 1);
        EXPECT_EQ(shop.shown("Red"), r.onShow == 2);
        // Three and Four are active in the scene text, so the shop itself has to hide them.
        EXPECT_FALSE(shop.shown("Three"));
        EXPECT_FALSE(shop.shown("Four"));
    }
}

TEST(VehiclesShop, AClickShowsOnTheNextFrame) {
    Shop shop(0);
    Vec3 p = swim::Camera::main()->screenPointOf(shop.at("left").transform().position());
    // Presses by hand because click() adds a frame that would hide the delay. The number changes
    // in the frame of the press, and the objects on show change one frame later.
    shop.game->pointerDown({p.x, p.y});
    shop.game->frames(1);
    EXPECT_EQ(shop.onShow(), 2);
    EXPECT_TRUE(shop.shown("Yellow")) << "the display follows in the next frame";
    shop.game->pointerUp();
    shop.game->frames(1);
    EXPECT_TRUE(shop.shown("Red"));
}

TEST(VehiclesShop, ChoiceIsStoredAsOneInEveryFrameWhicheverVehicleIsOnShow) {
    for (int vehicle : {1, 2}) {
        SCOPED_TRACE(vehicle);
        Shop shop(0);
        if (vehicle == 2) shop.click("left");
        for (int frame = 0; frame < 3; ++frame) {
            // Overwriting the value before the frame makes the check meaningful: reading 1
            // afterwards means that this very frame wrote it, not an earlier one.
            swim::store::setInt("choice", 7);
            shop.game->frames(1);
            EXPECT_EQ(swim::store::getInt("choice", -1), 1) << "frame " << frame;
        }
    }
}

TEST(VehiclesShop, TheBackKeyReturnsToThePreviousSceneOnlyOnAPhone) {
    struct Row {
        swim::device::Platform platform;
        int scene;
    };
    for (const Row& r : {Row{swim::device::Platform::Android, 12}, Row{swim::device::Platform::Desktop, 13},
                         Row{swim::device::Platform::IPhone, 13}}) {
        SCOPED_TRACE(static_cast<int>(r.platform));
        Shop shop(0, r.platform);
        // Press and release are split over separate frames to show that the press alone leaves the
        // shop open. After the release two frames pass, so the scene change can finish.
        shop.game->holdKey(Key::Escape, true);
        shop.game->frames(1);
        EXPECT_EQ(shop.scene(), 13) << "on the release, not the press";
        shop.game->holdKey(Key::Escape, false);
        shop.game->frames(2);
        EXPECT_EQ(shop.scene(), r.scene);
    }
}

TEST(VehiclesShop, WithoutAMainCameraAClickIsReportedAndChangesNothing) {
    std::string scene = kShopScene;
    const std::string tagged = R"("tag": "MainCamera", )";
    // Removes just the tag, so the camera still exists but no longer counts as the main one. If
    // the text were not found, erase would throw std::out_of_range.
    scene.erase(scene.find(tagged), tagged.size());
    TestGame game({{13, scene}});
    ASSERT_TRUE(game.load(13)) << game.logText();
    game.frames(1);
    // A fixed screen point, because without a main camera there is nothing to project a pad's
    // position through.
    game.tapAt({100, 240});
    EXPECT_TRUE(game.logContains(
        "[error] VehicleShop on \"Shop\": no main camera (tagged MainCamera) to cast the pointer through"))
        << game.logText();
    EXPECT_EQ(game.find("Shop")->get<VehicleShop>()->exnumber, 1);
}

// ---- the excavator and the hand-over ----

// An excavator, its pad in front of a HUD camera, and the dumper prefab beside it, in scene 14.
std::string digScene(const std::string& excavatorExtra, const std::string& clipLength) {
    // `excavatorExtra` is pasted at the end of the ExcavatorDig component, so it has to begin with
    // a comma and can set further fields. `clipLength` is the JSON number, in seconds, for the
    // clip that times a dig.
    return R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -14], "rotation": [20, 0, 0],
   "components": [{"type": "Camera"}, {"type": "AudioListener", "enabled": false},
     {"type": "DiggerToDumperHandover", "excavator1": "Excavator", "dumper": "DumperRig/Dumper", "exc": ["Excavator"]}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "Hud", "position": [0, 100, 0], "components": [{"type": "Camera"}],
   "children": [{"name": "Pad", "position": [2, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]},
                  {"type": "SpriteRenderer", "sprite": "button"}]},
                {"name": "Fill", "position": [0, 1, 10], "active": false}]},
  {"name": "Excavator", "position": [6, 0, 0],
   "components": [{"type": "Animation", "clips": [{"name": "Take 001", "length": )" +
           clipLength + R"(, "tracks": []}]},
     {"type": "ExcavatorDig", "hcamera": "Hud", "joystick": "Hud/Pad", "joyForward": "button",
      "joyReverse": "circle", "excavatorbody": "Excavator/Body", "excavatorinsand": "Excavator/Body/Sand",
      "sandindumper": "DumperRig/Dumper/Bed/Sand", "sandpar": "Excavator/Dust", "fillAgainLabel": "Hud/Fill",
      "dumperArrow": "DumperRig/Drive")" +
           excavatorExtra + R"(}],
   "children": [{"name": "Body", "children": [{"name": "Sand", "active": false}]}, {"name": "Dust"}]},
  {"prefab": "prefabs/dumper.json", "name": "DumperRig", "position": [0, 0.05, 0]}
]})";
}

// Starts the digging scene and keeps a plain pointer to its excavator. The scene object owns that
// component, so `ex` is valid only while the scene stays loaded.
struct Dig {
    std::unique_ptr<TestGame> game;
    ExcavatorDig* ex = nullptr;

    explicit Dig(const std::string& excavatorExtra = "", const std::string& clipLength = "5.0",
                 swim::device::Platform platform = swim::device::Platform::Desktop,
                 const std::map<std::string, int>& stored = {}) {
        TestGame::Options o;
        o.platform = platform;
        // The file is registered under the same path that the scene's "prefab" entry names; the
        // dumper is built from it.
        o.files.emplace("prefabs/dumper.json", assetText("prefabs/dumper.json"));
        game = std::make_unique<TestGame>(std::map<int, FileText>{{14, digScene(excavatorExtra, clipLength)}}, o);
        for (const auto& [k, v] : stored) swim::store::setInt(k, v);
        EXPECT_TRUE(game->load(14)) << game->logText();
        // This first frame also steps the body back once, which leaves the swing's step just below
        // zero before a test begins.
        game->frames(1);
        ex = game->find("Excavator")->get<ExcavatorDig>();
    }
    SceneObject& at(const std::string& path) const { return *game->find(path); }
    bool shown(const std::string& path) const { return at(path).activeInTree(); }
    float yaw() const { return at("Excavator/Body").transform().localAngles().y; }
    // The frame in which the pointer goes down on the pad (it is let go in the next).
    void pressPad() {
        // The pad hangs under the HUD object, so its screen point comes from the HUD camera and
        // not from the main camera.
        Vec3 p = game->find("Hud")->get<swim::Camera>()->screenPointOf(at("Hud/Pad").transform().position());
        game->pointerDown({p.x, p.y});
        game->frames(1);
        game->pointerUp();
    }
    // A whole dig: the press, then the clip's time and a frame for the sequence.
    void load() {
        pressPad();
        // 302 frames outlast the default clip of 5 seconds. A Dig with another clip length would
        // need another count.
        game->frames(5 * 60 + 2);
    }
    // The dumper's body stays kinematic until the hand-over, so this tells whether driving has
    // passed to it.
    bool kinematic() const { return at("DumperRig/Dumper").get<swim::RigidBody>()->isKinematic; }
    std::string padSprite() const { return at("Hud/Pad").get<swim::SpriteRenderer>()->sprite; }
};

// Signed difference of two headings in degrees, in (-180, 180].
float turned(float from, float to) {
    // Adding 540 before the remainder and taking 180 off after it gives the short way round. From
    // 350 to 10 gives 200 - 180 = 20, and from 10 to 350 gives 160 - 180 = -20. Without it, a
    // swing across 0 would look like almost a full turn.
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
}

TEST(VehiclesExcavator, OnePressSwingsTheBodyOutFor138FramesAboutFortyEightDegreesAndBack) {
    Dig dig;
    EXPECT_FALSE(dig.shown("Excavator/Dust")) << "the sand effect is hidden at start";
    EXPECT_EQ(dig.ex->howManyTimesPick, 1);
    float rest = dig.yaw();
    dig.pressPad();
    EXPECT_TRUE(dig.ex->status);
    EXPECT_EQ(dig.padSprite(), "circle");
    int out = 0, turning = 0;
    float peak = 0, before = rest;
    // The cap of 400 frames makes a swing that does not end fail the counts below instead of
    // hanging the test.
    while (dig.ex->status && out < 400) {
        dig.game->frames(1);
        ++out;
        // The threshold lies below the smallest step of 0.005 degrees, so the first moving frame
        // is counted while float noise is not.
        if (std::fabs(turned(before, dig.yaw())) > 1e-3f) ++turning;
        before = dig.yaw();
        peak = std::max(peak, turned(rest, dig.yaw()));
        // `status` is read again after the frame because the frame that ends the swing also hides
        // the bucket's sand.
        if (dig.ex->status) {
            EXPECT_TRUE(dig.shown("Excavator/Body/Sand")) << "sand in the bucket, frame " << out;
        }
    }
    // The body rests with its step just below zero (the first frame after start-up stepped it
    // back once), so the first frame of the swing brings the step up to zero and turns nothing;
    // then it turns by 0.005, 0.010, ... 0.690 degrees, 138 frames.
    EXPECT_EQ(out, 139);
    EXPECT_EQ(turning, 138);
    // The last frame also takes the first step back (0.685).
    EXPECT_NEAR(peak, 0.005f * (137 * 138 / 2) + 0.005f, 0.01f);
    // The steps of the first 137 moving frames add up to 9453 x 0.005 = 47.265 degrees. The last
    // one goes 0.690 out and 0.685 back, a gain of 0.005, which makes the peak 47.27.
    EXPECT_GT(peak, 47.0f);
    EXPECT_FALSE(dig.shown("Excavator/Body/Sand"));
    EXPECT_TRUE(dig.shown("DumperRig/Dumper/Bed/Sand")) << "the load is in the dumper";
    EXPECT_TRUE(dig.game->logContains("0.690000")) << dig.game->logText();
    // 200 frames are more than the way back takes, so the checks that follow see the body at rest.
    dig.game->frames(200);
    EXPECT_LT(dig.ex->yamount, 0.0f);
    EXPECT_GT(dig.ex->yamount, -0.006f) << "just below zero";
    // The way back does not mirror the way out step for step, so the body may come to rest up to a
    // degree from its start.
    EXPECT_NEAR(turned(rest, dig.yaw()), 0.0f, 1.0f) << "back about where it started";
    float resting = dig.yaw();
    dig.game->frames(30);
    EXPECT_FLOAT_EQ(dig.yaw(), resting) << "at rest";
}

TEST(VehiclesExcavator, PressesDuringADigAreIgnored) {
    // Three loads are needed, so the pad stays after the first.
    const std::string three = R"(, "pictimeCal": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0])";
    struct Row {
        const char* what;
        int framesAfterPress;  // when the second press comes
        int counter;           // presses counted
    };
    // A dig counts as busy for the clip's 300 frames, not just for the 139 of the outward swing.
    // That is why 299 is refused and 302 is accepted.
    const Row rows[] = {
        {"while swinging out", 20, 1},
        {"while swinging back", 200, 1},
        {"in the clip's last frame", 299, 1},
        {"once the clip's time is over", 302, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Dig dig(three);
        dig.pressPad();
        // pressPad() runs a frame of its own, so one fewer is run here: for 20 the second press
        // falls in the 20th frame after the first.
        dig.game->frames(r.framesAfterPress - 1);
        dig.pressPad();
        EXPECT_EQ(dig.ex->Counter, r.counter);
        EXPECT_EQ(dig.game->countLog("new Pad"), r.counter);
    }
    // Holding the pointer down on the pad counts once.
    Dig held(three);
    Vec3 p = held.game->find("Hud")->get<swim::Camera>()->screenPointOf(held.at("Hud/Pad").transform().position());
    held.game->pointerDown({p.x, p.y});
    // 400 frames go beyond the end of the first dig, so a pad that reacted to a held pointer would
    // have counted a second press by then.
    held.game->frames(400);
    EXPECT_EQ(held.ex->Counter, 1);
}

TEST(VehiclesExcavator, TheDumpersSandGrowsFromTheSecondLoadOnOncePerLoad) {
    // The table is indexed by scene number. Entry 14, after fourteen zeros, belongs to this scene
    // and asks for three loads.
    const std::string three = R"(, "pictimeCal": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0])";
    Dig dig(three);
    float base = dig.at("DumperRig/Dumper/Bed/Sand").transform().localScale().y;
    // The first load shows the sand at the height the prefab gives it; the second and the third
    // add 0.5 each.
    const float grown[] = {base, base + 0.5f, base + 1.0f};
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load + 1);
        dig.load();
        EXPECT_NEAR(dig.at("DumperRig/Dumper/Bed/Sand").transform().localScale().y, grown[load], 1e-5f);
    }
}

TEST(VehiclesExcavator, DrivingPassesToTheDumperAtTheRequiredCountOfLoads) {
    for (int required : {1, 2, 3}) {
        SCOPED_TRACE(required);
        std::string table = R"(, "pictimeCal": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, )" + std::to_string(required) +
                            R"(, 0, 0, 0])";
        Dig dig(table);
        // Covers the loads before the last one, after which the pad comes back with its prompt and
        // the dumper stays locked. With one required load the loop does not run.
        for (int load = 1; load < required; ++load) {
            dig.load();
            EXPECT_TRUE(dig.shown("Hud/Fill")) << "fill again, load " << load;
            EXPECT_TRUE(dig.shown("Hud/Pad"));
            EXPECT_EQ(dig.padSprite(), "button");
            EXPECT_FALSE(dig.shown("DumperRig/Drive"));
            EXPECT_TRUE(dig.kinematic());
            EXPECT_FALSE(dig.ex->dumped);
        }
        dig.pressPad();
        EXPECT_FALSE(dig.shown("Hud/Fill")) << "the prompt goes with the press";
        // This stops 298 frames after the press, just short of the clip's 300; the four frames
        // below carry it past the end.
        dig.game->frames(5 * 60 - 2);
        EXPECT_TRUE(dig.kinematic()) << "not before the clip's time is over";
        dig.game->frames(4);
        EXPECT_TRUE(dig.shown("DumperRig/Drive")) << "the arrow and the dumper's pads";
        EXPECT_FALSE(dig.shown("Hud/Pad"));
        EXPECT_FALSE(dig.kinematic());
        SceneObject& dumper = dig.at("DumperRig/Dumper");
        // A body that is free to move is not enough for driving: both the car controls and the
        // steering wheel have to be switched on as well.
        EXPECT_TRUE(dumper.get<CarController>()->enabled());
        EXPECT_TRUE(dumper.get<SteeringWheel>()->enabled());
        EXPECT_EQ(dig.game->countLog("Car Change"), 1);
        EXPECT_TRUE(dig.ex->dumped);
        EXPECT_FALSE(dig.game->logContains("[error]")) << dig.game->logText();
    }
}

// Space stands in for a pointer press on the pad, so it has to follow the pad's visibility and
// counts on the desktop platform alone.
TEST(VehiclesExcavator, OnADesktopSpacePressesThePadWhileItIsOnScreen) {
    struct Row {
        const char* what;
        swim::device::Platform platform;
        bool padShown;
        int counter;
    };
    const Row rows[] = {
        {"desktop", swim::device::Platform::Desktop, true, 1},
        {"desktop, pad hidden", swim::device::Platform::Desktop, false, 0},
        {"phone", swim::device::Platform::Android, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Dig dig("", "5.0", r.platform);
        dig.at("Hud/Pad").setActive(r.padShown);
        dig.game->holdKey(Key::Space, true);
        // The key stays down for all three frames, so a count of 1 shows that holding it does not
        // repeat the press.
        dig.game->frames(3);
        EXPECT_EQ(dig.ex->Counter, r.counter) << "once per press";
    }
}

TEST(VehiclesExcavator, ASceneBeyondTheTableOfLoadsStillNeedsOneLoad) {
    // Three entries reach only to scene 2, so the lookup for scene 14 finds none. The excavator
    // reports this and falls back to one load, and the dig below then hands over as usual.
    Dig dig(R"(, "pictimeCal": [0, 0, 1])");
    EXPECT_EQ(dig.ex->howManyTimesPick, 1);
    EXPECT_TRUE(dig.game->logContains("[error] ExcavatorDig on \"Excavator\": field pictimeCal has no entry for scene 14"))
        << dig.game->logText();
    dig.load();
    EXPECT_FALSE(dig.kinematic());
}

TEST(VehiclesExcavator, TheDecorativePartTurnsEighteenDegreesASecond) {
    struct Row {
        int frames;
        double dt;
        float degrees;
    };
    // Mixes frame counts and frame times to show that the turn depends on elapsed time: 60/60 and
    // 30/30 both make one second and 18 degrees, and 90/60 makes 1.5 seconds and 27 degrees.
    for (const Row& r : {Row{60, 1.0 / 60, 18}, Row{30, 1.0 / 30, 18}, Row{90, 1.0 / 60, 27}}) {
        TestGame game({{0, R"({"objects": [{"name": "Beacon", "components": [{"type": "ExcavatorBeacon"}]}]})"}});
        ASSERT_TRUE(game.load(0));
        game.frames(r.frames, r.dt);
        EXPECT_NEAR(game.find("Beacon")->transform().localAngles().y, r.degrees, 0.01f);
    }
}

// ChangeCar with two excavator variants that carry car controls (their objects hidden, so their
// controls never start) and one that carries none.
TEST(VehiclesHandOver, ChangeCarKeepsTheChosenVariantAndMakesTheDumperACar) {
    using swim::test_support::standInCar;
    // Returns the JSON of one hidden excavator with car controls. It begins with a comma because
    // it is appended to an existing object list.
    const auto variant = [](const std::string& name) {
        const swim::test_support::StandInCar car = standInCar(name);
        return R"(, {"name": ")" + name + R"(", "active": false, "components": [{"type": "RigidBody"}, )" +
               car.components + R"(, {"type": "SteeringWheel"}], "children": [)" + car.children + "]}";
    };
    const std::string variants = variant("VariantA") + variant("VariantB");
    struct Row {
        const char* what;
        int choice;  // -1: never stored
        bool aKeeps, bKeeps;
    };
    // The stored choice is used as an index into "exc", counted from 0. The shop's 1 therefore
    // picks VariantB, and an absent choice behaves like 0.
    const Row rows[] = {
        {"choice absent: element 0 keeps its controls", -1, true, false},
        {"choice 0", 0, true, false},
        {"choice 1, as the shop stores it", 1, false, true},
        {"a choice beyond the list: none keeps them", 5, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::map<std::string, int> stored;
        // A choice of -1 is left out of the store altogether, which is different from storing -1.
        if (r.choice >= 0) stored["choice"] = r.choice;
        TestGame::Options o;
        o.files.emplace("prefabs/dumper.json", assetText("prefabs/dumper.json"));
        std::string scene = digScene("", "5.0");
        // The last ']' in the scene text closes the object list, so the variants land inside it as
        // further objects.
        scene.insert(scene.rfind(']'), variants);
        // The list names the variants and, last, the excavator that has no car controls at all.
        const std::string from = R"("exc": ["Excavator"])";
        // The excavator without car controls is in the list to check that ChangeCar passes over
        // such an element without logging an error.
        scene.replace(scene.find(from), from.size(), R"("exc": ["VariantA", "VariantB", "Excavator"])");
        TestGame game({{14, scene}}, o);
        for (const auto& [k, v] : stored) swim::store::setInt(k, v);
        ASSERT_TRUE(game.load(14)) << game.logText();
        game.frames(1);
        SceneObject& dumper = *game.find("DumperRig/Dumper");
        CarController& car = *dumper.get<CarController>();
        // Set to reverse beforehand, so the later check for the forward sprite can pass only if
        // ChangeCar changed it.
        car.GearPad->get<swim::SpriteRenderer>()->sprite = car.gearReverse;
        EXPECT_TRUE(game.find("Main Camera")->get<swim::AudioListener>()->enabled()) << "switched on at start";

        // Called directly, without a dig, so the test covers the hand-over alone.
        game.find("Main Camera")->get<DiggerToDumperHandover>()->ChangeCar();
        for (const char* v : {"VariantA", "VariantB"}) {
            bool keeps = std::string(v) == "VariantA" ? r.aKeeps : r.bKeeps;
            EXPECT_EQ(game.find(v)->get<CarController>()->enabled(), keeps) << v;
            EXPECT_EQ(game.find(v)->get<SteeringWheel>()->enabled(), keeps) << v;
        }
        EXPECT_FALSE(dumper.get<swim::RigidBody>()->isKinematic);
        EXPECT_TRUE(car.enabled());
        EXPECT_TRUE(dumper.get<SteeringWheel>()->enabled());
        EXPECT_EQ(car.GearPad->get<swim::SpriteRenderer>()->sprite, car.gearForward) << "the gear pad shows forward";
        // The newly enabled controls get two frames to run, and an error from their start or
        // update would show in the log.
        game.frames(2);
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

TEST(VehiclesHandOver, ApplyBreaksTellsTheExcavatorAndThenTheDumper) {
    TestGame::Options o;
    o.files.emplace("prefabs/dumper.json", assetText("prefabs/dumper.json"));
    std::string scene = digScene("", "5.0");
    const swim::test_support::StandInCar diggerCar = swim::test_support::standInCar("Digger");
    // Adds a hidden object with its own car controls, which the handover can brake in place of the
    // excavator that has none.
    scene.insert(scene.rfind(']'), R"(, {"name": "Digger", "active": false, "components": [{"type": "RigidBody"}, )" +
                                       diggerCar.components + R"(], "children": [)" + diggerCar.children + "]}");
    const std::string from = R"("excavator1": "Excavator", "dumper")";
    // The match includes the key "excavator1" because the name "Excavator" also appears elsewhere
    // in the scene and has to stay there.
    scene.replace(scene.find(from), from.size(), R"("excavator1": "Digger", "dumper")");
    TestGame game({{14, scene}}, o);
    ASSERT_TRUE(game.load(14)) << game.logText();
    game.find("Main Camera")->get<DiggerToDumperHandover>()->ApplyBreaks(3);
    int digger = game.logIndex("Digger breaks"), dumper = game.logIndex("Dumper breaks");
    // The check that the first message was found comes before the comparison; the second index
    // then has to be larger, which also rules out a missing dumper message.
    ASSERT_GE(digger, 0) << game.logText();
    EXPECT_GT(dumper, digger);
}

}  // namespace
