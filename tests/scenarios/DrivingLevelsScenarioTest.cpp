// The two driving levels played by the real program, headless, from the input scripts shipped
// with them: the bus level (scene 18: the cut-scene, then the bus through the town to the depot)
// and the car race (scene 19: ten seconds on the grid, then one lap). Each run is a process of
// its own; the checks read its log and state dumps: the dialog, the lives shown, the vehicles
// stopped and the pedestrians hit. Also the next button after the last level, and (in window
// builds) a picture of each level in play.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DrivingModes.hpp"
#include "support/GameRun.hpp"
#include "support/ScopedEnv.hpp"

#ifdef SWIM_WINDOW
#include "support/Picture.hpp"
#endif

#ifndef SWIM_SOURCE_DIR
#error "SWIM_SOURCE_DIR must name the repository root"
#endif

namespace fs = std::filesystem;
using nlohmann::json;
using namespace swim::test_support;

namespace {

const char* carOf(int scene) { return scene == 18 ? "Bus" : "CarRig/PlayerCar"; }

// The result of a finished level: one dialog, time stopped, the level's HUD left as it was.
}  // namespace

TEST_F(Scenario, DrivingBusLevelIsWonAfterTheCutSceneWithTheSteeringWheelMode) {
    Outcome r = run({"--scene", "18", "--ads", "none", "--input", script(18, "win")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The cut-scene's end, then the mode button, then the arrival.
    long cut = r.indexOf("kill");
    ASSERT_GE(cut, 0);
    EXPECT_GT(r.indexOf("steering"), cut);
    EXPECT_EQ(r.countStartingWith("Bus Takra with Cone "), 0) << "a clean drive touches nothing";

    json driving = r.dump("bus_driving.json");
    EXPECT_TRUE(shown(driving, "Bus"));
    EXPECT_FALSE(shown(driving, "DummyBus"));
    EXPECT_TRUE(shown(driving, "CarCamera"));
    EXPECT_TRUE(shown(driving, "Lives"));
    for (const char* w : {"Walkers/Armyman1", "Walkers/Armyman2", "Walkers/monst1", "Walkers/monst2", "Walkers/monst3"})
        EXPECT_FALSE(shown(driving, w)) << w;
    EXPECT_EQ(fieldOf(driving, "Bus", "PackageCar", "steeringWheel"), true) << "the WHEEL button switched the bus";
    EXPECT_FALSE(shown(driving, "Controls/Modes/Wheel")) << "the mode buttons hide once one is chosen";

    json mid = r.dump("mid_drive.json");
    EXPECT_GT(objectAt(mid, "Bus")["position"][2].get<double>(), 40.0);
    for (const char* v : {"Traffic/hummercar1", "Traffic/hummercar2"}) EXPECT_TRUE(enabledIn(mid, v, "PathFollower")) << v;

    json end = r.dump("final.json");
    expectDialog(end, "UI/Success");
    EXPECT_EQ(livesShown(end), 3);
    EXPECT_FALSE(shown(end, "Bus")) << "the bus leaves with the dialog";
    EXPECT_FALSE(shown(end, "Controls"));
    EXPECT_EQ(stored(end, "LevelOpen"), 17);
    EXPECT_EQ(r.count("kill"), 2) << "the cut-scene's end and the arrival, once each";
}

// The bus level's clock starts when the player gets the bus, 17.7 s in: through the cut-scene the
// level timer is off and the clock, the pause and MODE are hidden; left standing, the bus runs out
// of time 200 s after the hand-over, not 200 s after the load.
TEST_F(Scenario, DrivingBusLevelsClockStartsWhenThePlayerGetsTheBus) {
    fs::path idle = write("bus_idle.input",
                          "at 10 dump cut.json\nat 19 dump handed.json\nat 210 dump late.json\n"
                          "at 219 dump over.json\nat 219.1 quit\n");
    Outcome r = run({"--scene", "18", "--ads", "none", "--input", idle.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    json cut = r.dump("cut.json");
    EXPECT_FALSE(enabledIn(cut, "Main Camera", "TimeController"));
    for (const char* o : {"HUD/Timer", "controllers/pause", "controllers/Settings", "Bus"}) EXPECT_FALSE(shown(cut, o)) << o;

    json handed = r.dump("handed.json");  // 1.3 s after the hand-over
    EXPECT_TRUE(enabledIn(handed, "Main Camera", "TimeController"));
    for (const char* o : {"HUD/Timer", "controllers/pause", "controllers/Settings", "Bus"}) EXPECT_TRUE(shown(handed, o)) << o;
    double left = fieldOf(handed, "Main Camera", "TimeController", "timeToCompleteLevel").get<double>();
    EXPECT_NEAR(left, 200.0 - 1.3, 0.1);
    EXPECT_EQ(textOf(handed, "HUD/Timer"), "198 / 200");

    EXPECT_FALSE(shown(r.dump("late.json"), "UI/TimesUp")) << "210 s after the load, 192 s of play";
    expectDialog(r.dump("over.json"), "UI/TimesUp");
}

TEST_F(Scenario, DrivingBusLevelTruckTouchedStopsAndCostsNoLife) {
    Outcome r = run({"--scene", "18", "--ads", "none", "--input", script(18, "win_hummer")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.logged("Bus Takra with Cone hummercar1jjjhummer"));
    EXPECT_FALSE(r.logged("col.collider.name"));
    json end = r.dump("final.json");
    expectDialog(end, "UI/Success");
    EXPECT_EQ(livesShown(end), 3);
    EXPECT_FALSE(enabledIn(end, "Traffic/hummercar1", "PathFollower"));
    EXPECT_FALSE(shown(end, "Traffic/hummercar1/Tyres"));
    EXPECT_TRUE(shown(end, "Traffic/hummercar1/Wheels"));
    EXPECT_TRUE(enabledIn(end, "Traffic/hummercar2", "PathFollower")) << "the other truck drives on";
}

struct Loss {
    int scene;
    const char* kind;
    const char* touch;  // the log line of the touch that decided it, "" for none
    const char* panel;
    int lives;          // icons still shown
};

TEST_F(Scenario, DrivingLevelsAreLostEachWay) {
    const Loss losses[] = {
        {18, "lose_pedestrian", "Bus Takra with Cone Walker2jjjcivilian", "UI/Failed", 2},
        {18, "lose_water", "Bus Takra with Cone Waterjjjwater", "UI/Failed", 2},
        {18, "lose_lives", "Bus Takra with Cone Car1jjj", "UI/Failed", 0},
        {19, "lose_lives", "Bus Takra with Cone Outer1jjj", "UI/Failed", 0},
        {19, "lose_time", "", "UI/TimesUp", 3},
    };
    for (const Loss& l : losses) {
        SCOPED_TRACE(std::to_string(l.scene) + " " + l.kind);
        Outcome r = run({"--scene", std::to_string(l.scene), "--ads", "none", "--input", script(l.scene, l.kind)});
        ASSERT_EQ(r.status, 0) << r.err;
        json end = r.dump("final.json");
        expectDialog(end, l.panel);
        EXPECT_EQ(livesShown(end), l.lives);
        EXPECT_FALSE(stored(end, "LevelOpen").has_value()) << "a lost level opens nothing";
        const std::string car = carOf(l.scene);
        if (std::string(l.panel) == "UI/Failed") {
            EXPECT_TRUE(r.logged(l.touch));
            EXPECT_EQ(r.count("Bhai g dobara start karo"), 1) << "one failure, one dialog";
            EXPECT_EQ(fieldOf(end, car, "RigidBody", "isKinematic"), true) << "the car is frozen";
            EXPECT_FALSE(shown(end, "CarCamera"));
            if (l.scene == 18) {
                EXPECT_TRUE(shown(end, "CrashView")) << "the crash stays in view";
            }
            EXPECT_EQ(fieldOf(end, car, "CarCollisionRules", "isCollided"), l.lives == 0);
        } else {
            EXPECT_EQ(r.countStartingWith("Bus Takra with Cone "), 0);
            EXPECT_EQ(fieldOf(end, car, "CarCollisionRules", "lifeCount"), 3);
        }
        EXPECT_EQ(r.countStartingWith("[device] vibrate"), 3 - l.lives) << "one vibration a lost life";
    }
    // The pedestrian who was hit lies where they fell, passable.
    Outcome r = run({"--scene", "18", "--ads", "none", "--input", script(18, "lose_pedestrian")});
    json end = r.dump("final.json");
    EXPECT_NEAR(objectAt(end, "People/Walker2/Model")["position"][1].get<double>(), 0.2, 1e-3) << "fallen";
    EXPECT_FALSE(enabledIn(end, "People/Walker2", "PathFollower"));
    EXPECT_FALSE(enabledIn(end, "People/Walker2", "BoxCollider"));
    EXPECT_TRUE(enabledIn(end, "People/Walker1", "PathFollower"));
}

TEST_F(Scenario, DrivingCarRaceIsWonByACleanLapAfterTheCountdown) {
    Outcome r = run({"--scene", "19", "--ads", "none", "--input", script(19, "win")});
    ASSERT_EQ(r.status, 0) << r.err;
    json go = r.dump("racing.json");  // half a second after the green light
    EXPECT_EQ(textOf(go, "Countdown/text/Digits"), "GO");
    EXPECT_TRUE(shown(go, "Lives"));
    for (const char* c : {"Opponents/carfinal1", "Opponents/carfinal2", "Opponents/carfinal3"})
        EXPECT_TRUE(enabledIn(go, c, "PathFollower")) << c << " released at zero";

    json end = r.dump("final.json");
    expectDialog(end, "UI/Success");
    EXPECT_EQ(livesShown(end), 3);
    EXPECT_EQ(r.countStartingWith("col.collider.name"), 0) << "no life lost";
    EXPECT_FALSE(shown(end, "Countdown/text")) << "the countdown panel went a second after GO";
    for (const char* c : {"Opponents/carfinal1", "Opponents/carfinal2", "Opponents/carfinal3"}) {
        EXPECT_TRUE(enabledIn(end, c, "PathFollower")) << c << " never touched, still racing";
        EXPECT_TRUE(shown(end, std::string(c) + "/Tyres"));
    }
    EXPECT_EQ(stored(end, "LevelOpen"), 18);
}

// The start cannot be jumped: through the ten seconds on the grid the gas key, a steering key and
// a finger held on the GAS pad move the car nowhere; at GO it is let go and the held key drives it.
TEST_F(Scenario, DrivingCarRaceHoldsThePlayersCarOnTheGridUntilGo) {
    fs::path jump = write("race_jump.input",
                          "at 0.5 key-down up\nat 0.5 key-down right\nat 2 down 730 400\nat 5 up\n"
                          "at 6 key-down left\nat 6 key-up right\nat 9.8 dump count.json\nat 9.9 key-up left\n"
                          "at 11.5 dump go.json\nat 11.6 quit\n");
    Outcome r = run({"--scene", "19", "--ads", "none", "--input", jump.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    json count = r.dump("count.json");
    EXPECT_NE(textOf(count, "Countdown/text/Digits"), "GO");
    const json& held = objectAt(count, "CarRig/PlayerCar")["position"];
    EXPECT_NEAR(held[0].get<double>(), -4.0, 0.1) << "not steered off the grid";
    EXPECT_NEAR(held[2].get<double>(), 36.0, 0.1) << "not driven up the road";
    EXPECT_EQ(fieldOf(count, "CarRig/PlayerCar", "CarController", "isPaused"), true);
    for (const char* c : {"Opponents/carfinal1", "Opponents/carfinal2", "Opponents/carfinal3"})
        EXPECT_FALSE(enabledIn(count, c, "PathFollower")) << c << " held too";

    json go = r.dump("go.json");
    EXPECT_EQ(textOf(go, "Countdown/text/Digits"), "GO");
    EXPECT_EQ(fieldOf(go, "CarRig/PlayerCar", "CarController", "isPaused"), false);
    EXPECT_GT(objectAt(go, "CarRig/PlayerCar")["position"][2].get<double>(), 37.0) << "the held gas drives it after GO";
}

// The mode buttons steer the car of every level that shows them, as they steer the bus: PEDALS
// puts arrow pads in the lower left (a finger held on ">" turns the wheel right), TILT lets the
// phone's tilt turn it, WHEEL brings the wheel back. Played with a finger and the tilt of a phone.
TEST_F(Scenario, DrivingModeButtonsSteerTheCarInTheRaceAndThePizzaLevels) {
    struct Case {
        int scene;
        const char* car;
        const char* prelude;  // up to the car being live, with its mode buttons on show
        double at;            // when the mode button is pressed
        const char* mode;     // Controls/Modes/...
        const char* style;
    };
    const char* startAndBoard = "at 1.0 tap-object MD/LSB via HUD\nat 1.5 joystick Move_Turn_Joystick 0 1\n"
                                "at 5.0 joystick-release Move_Turn_Joystick\nat 6.0 tap-button PizzaOrderCounter.rankok\n";
    const Case cases[] = {
        {19, "CarRig/PlayerCar", "", 10.5, "Pedals", "buttons"},
        {19, "CarRig/PlayerCar", "", 10.5, "Tilt", "tilt"},
        {15, "Player/CarRig/PlayerCar", "at 1.0 tap-object MD/LSB via HUD\n", 2.5, "Pedals", "buttons"},
        {15, "Player/CarRig/PlayerCar", "at 1.0 tap-object MD/LSB via HUD\n", 2.5, "Tilt", "tilt"},
        {16, "Player/CarRig/PlayerCar", startAndBoard, 8.5, "Pedals", "buttons"},
        {16, "Player/CarRig/PlayerCar", startAndBoard, 8.5, "Tilt", "tilt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + " " + c.mode);
        const std::string rig = std::string(c.car).substr(0, std::string(c.car).rfind('/'));
        char script[512];
        // The right arrow pad sits 180 reference pixels from the left edge, low on the screen.
        std::snprintf(script, sizeof script,
                      "%sat %.2f tap-object Controls/Modes/%s via HUD\nat %.2f tilt 0.25 -0.95 0\n"
                      "at %.2f touch 0 began 180 406\nat %.2f touch 0 stationary 180 406\nat %.2f dump steered.json\n"
                      "at %.2f touch 0 ended 180 406\nat %.2f quit\n",
                      c.prelude, c.at, c.mode, c.at + 0.2, c.at + 0.5, c.at + 0.52, c.at + 1.3, c.at + 1.4, c.at + 1.5);
        fs::path in = write("modes_" + std::to_string(c.scene) + c.mode + ".input", script);
        Outcome r = run({"--scene", std::to_string(c.scene), "--platform", "android", "--ads", "none", "--input", in.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.out;
        json steered = r.dump("steered.json");
        bool tilt = fieldOf(steered, c.car, "SteeringWheel", "accelerometerSteering").get<bool>();
        bool wheel = fieldOf(steered, c.car, "SteeringWheel", "steeringWheel").get<bool>();
        EXPECT_STREQ(swim::driving_modes::styleName(tilt, wheel), c.style);
        EXPECT_FALSE(shown(steered, std::string("Controls/Modes/") + c.mode)) << "the mode buttons hide once one is chosen";
        bool arrows = std::string(c.style) == "buttons";
        EXPECT_EQ(shown(steered, rig + "/HUD/RightPad"), arrows);
        // The finger on ">" holds the wheel at full lock; the tilt of a quarter g turns it halfway.
        double total = fieldOf(steered, c.car, "SteeringWheel", "total").get<double>();
        EXPECT_NEAR(total, arrows ? 270.0 : 135.0, 1e-3);
        EXPECT_GT(fieldOf(steered, c.car, "CarController", "steer").get<double>(), 0.0);
    }
}

// The finish opens only once the car has passed the gate on the far side: backing from the grid
// over the line wins nothing, and a lap opens the finish on the way round. (Reverse is chosen
// just after GO: the car held on the grid takes no gear before it.)
TEST_F(Scenario, DrivingCarRaceFinishCountsOnlyAfterALap) {
    fs::path back = write("race_back.input",
                          "at 10.2 key g\nat 10.3 key-down up\nat 16 key-up up\nat 16 dump back.json\nat 22 quit\n");
    Outcome r = run({"--scene", "19", "--ads", "none", "--input", back.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    json behind = r.dump("back.json");
    EXPECT_LT(objectAt(behind, "CarRig/PlayerCar")["position"][2].get<double>(), 24.0) << "backed over the line";
    EXPECT_FALSE(shown(behind, "Goal"));
    json end = r.dump("final.json");
    EXPECT_FALSE(shown(end, "UI/Success"));
    EXPECT_TRUE(shown(end, "Controls"));

    r = run({"--scene", "19", "--ads", "none", "--input", script(19, "win")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(shown(r.dump("racing.json"), "Goal")) << "closed at the start";
    EXPECT_EQ(r.countStartingWith("[gate] Goal shown"), 1);
}

// The extras follow each other by the next button: the bus level, the race, the helicopter, the
// walk to the helicopter; after the last of them the next button leads to the menu.
TEST_F(Scenario, DrivingNextAfterTheBusLevelIsTheRaceThenTheHelicopterThenTheWalkThenTheMenu) {
    const std::pair<int, int> rows[] = {{18, 19}, {19, 20}, {20, 21}, {21, 0}};
    for (const auto& [scene, next] : rows) {
        SCOPED_TRACE(scene);
        std::string text = readFile(script(scene, "win"));
        text = text.substr(0, text.rfind("at "));  // everything but the quit
        fs::path s = write("next_" + std::to_string(scene) + ".input",
                           text + "at 78 tap-button GameDialogs.Btn_Next\nat 79 quit\n");
        Outcome r = run({"--scene", std::to_string(scene), "--ads", "none", "--input", s.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(sceneOf(r.dump("final.json")), next);
    }
}

// On a phone the fingers drive: a finger held on the bus's gas pedal takes it to the depot, one on
// the car's GAS pad sends it up the main straight, and the keys of a desktop count for nothing.
TEST_F(Scenario, DrivingOnAPhoneAFingerOnTheGasDrivesBothLevels) {
    fs::path bus = write("bus_touch.input",
                         "at 20 touch 0 began 735 395\nat 20.1 touch 0 stationary 735 395\nat 60 quit\n");
    Outcome r = run({"--scene", "18", "--platform", "android", "--ads", "none", "--input", bus.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    json end = r.dump("final.json");
    expectDialog(end, "UI/Success");
    EXPECT_EQ(livesShown(end), 3);

    fs::path race = write("race_touch.input",
                          "at 10 key-down up\nat 12 dump keys.json\n"
                          "at 12 touch 0 began 730 400\nat 12.1 touch 0 stationary 730 400\nat 18 quit\n");
    r = run({"--scene", "19", "--platform", "android", "--ads", "none", "--input", race.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(objectAt(r.dump("keys.json"), "CarRig/PlayerCar")["position"][2].get<double>(), 36.0, 0.5)
        << "the keys drive nothing on a phone";
    EXPECT_GT(objectAt(r.dump("final.json"), "CarRig/PlayerCar")["position"][2].get<double>(), 70.0);
}

#ifdef SWIM_WINDOW
// Between the bus hitting a pedestrian and the "Level failed" dialog the town stays on the screen,
// still, seen from where the bus camera was: the road and the bus, not a black view.
TEST_F(Scenario, DrivingBusCrashStaysInViewUntilTheDialog) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv leaks("ASAN_OPTIONS", asanOptionsWithoutLeakChecks());
    fs::path shot = dir_ / "crash.png";
    Outcome r = runBare({"--headless", "--scene", "18", "--ads", "none", "--frames", "2190", "--input",
                         script(18, "lose_pedestrian"), "--screenshot", shot.string(), "--dump", "crash.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    json at = r.dump("crash.json");
    ASSERT_TRUE(shown(at, "CrashView")) << "the pedestrian was hit";
    ASSERT_FALSE(shown(at, "UI/Failed")) << "the dialog is not open yet";
    Picture pic;
    ASSERT_TRUE(pic.load(shot.string()));
    int w = pic.width, h = pic.height;
    int road = pic.count(150, h / 2, w - 150, h - 60,
                         [](int r, int g, int b) { return r < 80 && g < 80 && b < 90 && std::abs(r - b) < 20 && r > 35; });
    EXPECT_GT(road, 8000) << "asphalt";
    int bus = pic.count(250, 100, 550, 320, [](int r, int g, int b) { return r > 150 && g > 100 && b < 60 && r > g + 20; });
    EXPECT_GT(bus, 3000) << "the bus";
    int black = pic.count(0, 0, w - 1, h - 1, [](int r, int g, int b) { return r < 12 && g < 12 && b < 12; });
    EXPECT_LT(black, w * h / 10) << "no black view";
}

TEST_F(Scenario, DrivingPicturesShowTheVehicleTheRoadAndTheControls) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv leaks("ASAN_OPTIONS", asanOptionsWithoutLeakChecks());
    struct Shot {
        int scene;
        const char* frames;
        const char* input;
    };
    for (const Shot& s : {Shot{18, "1560", "win"}, Shot{19, "1080", "win"}}) {
        SCOPED_TRACE(s.scene);
        fs::path shot = dir_ / ("play_" + std::to_string(s.scene) + ".png");
        Outcome r = runBare({"--headless", "--scene", std::to_string(s.scene), "--ads", "none", "--frames", s.frames,
                             "--input", script(s.scene, s.input), "--screenshot", shot.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        Picture pic;
        ASSERT_TRUE(pic.load(shot.string()));
        ASSERT_EQ(pic.width, 800);
        int w = pic.width, h = pic.height;
        // The road: dark grey asphalt across the lower middle of the view.
        int road = pic.count(250, h / 2, w - 250, h - 60,
                             [](int r, int g, int b) { return r < 80 && g < 80 && b < 90 && std::abs(r - b) < 20 && r > 35; });
        EXPECT_GT(road, 8000) << "asphalt";
        if (s.scene == 18) {
            // The yellow bus ahead of the camera, and the package car's white pedals at the lower right.
            int bus = pic.count(300, 120, 500, 320, [](int r, int g, int b) { return r > 150 && g > 100 && b < 60 && r > g + 20; });
            EXPECT_GT(bus, 3000) << "the bus";
            int wheel = pic.count(20, 290, 200, h - 1, [](int r, int g, int b) { return r < 70 && g < 70 && b < 70 && r > 30; });
            EXPECT_GT(wheel, 3000) << "the bus's on-screen steering wheel";
            int pedals = pic.count(560, 320, w - 1, h - 1, [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; });
            EXPECT_GT(pedals, 5000) << "the pedals";
        } else {
            // The red car, the green GAS pad at the lower right and the steering wheel's dark rim at the lower left.
            // The car's body is a shaped model in shaded paint: a darker red than a flat box.
            int car = pic.count(300, 150, 500, 320,
                                [](int r, int g, int b) { return r > 90 && g < 50 && b < 50 && r > 2 * g; });
            EXPECT_GT(car, 700) << "the car";
            int gas = pic.count(680, 330, w - 1, h - 1, [](int r, int g, int b) { return g > 120 && r < 80 && b < 80; });
            EXPECT_GT(gas, 2000) << "the GAS pad";
            int wheel = pic.count(20, 290, 200, h - 1, [](int r, int g, int b) { return r < 70 && g < 70 && b < 70 && r > 30; });
            EXPECT_GT(wheel, 3000) << "the steering wheel";
        }
    }
}
#endif
