// The vehicle-physics package's car (the bus): the level timer's control-mode requests, each
// taken once in the GUI pass, its three mobile input styles and the keys of a desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/core/GuiPass.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Wheels.hpp"
#include "platform/packages/VehiclePhysics.hpp"
#include "support/CarScene.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::Vec2;
using swim::device::Platform;
using swim::input::Key;
using swim::input::TouchPhase;
using swim::vehicle_physics::PackageCar;

// Shared set-up for the tests that need a running bus: it loads the bus prefab on flat ground, for
// the given platform, and runs one frame before a test touches anything. The tests then choose a
// style, feed in touches, keys or static requests, run frames, and read the result from the
// component, the statics or the drawn GUI commands. The bus pointer refers into the loaded scene
// and stays null if the object or its component isn't found, so a test must assert it before
// calling setStyle.
struct BusGame {
    std::unique_ptr<swim::test_support::TestGame> game;
    PackageCar* bus = nullptr;
    explicit BusGame(Platform platform) {
        swim::test_support::TestGame::Options o;
        o.platform = platform;
        // The prefab goes in under the same path that the scene text names, which is how the
        // "prefab" entry finds it.
        o.files.emplace("prefabs/bus.json", car_test::assetText("prefabs/bus.json"));
        // The ground box is 1 thick and centred at y = -0.5, so its top lies at y = 0, level with
        // the scene's origin.
        game = std::make_unique<swim::test_support::TestGame>(std::map<int, swim::test_support::FileText>{{0, R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -20], "components": [{"type": "Camera"}]},
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [600, 1, 600]}]},
          {"prefab": "prefabs/bus.json", "name": "Bus"}
        ]})"}}, o);
        EXPECT_TRUE(game->load(0)) << game->logText();
        if (auto* b = game->find("Bus")) bus = b->get<PackageCar>();
        game->frames(1);
    }
    // The style is held in two flags: "buttons", like any name other than tilt or wheel, means
    // both are off. Setting both on each call keeps tilt and wheel from being on together.
    void setStyle(const std::string& style) {
        bus->accelerometerSteering = style == "tilt";
        bus->steeringWheel = style == "wheel";
    }
    // Finds the static by its full name in the class's list. An unknown name is reported as a
    // failure, because the false returned with it would otherwise look like a request already
    // taken.
    bool flag(const char* name) {
        std::string full = std::string("TimeController.") + name;
        for (const auto& s : swim::findClass("TimeController")->statics)
            if (s.name == full) return std::get<bool>(s.read());
        ADD_FAILURE() << "no static " << full;
        return false;
    }
    // Searches the engine's current GUI commands, so after a change of style a frame must run
    // before the answer reflects it.
    bool drawn(const char* texture) const {
        const auto& cmds = swim::engine::guiCommands();
        return std::any_of(cmds.begin(), cmds.end(), [&](const auto& c) { return c.texture == texture; });
    }
};

TEST(VehiclesPackageCar, TakesEachControlModeRequestOnceInItsGuiPass) {
    struct Row {
        const char* name;
        std::string from;
        std::vector<const char*> requests;
        // The bus's two switches, mobileController and onScreenDemo; with either one off, a
        // request is left standing.
        bool mobile, demo;
        std::string to;
        bool requestsLeft;
    };
    const Row rows[] = {
        {"tilt from the pedal buttons", "buttons", {"controlltilt"}, true, true, "tilt", false},
        {"tilt while tilting", "tilt", {"controlltilt"}, true, true, "tilt", false},
        {"tilt from the wheel", "wheel", {"controlltilt"}, true, true, "tilt", false},
        {"buttons from tilt", "tilt", {"controllbutton"}, true, true, "buttons", false},
        {"buttons from the wheel", "wheel", {"controllbutton"}, true, true, "buttons", false},
        {"wheel from the buttons", "buttons", {"controllsteer"}, true, true, "wheel", false},
        {"wheel from tilt", "tilt", {"controllsteer"}, true, true, "wheel", false},
        {"all three at once: tilt, then buttons, then the wheel", "buttons",
         {"controlltilt", "controllbutton", "controllsteer"}, true, true, "wheel", false},
        {"mobile controls off: the request waits", "buttons", {"controlltilt"}, false, true, "buttons", true},
        {"on-screen demo off: the request waits", "buttons", {"controllsteer"}, true, false, "buttons", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BusGame g(Platform::Android);
        ASSERT_NE(g.bus, nullptr);
        g.setStyle(r.from);
        g.bus->mobileController = r.mobile;
        g.bus->onScreenDemo = r.demo;
        // Raised after the constructor's own frame, so the single frame below is the one that has
        // to take them.
        for (const char* req : r.requests) ASSERT_TRUE(swim::setClassStatic(std::string("TimeController.") + req, true));
        g.game->frames(1);
        EXPECT_EQ(g.bus->inputStyle(), r.to);
        // With all three raised, each must be cleared in the same frame, including the two whose
        // style was overruled by the wheel.
        for (const char* req : r.requests) EXPECT_EQ(g.flag(req), r.requestsLeft) << req;
        // Taken once: a style changed afterwards stays.
        if (!r.requestsLeft) {
            // Picks a style that differs from the one just requested: after "wheel" or "tilt" it
            // is "buttons", after "buttons" it is "tilt". A request acted on again during the next
            // three frames would switch it back and show up here.
            std::string other = r.to == "buttons" ? "tilt" : "buttons";
            g.setStyle(other);
            g.game->frames(3);
            EXPECT_EQ(g.bus->inputStyle(), other);
        }
    }
}

TEST(VehiclesPackageCar, EachStyleDrawsItsControls) {
    struct Row {
        std::string style;
        bool wheel, arrows;
    };
    // Tilt expects neither the wheel nor the arrows, since the device's own movement steers; the
    // two pedals are expected in all three styles.
    const Row rows[] = {{"buttons", false, true}, {"tilt", false, false}, {"wheel", true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        BusGame g(Platform::Android);
        ASSERT_NE(g.bus, nullptr);
        g.setStyle(r.style);
        // The constructor's frame was drawn before setStyle, so another is needed for the new
        // style's controls.
        g.game->frames(1);
        EXPECT_TRUE(g.drawn("pad_gas")) << "the gas pedal, labelled";
        EXPECT_TRUE(g.drawn("pad_brake")) << "the brake pedal, labelled";
        EXPECT_EQ(g.drawn("steering"), r.wheel);
        EXPECT_EQ(g.drawn("pad_left"), r.arrows);
        EXPECT_EQ(g.drawn("pad_right"), r.arrows);
    }
}

// GUI rectangles measure y downwards from the top and touches measure it upwards from the bottom,
// so y is flipped over a height of 480. A rectangle with y = 380 and h = 80 has its middle at 420,
// which becomes a touch at y = 60.
Vec2 centreOf(const swim::gui::Rect& r) { return {r.x + r.w / 2, 480.0f - (r.y + r.h / 2)}; }

TEST(VehiclesPackageCar, SteersByTheArrowsTheTiltOrTheWheel) {
    struct Row {
        std::string style;
        float steerSign;
    };
    // Positive is to the right: the right arrow and a clockwise wheel give 1, while the tilt case
    // feeds a negative x acceleration and expects -1.
    for (const Row& r : {Row{"buttons", 1}, Row{"tilt", -1}, Row{"wheel", 1}}) {
        SCOPED_TRACE(r.style);
        BusGame g(Platform::Android);
        ASSERT_NE(g.bus, nullptr);
        g.setStyle(r.style);
        PackageCar::Layout l = g.bus->layout();
        if (r.style == "buttons") {
            g.game->touch(0, TouchPhase::Began, centreOf(l.right));
            g.game->frames(2);
        } else if (r.style == "tilt") {
            g.game->rt().input().raw.acceleration = {-0.3f, -0.95f, 0};
            g.game->frames(2);
        } else {
            Vec2 c = centreOf(l.wheel);
            // The finger lands 60 straight above the hub, as touch y grows upwards, and then moves
            // to 60 right of it: from twelve o'clock to three, hence 90 degrees. The frame in
            // between lets the bus see the starting point before the move.
            g.game->touch(0, TouchPhase::Began, {c.x, c.y + 60});
            g.game->frames(1);
            g.game->touch(0, TouchPhase::Moved, {c.x + 60, c.y});  // a quarter turn clockwise
            g.game->frames(1);
            EXPECT_NEAR(g.bus->wheelAngle, 90.0f, 1e-3f);
        }
        EXPECT_EQ(g.bus->steerInput > 0 ? 1.0f : -1.0f, r.steerSign);
        auto& fl = g.game->find("Bus/Wheels/FL")->require<swim::CarWheel>();
        // Follows the input through to the physics: the front left wheel's angle must be the input
        // scaled by the bus's own maximum, whichever style produced it.
        EXPECT_FLOAT_EQ(fl.steering, g.bus->steerInput * g.bus->maxSteerAngle);
    }
}

TEST(VehiclesPackageCar, PedalsAndDesktopKeysDriveTheBus) {
    struct Row {
        Platform platform;
        bool byKeys;
        bool moves;
    };
    // The last case holds W on Android, where the key must have no effect: the bus stays put and
    // gets no drive torque.
    for (const Row& r : {Row{Platform::Android, false, true}, Row{Platform::Desktop, true, true}, Row{Platform::Android, true, false}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(r.platform)) + (r.byKeys ? " keys" : " pedal"));
        BusGame g(r.platform);
        ASSERT_NE(g.bus, nullptr);
        g.game->frames(60);  // settles on its wheels
        // Measured after the settling frames, so that any shift while the bus drops onto its
        // wheels isn't counted as driving.
        float z0 = g.game->find("Bus")->transform().position().z;
        if (r.byKeys)
            g.game->holdKey(Key::W, true);
        else
            g.game->touch(0, TouchPhase::Began, centreOf(g.bus->layout().gas));
        // The key or touch is never released, so the gas is still held when the torque and pitch
        // are read below.
        g.game->frames(180);
        float z1 = g.game->find("Bus")->transform().position().z;
        // Forward is +z, and more than 2 units counts as driving, so a small creep of 0.1 still
        // passes as standing still.
        EXPECT_EQ(z1 - z0 > 2.0f, r.moves) << "moved " << (z1 - z0);
        auto& rl = g.game->find("Bus/Wheels/RL")->require<swim::CarWheel>();
        EXPECT_FLOAT_EQ(rl.driveTorque, r.moves ? g.bus->maxMotorTorque : 0.0f);
        if (r.moves) {
            EXPECT_GT(g.bus->engineSound->pitch, 1.0f) << "the engine rises with the gas";
        }
    }
}

}  // namespace

namespace {

// The steering input is the tilt over tiltRange and the on-screen wheel's angle over wheelRange:
// a range of 0 or below (-0.0 too) would put NaN into the steering of the front wheels, so the
// scene is refused; so are wheel lists with holes and models that would carry the bus.
TEST(VehiclesPackageCar, RangesAtOrBelowZeroAndBadWheelListsAreRefusedAtLoad) {
    struct Row {
        // JSON members placed as they are inside the PackageCar overrides, so each row spoils one
        // field and leaves the rest of the prefab intact.
        const char* fields;
        const char* expected;
    };
    // Negative zero has its own row because it compares equal to 0, yet is printed as -0 in the
    // message. List positions count from 0, so wheels[1] is the second entry.
    const Row rows[] = {
        {R"("wheelRange": 0)", "field wheelRange: 0 must be greater than 0"},
        {R"("wheelRange": -0.0)", "field wheelRange: -0 must be greater than 0"},
        {R"("wheelRange": -90)", "field wheelRange: -90 must be greater than 0"},
        {R"("tiltRange": 0)", "field tiltRange: 0 must be greater than 0"},
        {R"("wheels": ["Bus/Wheels/FL", null])", "field wheels[1]: is empty"},
        {R"("wheels": ["Bus/Wheels/FL", "Bus/Models/FRHub"])", R"(field wheels[1]: "Bus/Models/FRHub" has no CarWheel)"},
        {R"("wheelModels": ["Bus"])", R"(field wheelModels[0]: "Bus" is the car's body "Bus" or above it)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fields);
        // Built by hand instead of through BusGame, which expects the load to succeed and has no
        // place for overrides.
        swim::test_support::TestGame::Options o;
        o.files.emplace("prefabs/bus.json", car_test::assetText("prefabs/bus.json"));
        // The empty path addresses the prefab's root object. The first row produces "PackageCar":
        // {"wheelRange": 0}.
        swim::test_support::TestGame game({{0, std::string(R"({"objects": [
          {"prefab": "prefabs/bus.json", "name": "Bus", "overrides": [{"path": "", "components": {"PackageCar": {)") +
                                                    r.fields + "}}}]}]}"}},
                                          o);
        EXPECT_FALSE(game.load(0)) << game.logText();
        EXPECT_TRUE(game.logContains(r.expected)) << game.logText();
        // The message must also say where the bad value sits: the prefab, the object, the
        // component, and that overrides were applied.
        EXPECT_TRUE(game.logContains(R"(bus.json: object "Bus", component PackageCar (with the overrides of )"))
            << game.logText();
    }
}

}  // namespace
