// The player's car: the gas and brake latches, gear and reverse torque, four-wheel drive and its
// brake rule, the steering divisor from the stored settings, the engine pitch, the keys of a
// desktop and the editor's mouse, and what a paused level still does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "platform/Audio.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"
#include "platform/Ui.hpp"
#include "support/CarScene.hpp"
#include "support/StandInCar.hpp"

namespace {

using car_test::CarGame;
using swim::Vec2;
using swim::device::Platform;
using swim::input::Key;
using swim::input::TouchPhase;

// The latch rows below speak of the first 2 s, which are 120 frames, so this leaves 12 frames to
// spare.
constexpr int kEngineFrames = 132;  // 2.2 s at 60 frames a second: the engine loop plays

// One touch event and the frames to run after it. A finger stays down until an event with Ended is
// played for it.
struct Press {
    int finger;
    TouchPhase phase;
    const char* where;  // a pad's name, or "off" (nothing the HUD camera sees)
    int framesAfter;
};

// The name is turned into a string because comparing the two char pointers would compare
// addresses, not text.
Vec2 placeOf(const CarGame& g, const char* where) { return std::string(where) == "off" ? Vec2{400, 240} : g.padAt(where); }

// Counts over the whole play log. The desktop and android passes of the key test expect 1 and then
// 0, so they rely on the log starting empty with each new game.
int hornPlays() {
    int n = 0;
    for (const auto& r : swim::engine::audio::playLog())
        if (r.clip == "horn" && r.oneShot) ++n;
    return n;
}

// Plays the events strictly in order, with the frames of each run before the next event is queued.
// A framesAfter of 0 would put two events into the same frame.
void play(CarGame& g, const std::vector<Press>& presses) {
    for (const Press& p : presses) {
        g.touch(p.finger, p.phase, placeOf(g, p.where));
        g.frames(p.framesAfter);
    }
}

TEST(VehiclesCarController, GasAndBrakeLatchAndReleaseByTheFingers) {
    struct Row {
        // The name goes into the trace, so a failing check tells which row it belongs to.
        const char* name;
        Platform platform;
        // When true, the engine loop is already playing before the first touch. This decides
        // whether a gas finger that slides off the pad releases the gas.
        bool afterEngineStarts;
        std::vector<Press> presses;
        // The latches expected after the last event and its frames, not at any point in between.
        bool gas, brakes;
    };
    // Several rows differ in one thing only. The same slide off the gas pad releases once the
    // engine plays and keeps the gas before that, and the same lift off the pads releases on
    // phones but not on a desktop. In the rows where a brake finger ends its touch, finger 1 goes
    // down off the pads first and never lifts, so the rule for all fingers lifted cannot explain
    // the result.
    const Row rows[] = {
        {"two fingers: lifting the one off the pads changes nothing", Platform::Android, true,
         {{0, TouchPhase::Began, "GasPad", 2}, {1, TouchPhase::Began, "off", 2}, {1, TouchPhase::Ended, "off", 3}},
         true, false},
        {"a gas finger sliding off the pad releases once the engine plays", Platform::Android, true,
         {{0, TouchPhase::Began, "GasPad", 3}, {0, TouchPhase::Moved, "off", 2}}, false, false},
        {"in the first 2 s a gas finger sliding off keeps the gas", Platform::Android, false,
         {{0, TouchPhase::Began, "GasPad", 3}, {0, TouchPhase::Moved, "off", 3}}, true, false},
        {"all fingers lifted on an android phone release the gas", Platform::Android, false,
         {{0, TouchPhase::Began, "GasPad", 2}, {0, TouchPhase::Moved, "off", 1}, {0, TouchPhase::Ended, "off", 2}},
         false, false},
        {"all fingers lifted on an iphone release the gas", Platform::IPhone, false,
         {{0, TouchPhase::Began, "GasPad", 2}, {0, TouchPhase::Moved, "off", 1}, {0, TouchPhase::Ended, "off", 2}},
         false, false},
        {"on a desktop a finger ending off the pads keeps the gas", Platform::Desktop, false,
         {{0, TouchPhase::Began, "GasPad", 2}, {0, TouchPhase::Moved, "off", 1}, {0, TouchPhase::Ended, "off", 2}},
         true, false},
        {"a touch ending on the gas pad releases", Platform::Desktop, false,
         {{0, TouchPhase::Began, "GasPad", 2}, {0, TouchPhase::Ended, "GasPad", 2}}, false, false},
        {"a touch ending on the brake pad releases", Platform::Android, false,
         {{1, TouchPhase::Began, "off", 1}, {0, TouchPhase::Began, "BreakPad", 2}, {0, TouchPhase::Ended, "BreakPad", 2}},
         false, false},
        {"a brake finger that leaves the pad and ends elsewhere keeps the brake", Platform::Android, true,
         {{1, TouchPhase::Began, "off", 1},
          {0, TouchPhase::Began, "BreakPad", 2},
          {0, TouchPhase::Moved, "off", 1},
          {0, TouchPhase::Ended, "off", 3}},
         false, true},
        {"pressing the brake lets go of the gas", Platform::Desktop, false,
         {{0, TouchPhase::Began, "GasPad", 2}, {1, TouchPhase::Began, "BreakPad", 2}}, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new game for each row, because the latches are static members of CarController and
        // would otherwise carry over from the row before.
        CarGame g(r.platform);
        ASSERT_NE(g.car, nullptr);
        if (r.afterEngineStarts) g.frames(kEngineFrames);
        // Checks the premise of the row both ways: rows that skip the waiting frames must start
        // with the loop silent.
        EXPECT_EQ(g.car->engineLoopPlaying(), r.afterEngineStarts);
        play(g, r.presses);
        EXPECT_EQ(CarController::apply_gas, r.gas);
        EXPECT_EQ(CarController::apply_brakes, r.brakes);
        float P = g.car->enginePower;
        // Wheel 2 is a rear wheel, driven with or without four-wheel drive. With an enginePower of
        // 1000 the gas gives it 600. The brake torque depends on the mass instead, half of it, and
        // is 0 without the brake.
        EXPECT_FLOAT_EQ(g.wheelCollider(2).driveTorque, r.gas ? 0.6f * P : 0.0f);
        EXPECT_FLOAT_EQ(g.wheelCollider(2).brakingTorque,
                        r.brakes ? 0.5f * g.obj("Car").get<swim::RigidBody>()->mass : 0.0f);
        EXPECT_FALSE(g.game->logContains("[error]")) << g.game->logText();
    }
}

// Drives each row with the gas held and compares all four wheels. The gear gives the sign of the
// torque, and the stored setting decides whether the front wheels get the same share as the rear
// ones.
TEST(VehiclesCarController, GearAndFourWheelDriveSetTheTorqueOfEachWheel) {
    struct Row {
        // The settings key to store. With nullptr nothing is stored, and fourWheelValue has to be
        // 0 to fit the check of isFourWheelDrive.
        const char* stored4wd;  // nullptr: absent
        int fourWheelValue;
        int gearPresses;
        // Signed factors: 0.6 is forward drive, -0.6 reverse, and 0 an undriven axle.
        float rear, front;  // times enginePower
    };
    // Only a stored 1 turns four-wheel drive on; the row with 2 behaves like the absent one and
    // leaves the front wheels at 0.
    const Row rows[] = {
        {nullptr, 0, 0, 0.6f, 0.0f},     {nullptr, 0, 1, -0.6f, 0.0f}, {"fourwheeldrive", 1, 0, 0.6f, 0.6f},
        {"fourwheeldrive", 1, 1, -0.6f, -0.6f}, {"fourwheeldrive", 1, 2, 0.6f, 0.6f}, {"fourwheeldrive", 2, 0, 0.6f, 0.0f},
        {"fourwheeldrive", 0, 1, -0.6f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.stored4wd ? "stored " + std::to_string(r.fourWheelValue) : "absent") + ", gear presses " +
                     std::to_string(r.gearPresses));
        std::map<std::string, int> stored;
        if (r.stored4wd) stored[r.stored4wd] = r.fourWheelValue;
        CarGame g(Platform::Android, stored);
        ASSERT_NE(g.car, nullptr);
        EXPECT_EQ(g.car->isFourWheelDrive, r.fourWheelValue == 1);
        // Each press is a full touch of two frames, begun and ended on the pad, so a second press
        // counts as a new one.
        for (int i = 0; i < r.gearPresses; ++i)
            play(g, {{1, TouchPhase::Began, "GearPad", 1}, {1, TouchPhase::Ended, "GearPad", 1}});
        // Gear presses alternate, so an even number ends in forward gear. With 1 stored and one
        // press, 1 % 2 is 1, the gear is reverse, and all four wheels are expected at -0.6 times
        // enginePower.
        EXPECT_EQ(g.car->isForwardGear, r.gearPresses % 2 == 0);
        const auto* face = g.obj("HUD/GearPad").get<swim::SpriteRenderer>();
        ASSERT_NE(face, nullptr);
        // The pad's picture has to follow the gear: "button" for forward and "circle" for reverse.
        EXPECT_EQ(face->sprite, r.gearPresses % 2 == 0 ? "button" : "circle");
        play(g, {{0, TouchPhase::Began, "GasPad", 3}});
        float P = g.car->enginePower;
        // Wheels 2 and 3 are the rear pair, 0 and 1 the front pair.
        for (int w : {2, 3}) EXPECT_FLOAT_EQ(g.wheelCollider(w).driveTorque, r.rear * P) << "wheel " << w;
        for (int w : {0, 1}) EXPECT_FLOAT_EQ(g.wheelCollider(w).driveTorque, r.front * P) << "wheel " << w;
    }
}

// The gas is held for 5 frames before the brake goes down, so the drive torque is already set when
// braking begins. Braking clears it on the rear wheels but does not touch the front ones: with
// four-wheel drive they keep 0.6 times enginePower beside their brake torque, and without it they
// stay at 0.
TEST(VehiclesCarController, BrakingLeavesTheFrontWheelsDriveAsItWas) {
    for (int fourWheel : {0, 1}) {
        SCOPED_TRACE("fourwheeldrive " + std::to_string(fourWheel));
        CarGame g(Platform::Android, {{"fourwheeldrive", fourWheel}});
        ASSERT_NE(g.car, nullptr);
        float P = g.car->enginePower;
        float mass = g.obj("Car").get<swim::RigidBody>()->mass;
        play(g, {{0, TouchPhase::Began, "GasPad", 5}, {1, TouchPhase::Began, "BreakPad", 3}});
        EXPECT_TRUE(CarController::apply_brakes);
        // The brake works on all four wheels, whichever of them are driven.
        for (int w = 0; w < 4; ++w) EXPECT_FLOAT_EQ(g.wheelCollider(w).brakingTorque, 0.5f * mass) << "wheel " << w;
        for (int w : {2, 3}) EXPECT_FLOAT_EQ(g.wheelCollider(w).driveTorque, 0.0f) << "wheel " << w;
        for (int w : {0, 1}) EXPECT_FLOAT_EQ(g.wheelCollider(w).driveTorque, fourWheel == 1 ? 0.6f * P : 0.0f) << "wheel " << w;
        // Braking also moves the body's centre of mass to the car's braking value.
        EXPECT_EQ(g.obj("Car").get<swim::RigidBody>()->centerOfMass, g.car->Center_of_Mass_Break);
    }
}

TEST(VehiclesCarController, StoredSteerSetsTheDivider) {
    struct Row {
        // Tells a missing setting from a stored 0. Both give the default divider, but only the
        // stored one is reported.
        bool stored;
        int steer;
        float divider;
    };
    // 270 / steer: the full wheel rotation of 270 degrees gives "steer" degrees. A stored value
    // that cannot steer (0 or less) falls back to the default 15, with an error line.
    const Row rows[] = {{false, 0, 270.0f / 15}, {true, 15, 270.0f / 15}, {true, 30, 270.0f / 30}, {true, 10, 270.0f / 10},
                        {true, 0, 270.0f / 15},  {true, -5, 270.0f / 15}};
    // The expected dividers are 18 for steer 15, 9 for 30 and 27 for 10, so a larger steer gives a
    // smaller divider.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored ? "steer " + std::to_string(r.steer) : "absent");
        std::map<std::string, int> stored;
        if (r.stored) stored["steer"] = r.steer;
        CarGame g(Platform::Android, stored);
        ASSERT_NE(g.car, nullptr);
        EXPECT_FLOAT_EQ(g.car->divider, r.divider);
        // The key is searched with its quotes, so other uses of the word do not match. The test of
        // r.stored is needed because the absent row also carries a steer of 0 and must log
        // nothing.
        EXPECT_EQ(g.game->logContains("\"steer\""), r.stored && r.steer <= 0) << g.game->logText();
    }
}

// Hidden and shown again (as the helicopter level's swap does), the car hums again at once; silenced
// by a script, it stays silent when shown again.
TEST(VehiclesCarController, TheEngineHumsAgainWhenTheCarIsShownAgainUnlessSilenced) {
    for (bool silenced : {false, true}) {
        SCOPED_TRACE(silenced ? "silenced first" : "only hidden");
        CarGame g(Platform::Android);
        ASSERT_NE(g.car, nullptr);
        // Stops at the first frame in which the loop plays, with kEngineFrames as the upper limit.
        // The assertion after it fails if the loop never started.
        for (int n = 0; n < kEngineFrames && !g.car->engineLoopPlaying(); ++n) g.frames(1);
        ASSERT_TRUE(g.car->engineLoopPlaying());
        // Called while the car is still shown, so the silence has to outlast both hiding and
        // showing.
        if (silenced) g.car->SoundStop();
        g.car->object().setActive(false);
        g.frames(1);
        // Asks the audio source itself, whereas the last check asks the car whether its engine
        // loop plays.
        EXPECT_FALSE(g.car->carIdle_audio->isPlaying()) << "hidden, it falls silent";
        g.car->object().setActive(true);
        g.frames(1);
        EXPECT_EQ(g.car->engineLoopPlaying(), !silenced);
    }
}

// Follows the pitch through start, rise, upper limit, fall and lower limit. It climbs by 0.01 a
// frame with the gas held and drops by 0.02 a frame without it, so every expected value comes from
// a count of frames, and the order of the steps matters.
TEST(VehiclesCarController, EnginePitchRisesWhileTheGasIsHeldAndSinksAtTwiceTheRate) {
    CarGame g(Platform::Android);
    ASSERT_NE(g.car, nullptr);
    swim::AudioSource& loop = *g.car->carIdle_audio;
    EXPECT_TRUE(loop.loop);
    EXPECT_EQ(loop.clip, g.car->sound_carIdle);
    // Before the loop plays the gas does not raise the pitch.
    play(g, {{0, TouchPhase::Began, "GasPad", 30}});
    EXPECT_FLOAT_EQ(loop.pitch, 1.0f);
    // Frames are run one at a time to stop right where the loop starts. A fixed wait would let the
    // pitch climb by an unknown number of steps first.
    for (int n = 0; n < kEngineFrames && !g.car->engineLoopPlaying(); ++n) g.frames(1);
    ASSERT_TRUE(g.car->engineLoopPlaying());
    float before = loop.pitch;
    EXPECT_NEAR(before, 1.0f, 0.01f + 1e-4f) << "at most the frame it started in";
    g.frames(10);
    // Ten frames at 0.01 add 0.1; the small tolerance covers float rounding over the steps.
    EXPECT_NEAR(loop.pitch, before + 10 * 0.01f, 1e-4f);
    // Sixty more steps would reach about 1.7 without a limit. The rise stops once the pitch is
    // past 1.4, so it may overshoot by one step, to about 1.41.
    g.frames(60);
    EXPECT_GT(loop.pitch, 1.4f);
    EXPECT_LE(loop.pitch, 1.4f + 0.01f + 1e-4f);
    float top = loop.pitch;
    // The engine plays by now, so sliding off the pad lets go of the gas at once. Five frames at
    // 0.02 take off 0.1.
    play(g, {{0, TouchPhase::Moved, "off", 5}});
    EXPECT_NEAR(loop.pitch, top - 5 * 0.02f, 1e-4f);
    // Sixty steps down would take off 1.2. The fall ends with the first value below 1.0, which
    // lies at most one step of 0.02 under it.
    g.frames(60);
    EXPECT_LT(loop.pitch, 1.0f);
    EXPECT_GT(loop.pitch, 1.0f - 0.02f - 1e-4f);
}

TEST(VehiclesCarController, KeysDriveOnADesktopOnly) {
    struct Row {
        Platform platform;
        Key key;
        // The latches expected while the key is held. After its release both are expected off in
        // every row.
        bool gas, brakes;
    };
    // W and Up are the gas, S and Down the brake. The phone and editor rows hold the same keys and
    // expect no effect.
    const Row rows[] = {
        {Platform::Desktop, Key::W, true, false},  {Platform::Desktop, Key::Up, true, false},
        {Platform::Desktop, Key::S, false, true},  {Platform::Desktop, Key::Down, false, true},
        {Platform::Android, Key::W, false, false}, {Platform::IPhone, Key::Down, false, false},
        {Platform::Editor, Key::Up, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("platform " + std::to_string(static_cast<int>(r.platform)) + " key " + std::to_string(static_cast<int>(r.key)));
        CarGame g(r.platform);
        ASSERT_NE(g.car, nullptr);
        // Waits for the engine loop, since the pitch checked further down does not rise before it
        // plays.
        g.frames(kEngineFrames);
        g.game->holdKey(r.key, true);
        g.frames(5);
        EXPECT_EQ(CarController::apply_gas, r.gas);
        EXPECT_EQ(CarController::apply_brakes, r.brakes);
        float P = g.car->enginePower;
        // Only the drive torque is compared here, so the brake rows expect 0 just like the rows
        // where the key does nothing.
        EXPECT_FLOAT_EQ(g.wheelCollider(3).driveTorque, r.gas ? 0.6f * P : 0.0f);
        if (r.gas) {
            EXPECT_GT(g.car->carIdle_audio->pitch, 1.0f);
        }
        g.game->holdKey(r.key, false);
        g.frames(2);
        // On a desktop this shows that the latch follows the key. On the other platforms it was
        // never set.
        EXPECT_FALSE(CarController::apply_gas);
        EXPECT_FALSE(CarController::apply_brakes);
    }
}

// Runs the same key presses on two platforms. On android none of them may have an effect, so every
// expectation depends on the desktop flag.
TEST(VehiclesCarController, DesktopKeysSwitchGearSoundTheHornAndToggleTheInteriorCamera) {
    for (Platform p : {Platform::Desktop, Platform::Android}) {
        bool desktop = p == Platform::Desktop;
        SCOPED_TRACE(desktop ? "desktop" : "android");
        CarGame g(p);
        ASSERT_NE(g.car, nullptr);
        // Each key is held for one frame and let go for one, so it counts as a single press. G
        // changes the gear, C switches the interior camera and Space sounds the horn.
        for (Key k : {Key::G, Key::C, Key::Space}) {
            g.game->holdKey(k, true);
            g.frames(1);
            g.game->holdKey(k, false);
            g.frames(1);
        }
        EXPECT_EQ(g.car->isForwardGear, !desktop);
        EXPECT_EQ(g.obj("Car/InteriorCam").activeSelf(), desktop);
        EXPECT_EQ(g.car->camS, desktop);
        EXPECT_EQ(hornPlays(), desktop ? 1 : 0);
        g.game->holdKey(Key::W, true);
        g.frames(3);
        float P = g.car->enginePower;
        // The G press has left the desktop car in reverse, so W now drives it backwards.
        if (desktop) {
            EXPECT_FLOAT_EQ(g.wheelCollider(2).driveTorque, -0.6f * P);
        }
    }
}

// Two taps on the view pad switch the interior camera on and off again. The horn is counted before
// its own pad is touched, so a view tap that sounded it would show.
TEST(VehiclesCarController, PadsOnTouchSwitchTheInteriorCameraAndTheHorn) {
    CarGame g(Platform::Android);
    ASSERT_NE(g.car, nullptr);
    play(g, {{0, TouchPhase::Began, "ViewPad", 1}, {0, TouchPhase::Ended, "ViewPad", 1}});
    EXPECT_TRUE(g.obj("Car/InteriorCam").activeSelf());
    play(g, {{0, TouchPhase::Began, "ViewPad", 1}, {0, TouchPhase::Ended, "ViewPad", 1}});
    EXPECT_FALSE(g.obj("Car/InteriorCam").activeSelf());
    EXPECT_EQ(hornPlays(), 0);
    play(g, {{0, TouchPhase::Began, "HornPad", 1}, {0, TouchPhase::Ended, "HornPad", 1}});
    EXPECT_EQ(hornPlays(), 1);
    EXPECT_FALSE(g.game->logContains("[error]")) << g.game->logText();
}

TEST(VehiclesCarController, EditorMousePressesThePads) {
    CarGame g(Platform::Editor);
    ASSERT_NE(g.car, nullptr);
    // pointerDown sets the mouse button as well as a touch by finger 0; the editor reads the
    // mouse.
    g.game->pointerDown(g.padAt("GasPad"));
    g.frames(3);
    EXPECT_TRUE(CarController::apply_gas);
    EXPECT_TRUE(CarController::touchDown);
    // The pointer has not moved, so the button is let go over the pad it was pressed on.
    g.game->pointerUp();
    g.frames(1);
    EXPECT_FALSE(CarController::apply_gas);
    g.game->pointerDown(g.padAt("BreakPad"));
    g.frames(1);
    EXPECT_TRUE(CarController::apply_brakes);
    // Pressing a pad in the editor also writes its name to the log.
    EXPECT_TRUE(g.game->logContains("BreakPad"));
    g.game->pointerUp();
    g.frames(1);
    EXPECT_FALSE(CarController::apply_brakes);
}

// Pauses the level through the game's static flag, not through the car's own Pause(). Torques and
// latches must then stay as they were, while the wheel models go on turning.
TEST(VehiclesCarController, PausedLevelKeepsTheTorquesButStillSpinsTheWheelModels) {
    CarGame g(Platform::Desktop);
    ASSERT_NE(g.car, nullptr);
    g.game->holdKey(Key::W, true);
    g.frames(90);
    float torque = g.wheelCollider(2).driveTorque;
    ASSERT_NE(torque, 0.0f);
    // A precondition: with wheels that hardly turn, the check of the spinning models at the end
    // would prove nothing.
    ASSERT_GT(g.wheelCollider(0).turnsPerMinute(), 1.0f);
    ASSERT_TRUE(swim::setClassStatic("TimeController.isGamePaused", true));
    // Taken after the pause is set, so any later change of the rotation happened during the pause.
    swim::Quat before = g.obj("Car/Models/RLHub/RLSpin").transform().localRotation();
    // Letting go of W would clear the gas latch if input were still read, so a latch that stays
    // set shows that it is not.
    g.game->holdKey(Key::W, false);
    g.frames(3);
    EXPECT_FLOAT_EQ(g.wheelCollider(2).driveTorque, torque) << "no new torque while paused";
    EXPECT_TRUE(CarController::apply_gas) << "no input read while paused";
    EXPECT_NE(g.obj("Car/Models/RLHub/RLSpin").transform().localRotation(), before) << "the models still spin";
}

// Uses the car's own Pause(). Unlike a paused level, which keeps the torques, it takes the drive
// away, clears the gas latch and brakes all four wheels.
TEST(VehiclesCarController, PauseHoldsTheCarOnItsBrakes) {
    CarGame g(Platform::Desktop);
    ASSERT_NE(g.car, nullptr);
    g.game->holdKey(Key::W, true);
    g.frames(10);
    g.car->Pause(true);
    float mass = g.obj("Car").get<swim::RigidBody>()->mass;
    // Checked before another frame runs, so Pause() itself must have set these values. It brakes
    // with 0.9 of the mass, where the brake pad gives 0.5.
    for (int w = 0; w < 4; ++w) EXPECT_FLOAT_EQ(g.wheelCollider(w).brakingTorque, 0.9f * mass);
    for (int w : {2, 3}) EXPECT_FLOAT_EQ(g.wheelCollider(w).driveTorque, 0.0f);
    EXPECT_FALSE(CarController::apply_gas);
    // W is still held from before, so these frames would set the gas again if the keys were read.
    g.frames(3);
    EXPECT_FALSE(CarController::apply_gas) << "a paused car reads no keys";
    EXPECT_FLOAT_EQ(g.wheelCollider(2).driveTorque, 0.0f);
}

TEST(VehiclesCarController, WheelModelsRideOnTheirHubs) {
    CarGame g(Platform::Desktop);
    ASSERT_NE(g.car, nullptr);
    g.game->holdKey(Key::W, true);
    g.frames(60);
    // In the order of the wheel indices: front left, front right, rear left, rear right.
    const char* names[] = {"FL", "FR", "RL", "RR"};
    for (int w = 0; w < 4; ++w) {
        swim::Vec3 hub;
        swim::Quat turn;
        // hubPose fills both arguments, though only the position is compared here.
        g.wheelCollider(w).hubPose(hub, turn);
        swim::Vec3 model = g.obj(std::string("Car/Models/") + names[w] + "Hub").transform().position();
        // The comparison is made in world space after the car has driven, so a model left behind
        // would be far outside the tolerance.
        EXPECT_NEAR(swim::distance(hub, model), 0.0f, 0.05f) << names[w];
    }
    // The front models turn with the steering.
    g.game->holdKey(Key::Right, true);
    g.frames(20);
    // Steering to the right is positive. The check also keeps the next one from passing with both
    // angles at 0.
    EXPECT_GT(g.wheelCollider(0).steering, 0.0f);
    EXPECT_NEAR(g.obj("Car/Models/FLHub").transform().localRotation().angles().y, g.wheelCollider(0).steering, 1e-3f);
}

}  // namespace

namespace {

// Frames shorter than a physics step draw the car between its steps; the wheel models must stay
// under the car at every frame, not lag or lead it by the part of a step.
TEST(VehiclesCarController, WheelModelsStayUnderTheCarInFramesBetweenSteps) {
    CarGame g(swim::device::Platform::Desktop);
    ASSERT_NE(g.car, nullptr);
    g.game->holdKey(swim::input::Key::W, true);
    // Called on the inner game to pass a frame time. With TestGame's default step of 1/60 s, a
    // step spans 2.5 of these frames, so some frames run no step at all.
    g.game->frames(450, 1.0 / 150.0);
    // The speed gives the limit below its meaning: at 5 units a second the car moves about 0.033
    // in one frame, so a model one frame behind would exceed 0.02.
    ASSERT_GT(g.obj("Car").get<swim::RigidBody>()->velocity().length(), 5.0f);
    float worst = 0;
    for (int i = 0; i < 60; ++i) {
        g.game->frames(1, 1.0 / 150.0);
        swim::Vec3 model = g.obj("Car/Models/RLHub").transform().localPosition();
        swim::Vec3 wheel = g.obj("Car/Wheels/RL").transform().localPosition();
        // Keeps the largest error of all 60 frames, since a lag may show only in frames between
        // two steps. Height is left out of the comparison.
        worst = std::max({worst, std::fabs(model.x - wheel.x), std::fabs(model.z - wheel.z)});
    }
    EXPECT_LT(worst, 0.02f);
}

}  // namespace

namespace {

// A car whose lists or pads have holes, or whose wheel models would move what their own place is
// worked out from, is refused at load with one line naming file, object, component and field; it
// would otherwise end every driving frame with an error, or fly off and turn into NaN.
struct BadCar {
    // Names the case in the trace of a failing check.
    const char* what;
    const char* prefabFrom;  // text of the car prefab replaced by prefabTo (or none)
    const char* prefabTo;
    const char* override;    // CarController fields set by the scene's override (or none)
    // Each text must occur somewhere in the log. A case may list several, either parts of one line
    // or separate lines.
    std::vector<const char*> expected;
};

// Breaks a good car in one way for each case, either by editing the prefab's text or by an
// override in the scene. Every case must end in a refused load with the expected texts in the log.
TEST(VehiclesCarController, ACarWithHolesOrModelsThatCarryItsBodyIsRefusedAtLoad) {
    // Has to match the prefab file character for character, including the line break and the
    // indentation. Only this opening of the list is replaced, so the remaining models stay in
    // place.
    const char* firstModel = R"("wheelModels": [
       "Car/Models/FLHub")";
    // Paths in the prefab start below its root ("Car/Models/FLHub"), those in an override at the
    // scene's root ("CarRig/Car/Models/FLHub"). The messages use the full form in both cases, so
    // "." is reported as "CarRig".
    const std::vector<BadCar> cases = {
        {"the rig as a model", firstModel, R"("wheelModels": [".")", nullptr,
         {R"(car.json: object "CarRig/Car", component CarController, field wheelModels[0]: "CarRig" is the car's body "CarRig/Car" or above it)"}},
        {"the body as a model", firstModel, R"("wheelModels": ["Car")", nullptr,
         {R"(field wheelModels[0]: "CarRig/Car" is the car's body "CarRig/Car" or above it)"}},
        {"a wheel as a model", nullptr, nullptr, R"("wheelModels": ["CarRig/Car/Wheels/FR"])",
         {R"(field wheelModels[0]: "CarRig/Car/Wheels/FR" carries the wheel "CarRig/Car/Wheels/FR")"}},
        {"the wheels' folder as a model", nullptr, nullptr, R"("wheelModels": ["CarRig/Car/Models/FLHub", "CarRig/Car/Wheels"])",
         {R"(field wheelModels[1]: "CarRig/Car/Wheels" carries the wheel "CarRig/Car/Wheels/FL")"}},
        {"no wheels", nullptr, nullptr, R"("wheels": [])",
         {"field wheels: has 0 element(s), needs at least 4", "(with the overrides of "}},
        {"one wheel", nullptr, nullptr, R"("wheels": ["CarRig/Car/Wheels/FL"])", {"field wheels: has 1 element(s), needs at least 4"}},
        {"a null wheel", nullptr, nullptr,
         R"("wheels": ["CarRig/Car/Wheels/FL", null, "CarRig/Car/Wheels/RL", "CarRig/Car/Wheels/RR"])",
         {"field wheels[1]: is empty"}},
        {"a wheel object without a wheel", nullptr, nullptr,
         R"("wheels": ["CarRig/Car/Wheels/FL", "CarRig/Car/Models/FRHub", "CarRig/Car/Wheels/RL", "CarRig/Car/Wheels/RR"])",
         {R"(field wheels[1]: "CarRig/Car/Models/FRHub" has no CarWheel)"}},
        {"a null tyre", nullptr, nullptr, R"("tyre": ["CarRig/Car/Models/FLHub/FLSpin", null])", {"field tyre[1]: is empty"}},
        {"a null disk", nullptr, nullptr, R"("frdisks": [null, "CarRig/Car/Models/FRHub"])", {"field frdisks[0]: is empty"}},
        {"a null model", nullptr, nullptr, R"("wheelModels": ["CarRig/Car/Models/FLHub", null])", {"field wheelModels[1]: is empty"}},
        {"a null pad", nullptr, nullptr, R"("GasPad": null)", {"field GasPad: is empty"}},
        {"no HUD camera", nullptr, nullptr, R"("hcamera": null)", {"field hcamera: is empty"}},
        {"a steering divider of 0", nullptr, nullptr, R"("divider": 0)", {"field divider: 0 must be greater than 0"}},
        {"six tyres asked of four", nullptr, nullptr, R"("isGameHasMoreTires": true)",
         {"field wheels: has 4 element(s), needs at least 6", "field tyre: has 4 element(s), needs at least 6"}},
    };
    for (const BadCar& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, so an edit does not carry over to the next one.
        std::string prefab = car_test::assetText("prefabs/car.json");
        if (c.prefabFrom) {
            size_t at = prefab.find(c.prefabFrom);
            // Stops the test if the asset no longer contains the text; otherwise an unbroken car
            // would be loaded and the case would fail for a misleading reason.
            ASSERT_NE(at, std::string::npos);
            prefab.replace(at, std::string(c.prefabFrom).size(), c.prefabTo);
        }
        std::string scene = car_test::carScene();
        if (c.override) {
            // The name entry marks the place to insert at. It is replaced by itself plus an
            // "overrides" entry that sets the given fields on the CarController of the object
            // "Car".
            const std::string instance = R"("name": "CarRig",)";
            const size_t at = scene.find(instance);
            ASSERT_NE(at, std::string::npos);
            scene.replace(at, instance.size(),
                          R"("name": "CarRig", "overrides": [{"path": "Car", "components": {"CarController": {)" +
                              std::string(c.override) + "}}}],");
        }
        swim::test_support::TestGame::Options o;
        // The edited prefab goes into the game folder, where the scene finds it under its usual
        // name.
        o.files.emplace("prefabs/car.json", prefab);
        // A bare TestGame instead of CarGame, so that the test makes the load call itself and can
        // expect it to fail.
        swim::test_support::TestGame game({{0, scene}}, o);
        EXPECT_FALSE(game.load(0)) << game.logText();
        // EXPECT rather than ASSERT, so one run reports every missing text. The case with six
        // tyres needs two, one for the wheels and one for the tyres.
        for (const char* e : c.expected) EXPECT_TRUE(game.logContains(e)) << e << "\n" << game.logText();
        EXPECT_TRUE(game.logContains("refused")) << game.logText();
    }
}

TEST(VehiclesCarController, ACarWithoutABodyIsRefusedAtLoad) {
    const auto car = swim::test_support::standInCar("Bare");
    swim::test_support::TestGame game({{0, R"({"objects": [{"name": "Bare", "components": [)" + car.components +
                                                R"(], "children": [)" + car.children + "]}]}"}});
    EXPECT_FALSE(game.load(0)) << game.logText();
    EXPECT_TRUE(game.logContains(R"(object "Bare", component CarController: the car's object "Bare" has no RigidBody)"))
        << game.logText();
}

}  // namespace
