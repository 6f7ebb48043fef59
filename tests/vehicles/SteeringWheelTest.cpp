// The on-screen steering wheel: its angle arithmetic (drags around the centre, the clamp at 270,
// the return to the centre), the steering it hands to the car, its keys and its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GuiPass.hpp"
#include "platform/Describe.hpp"
#include "platform/DrivingModes.hpp"
#include "support/CarScene.hpp"

namespace {

using car_test::CarGame;
using swim::Vec2;
using swim::device::Platform;
using swim::input::Key;
using swim::input::TouchPhase;

// A point `radius` pixels from the wheel's centre at `degrees` (0 = 3 o'clock, 90 = 12 o'clock).
Vec2 around(const SteeringWheel& w, float degrees, float radius = 60) {
    Vec2 c = w.centre();
    return {c.x + radius * std::cos(degrees * swim::kDeg2Rad), c.y + radius * std::sin(degrees * swim::kDeg2Rad)};
}

// Degrees from `from` to `to` in steps of `step` (negative steps go clockwise).
std::vector<float> sweep(float from, float to, float step) {
    std::vector<float> out;
    int n = static_cast<int>(std::lround((to - from) / step));
    for (int i = 0; i <= n; ++i) out.push_back(from + step * static_cast<float>(i));
    return out;
}

TEST(VehiclesSteeringWheel, DragsAroundTheCentreTurnTheWheel) {
    struct Row {
        const char* name;
        std::vector<float> path;  // pointer angles: the first goes down, the rest drag
        float total;              // each drag applies the move between the two before it
    };
    const Row rows[] = {
        {"12 to 3 o'clock clockwise, over the top", sweep(90, 0, -10), 80},
        {"3 to 12 o'clock anticlockwise: the move from 0 degrees adds nothing", sweep(0, 90, 10), -70},
        {"6 to 9 o'clock clockwise, under the centre", sweep(-90, -170, -10), 70},
        {"9 to 6 o'clock anticlockwise", sweep(-170, -90, 10), -70},
        {"crossing the horizontal at 3 o'clock adds nothing", {15, -15, -25}, 0},
        {"no move, no turn", {45, 45, 45, 45}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CarGame g(Platform::Android);
        ASSERT_NE(g.wheel, nullptr);
        g.wheel->Pause(true);  // no frame input: the test is the pointer
        Vec2 down = around(*g.wheel, r.path.front());
        g.wheel->OnDown(down.x, down.y);
        for (size_t i = 1; i < r.path.size(); ++i) {
            Vec2 p = around(*g.wheel, r.path[i]);
            g.wheel->OnDrag(p.x, p.y);
        }
        EXPECT_NEAR(g.wheel->total, r.total, 1.0f);
        EXPECT_FLOAT_EQ(g.car->steer, g.wheel->total / g.car->divider);
        if (r.total > 0) {
            EXPECT_GT(g.car->steer, 0.0f) << "clockwise steers right";
        }
    }
}

TEST(VehiclesSteeringWheel, CirclingClampsAtTheFullLockAtTheNextEventAndInTheDrawing) {
    for (float step : {-10.0f, 10.0f}) {
        SCOPED_TRACE(step < 0 ? "clockwise" : "anticlockwise");
        CarGame g(Platform::Android);
        ASSERT_NE(g.wheel, nullptr);
        g.wheel->Pause(true);
        float sign = step < 0 ? 1.0f : -1.0f;
        std::vector<float> path = sweep(90, 90 + step * 108, step);  // three turns
        Vec2 down = around(*g.wheel, path.front());
        g.wheel->OnDown(down.x, down.y);
        float most = 0;
        for (size_t i = 1; i < path.size(); ++i) {
            float a = std::remainder(path[i], 360.0f);
            Vec2 p = around(*g.wheel, a);
            g.wheel->OnDrag(p.x, p.y);
            most = std::max(most, sign * g.wheel->total);
            // One event beyond the lock at most; whole degrees of a 10-degree move make 9 to 11.
            EXPECT_LE(sign * g.wheel->total, 270.0f + 11.0f + 1e-3f) << "one event beyond the lock at most";
        }
        EXPECT_GT(most, 270.0f - 1e-3f);
        Vec2 p = around(*g.wheel, path.back());
        g.wheel->OnDrag(p.x, p.y);
        g.frames(1);
        EXPECT_FLOAT_EQ(g.wheel->total, sign * 270.0f);
        const auto& cmds = swim::engine::guiCommands();
        auto it = std::find_if(cmds.begin(), cmds.end(), [](const auto& c) { return c.texture == "steering"; });
        ASSERT_NE(it, cmds.end());
        EXPECT_FLOAT_EQ(it->rotation, sign * 270.0f);
    }
}

TEST(VehiclesSteeringWheel, ReleasedWheelReturnsByFourteenReferencePixelsAFrame) {
    struct Row {
        int width, height;
        float start;
        int framesToCentre;
    };
    // 14 per frame on an 800-pixel-wide screen: 100 - 7 x 14 = 2, then 0; twice that on a
    // screen twice as wide.
    const Row rows[] = {{800, 480, 100, 8}, {800, 480, -100, 8}, {1600, 960, 100, 4}, {800, 480, 14, 1}, {800, 480, 15, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + " wide from " + std::to_string(r.start));
        CarGame g(Platform::Android, {}, r.width, r.height);
        ASSERT_NE(g.wheel, nullptr);
        float step = 14.0f * static_cast<float>(r.width) / 800.0f;
        g.wheel->total = r.start;
        g.wheel->isMouseUp = false;
        for (int k = 1; k < r.framesToCentre; ++k) {
            g.frames(1);  // no finger: the wheel is let go
            EXPECT_NEAR(g.wheel->total, r.start - std::copysign(step * static_cast<float>(k), r.start), 1e-3f) << "frame " << k;
            EXPECT_TRUE(g.wheel->isMouseUp);
        }
        g.frames(1);
        EXPECT_FLOAT_EQ(g.wheel->total, 0.0f);
        EXPECT_FLOAT_EQ(g.car->steer, 0.0f);
    }
}

TEST(VehiclesSteeringWheel, AFingerTurnsTheWheelAndLettingGoReturnsIt) {
    CarGame g(Platform::Android);
    ASSERT_NE(g.wheel, nullptr);
    std::vector<float> path = sweep(90, 0, -10);
    g.touch(0, TouchPhase::Began, around(*g.wheel, path.front()));
    g.frames(1);
    for (size_t i = 1; i < path.size(); ++i) {
        g.touch(0, TouchPhase::Moved, around(*g.wheel, path[i]));
        g.frames(1);
    }
    EXPECT_NEAR(g.wheel->total, 80.0f, 1.0f);
    EXPECT_NEAR(g.car->steer, 80.0f / 18.0f, 0.1f);
    g.frames(1);  // the car runs before its wheel in a frame: it steers by the wheel in the next
    EXPECT_NEAR(g.wheelCollider(0).steering, g.car->steer, 1e-4f);
    g.touch(0, TouchPhase::Ended, around(*g.wheel, 0));
    g.frames(10);
    EXPECT_FLOAT_EQ(g.wheel->total, 0.0f);
}

TEST(VehiclesSteeringWheel, KeysTurnTheWheelOnADesktopAndInTheEditor) {
    struct Row {
        Platform platform;
        const char* stored;  // "steer" value or nullptr
        int steer;
        bool turns, returns;
    };
    const Row rows[] = {
        {Platform::Desktop, nullptr, 15, true, true},
        {Platform::Desktop, "steer", 30, true, true},
        {Platform::Editor, nullptr, 15, true, false},
        {Platform::Android, nullptr, 15, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("platform " + std::to_string(static_cast<int>(r.platform)) + " steer " + std::to_string(r.steer));
        std::map<std::string, int> stored;
        if (r.stored) stored[r.stored] = r.steer;
        CarGame g(r.platform, stored);
        ASSERT_NE(g.wheel, nullptr);
        g.game->holdKey(Key::Left, true);
        for (int k = 1; k <= 40; ++k) {
            g.frames(1);
            float total = r.turns ? std::max(-8.0f * static_cast<float>(k), -270.0f) : 0.0f;
            EXPECT_FLOAT_EQ(g.wheel->total, total) << "frame " << k;
        }
        // The full lock steers by the stored angle. The editor adds its key turn to the clamped
        // wheel before the drawing clamps it again, so it steers one key step beyond.
        if (r.platform == Platform::Desktop) {
            EXPECT_FLOAT_EQ(g.car->steer, -static_cast<float>(r.steer));
        }
        if (r.platform == Platform::Editor) {
            EXPECT_FLOAT_EQ(g.car->steer, (-270.0f - 8.0f) / g.car->divider);
        }
        g.game->holdKey(Key::Left, false);
        g.frames(30);
        EXPECT_EQ(g.wheel->total == 0.0f, r.returns || !r.turns);
    }
}

TEST(VehiclesSteeringWheel, DrawnInTheLowerLeftTurnedAboutItsCentreUnlessTheLevelIsHeld) {
    CarGame g(Platform::Android, {}, 800, 480);
    ASSERT_NE(g.wheel, nullptr);
    // The wheel picture is 256 pixels square: drawn 156 wide from (30, 300) on an 800 x 480 screen.
    EXPECT_FLOAT_EQ(g.wheel->steeringRect.x, 30.0f);
    EXPECT_FLOAT_EQ(g.wheel->steeringRect.y, 300.0f);
    EXPECT_FLOAT_EQ(g.wheel->steeringRect.w, 156.0f);
    EXPECT_FLOAT_EQ(g.wheel->steeringRect.h, 156.0f);
    EXPECT_FLOAT_EQ(g.wheel->steeringRect2.y, 270.0f);
    EXPECT_TRUE(g.wheel->isInBounds(5, 480 - 275));
    EXPECT_FALSE(g.wheel->isInBounds(5, 480 - 265));
    g.wheel->Pause(true);
    g.wheel->total = 40;
    auto steeringDrawn = [&]() -> const swim::engine::GuiCommand* {
        for (const auto& c : swim::engine::guiCommands())
            if (c.texture == "steering") return &c;
        return nullptr;
    };
    g.frames(1);
    const auto* cmd = steeringDrawn();
    ASSERT_NE(cmd, nullptr);
    EXPECT_FLOAT_EQ(cmd->rotation, 40.0f);
    EXPECT_FLOAT_EQ(cmd->pivot.x, 30.0f + 78.0f);
    EXPECT_FLOAT_EQ(cmd->pivot.y, 300.0f + 78.0f);
    struct Hold {
        const char* flag;
        swim::StaticValue value;
    };
    for (const Hold& h : {Hold{"TimeController.isTimeOver", true}, Hold{"TimeController.isGamePaused", true},
                          Hold{"SteeringWheel.stopsteer", false}}) {
        SCOPED_TRACE(h.flag);
        ASSERT_TRUE(swim::setClassStatic(h.flag, h.value));
        g.frames(1);
        EXPECT_EQ(steeringDrawn(), nullptr);
        ASSERT_TRUE(swim::setClassStatic(h.flag, !std::get<bool>(h.value)));
        g.frames(1);
        EXPECT_NE(steeringDrawn(), nullptr);
    }
}

// The level's mode buttons choose how the car is steered, as they do for the bus: each request is
// taken once, in the GUI pass; PEDALS shows the arrow pads and hides the wheel, TILT hides both,
// WHEEL brings the wheel back.
TEST(VehiclesSteeringWheel, ModeRequestsChooseTheWheelTheArrowPadsOrTheTilt) {
    struct Row {
        const char* name;
        std::vector<const char*> requests;  // one a frame
        const char* style;
        bool padsShown, wheelDrawn;
    };
    const Row rows[] = {
        {"no request: the wheel", {}, "wheel", false, true},
        {"PEDALS", {"TimeController.controllbutton"}, "buttons", true, false},
        {"TILT", {"TimeController.controlltilt"}, "tilt", false, false},
        {"TILT, then WHEEL", {"TimeController.controlltilt", "TimeController.controllsteer"}, "wheel", false, true},
        {"PEDALS, then TILT", {"TimeController.controllbutton", "TimeController.controlltilt"}, "tilt", false, false},
        {"TILT, then PEDALS", {"TimeController.controlltilt", "TimeController.controllbutton"}, "buttons", true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CarGame g(Platform::Android);
        ASSERT_NE(g.wheel, nullptr);
        for (const char* request : r.requests) {
            ASSERT_TRUE(swim::setClassStatic(request, true));
            g.frames(1);
            EXPECT_FALSE(swim::driving_modes::ClassFlag(request).get()) << request << " taken once";
        }
        g.frames(1);
        EXPECT_STREQ(swim::driving_modes::styleName(g.wheel->accelerometerSteering, g.wheel->steeringWheel), r.style);
        EXPECT_EQ(g.obj("HUD/LeftPad").activeSelf(), r.padsShown);
        EXPECT_EQ(g.obj("HUD/RightPad").activeSelf(), r.padsShown);
        bool drawn = false;
        for (const auto& c : swim::engine::guiCommands()) drawn = drawn || c.texture == "steering";
        EXPECT_EQ(drawn, r.wheelDrawn);
        EXPECT_FALSE(g.game->logContains("[error]")) << g.game->logText();
    }
}

// A car whose HUD has no arrow pads (the dumper's) stays on its wheel when PEDALS is pressed,
// rather than be left with nothing to steer by.
TEST(VehiclesSteeringWheel, ACarWithoutArrowPadsKeepsItsWheelOnPedals) {
    CarGame g(Platform::Android);
    ASSERT_NE(g.wheel, nullptr);
    g.wheel->rightPad = {};
    ASSERT_TRUE(swim::setClassStatic("TimeController.controllbutton", true));
    g.frames(2);
    EXPECT_TRUE(g.wheel->steeringWheel);
    EXPECT_FALSE(g.wheel->accelerometerSteering);
}

// PEDALS: a finger held on an arrow pad turns the wheel by a key's step a frame up to the lock,
// and the car steers by it; let go, the wheel returns to the centre. The pads sit low on the left,
// where the wheel was, mirroring GAS and BRAKE.
TEST(VehiclesSteeringWheel, HeldArrowPadsTurnTheWheelAndLettingGoReturnsIt) {
    struct Row {
        const char* name;
        std::vector<const char*> pads;
        float sign;
    };
    const Row rows[] = {{"the right pad", {"RightPad"}, 1}, {"the left pad", {"LeftPad"}, -1},
                        {"both at once", {"LeftPad", "RightPad"}, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CarGame g(Platform::Android);
        ASSERT_NE(g.wheel, nullptr);
        ASSERT_TRUE(swim::setClassStatic("TimeController.controllbutton", true));
        g.frames(2);
        EXPECT_NEAR(g.padAt("LeftPad").x, 70.0f, 1.0f);
        EXPECT_NEAR(g.padAt("RightPad").x, 180.0f, 1.0f);
        for (size_t i = 0; i < r.pads.size(); ++i) g.touch(static_cast<int>(i), TouchPhase::Began, g.padAt(r.pads[i]));
        for (int k = 1; k <= 40; ++k) {
            g.frames(1);
            EXPECT_FLOAT_EQ(g.wheel->total, r.sign * std::min(8.0f * static_cast<float>(k), 270.0f)) << "frame " << k;
        }
        EXPECT_FLOAT_EQ(g.car->steer, r.sign * 15.0f) << "full lock steers the stored 15 degrees";
        g.frames(1);
        EXPECT_FLOAT_EQ(g.wheelCollider(0).steering, r.sign * 15.0f);
        for (size_t i = 0; i < r.pads.size(); ++i) g.touch(static_cast<int>(i), TouchPhase::Ended, g.padAt(r.pads[i]));
        g.frames(21);  // 270 back at 14 a frame
        EXPECT_FLOAT_EQ(g.wheel->total, 0.0f);
        EXPECT_FLOAT_EQ(g.car->steer, 0.0f);
    }
}

// TILT: the phone's sideways tilt sets the wheel outright, full lock at half a g; on a desktop
// the keys still turn it.
TEST(VehiclesSteeringWheel, TiltSetsTheWheelAndTheKeysStillTurnItOnADesktop) {
    struct Row {
        float sideways;  // accelerometer x in g
        float total;
    };
    for (const Row& r : {Row{0.25f, 135}, Row{-0.1f, -54}, Row{0.9f, 270}, Row{-2.0f, -270}, Row{0, 0}}) {
        SCOPED_TRACE(r.sideways);
        CarGame g(Platform::Android);
        ASSERT_NE(g.wheel, nullptr);
        ASSERT_TRUE(swim::setClassStatic("TimeController.controlltilt", true));
        g.frames(1);
        g.game->rt().input().raw.acceleration = {r.sideways, -0.9f, 0};
        g.frames(1);
        EXPECT_NEAR(g.wheel->total, r.total, 1e-3f);
        EXPECT_NEAR(g.car->steer, r.total / 18.0f, 1e-4f);
    }
    CarGame g(Platform::Desktop);
    ASSERT_TRUE(swim::setClassStatic("TimeController.controlltilt", true));
    g.frames(1);
    g.game->holdKey(Key::Right, true);
    g.frames(5);
    EXPECT_FLOAT_EQ(g.wheel->total, 40.0f);
    g.game->holdKey(Key::Right, false);
    g.frames(1);
    EXPECT_FLOAT_EQ(g.wheel->total, 0.0f) << "back to the (level) tilt";
}

// While the car's pads are off the screen (the driver is out of the car, as the shopper walking to
// it in the supermarket level), the wheel is not drawn and neither keys nor fingers turn it.
TEST(VehiclesSteeringWheel, NotDrawnNorTurnedWhileTheCarsPadsAreHidden) {
    CarGame g(Platform::Desktop);
    ASSERT_NE(g.wheel, nullptr);
    g.obj("HUD").setActive(false);
    g.game->holdKey(Key::Left, true);
    g.frames(10);
    EXPECT_FLOAT_EQ(g.wheel->total, 0.0f);
    for (const auto& c : swim::engine::guiCommands()) EXPECT_NE(c.texture, "steering");
    g.obj("HUD").setActive(true);
    g.frames(1);
    EXPECT_FLOAT_EQ(g.wheel->total, -8.0f) << "in the car again, the held key turns it";
    bool drawn = false;
    for (const auto& c : swim::engine::guiCommands()) drawn = drawn || c.texture == "steering";
    EXPECT_TRUE(drawn);
}

}  // namespace
