// The helicopter level (scene 20) played by the real program, headless, from its shipped input
// scripts: the car driven to the heliport, the swap to the helicopter and back and again, the
// flight over the river and the landing on the tower's pad; lost by crashing the car, by
// hanging too high over the pad until the time runs out, and by a fast fly-by low over the pad
// (no landing) and then the time. The checks read the run's log and state
// dumps; the same scripts played with their timing wandering. In window builds also a picture of
// the level in flight.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "support/GameRun.hpp"
#include "support/Jitter.hpp"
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

std::string script(const std::string& kind) { return swim::test_support::script(20, kind); }

double coord(const json& dump, const std::string& path, int axis) {
    const json& o = objectAt(dump, path);
    return o.is_object() ? o["position"][axis].get<double>() : -1e9;
}

int rotorPlays(const json& dump) {
    int n = 0;
    for (const json& p : dump["audio"]) n += p.value("clip", "") == "rotor" ? 1 : 0;
    return n;
}

// Which of the two vehicles has the level, as the swap buttons leave it: each row is an object
// that shows in one mode only.
void expectMode(const json& dump, bool flying) {
    const struct {
        const char* path;
        bool whileFlying;
    } rows[] = {
        {"Heli", true},           {"FlightControls/joy1", true}, {"FlightControls/joy2", true},
        {"HeliCamera", true},     {"Swap/Drive", true},          {"CarRig", false},
        {"CarRig/HUD/GasPad", false}, {"CarCamera", false},      {"Swap/Fly", false},
    };
    for (const auto& r : rows) EXPECT_EQ(shown(dump, r.path), r.whileFlying == flying) << r.path;
    for (const char* d : {"Gas", "Brake", "Gear", "Horn", "View"})
        EXPECT_EQ(enabledIn(dump, std::string("Controls/Driving/") + d, "UiImage"), !flying) << d;
    EXPECT_EQ(enabledIn(dump, "Heli", "VehicleCameraSettings"), flying);
    EXPECT_EQ(enabledIn(dump, "CarRig", "VehicleCameraSettings"), !flying);
}

// The result of a finished level: one dialog, time stopped, the swap buttons and the sticks gone
// with it (the dialogs hide them as they hide a level's walking joysticks).
// A result dialog also hides both swap buttons and the sticks.
void expectFlightDialog(const json& dump, const std::string& panel) {
    swim::test_support::expectDialog(dump, panel);
    EXPECT_FALSE(shown(dump, "Swap/Fly"));
    EXPECT_FALSE(shown(dump, "Swap/Drive"));
    EXPECT_FALSE(shown(dump, "FlightControls/joy2"));
}

}  // namespace

TEST_F(Scenario, FlightLevelIsWonByLandingTheHelicopterOnTheTowersPad) {
    Outcome r = run({"--scene", "20", "--ads", "none", "--input", script("win")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("Bus Takra with Cone "), 0) << "a clean drive touches nothing";

    // The driver's view: on by the level's VIEW button, off by the car's C key; the button's face
    // follows either way.
    for (const auto& [name, on] : {std::pair{"view_on.json", true}, std::pair{"view_off.json", false}}) {
        json view = r.dump(name);
        EXPECT_EQ(shown(view, "CarRig/Car/InteriorCam"), on) << name;
        EXPECT_EQ(fieldOf(view, "CarRig/CamButton", "SpriteRenderer", "sprite"), on ? "circle" : "button") << name;
        EXPECT_EQ(fieldOf(view, "CarRig/Car", "CarController", "camS"), on) << name;
    }

    // FLY appears only once the car has reached the heliport.
    EXPECT_FALSE(shown(r.dump("view_on.json"), "Swap/Fly")) << "on the road, 3 s in";
    EXPECT_EQ(r.countStartingWith("[gate] Swap/Fly shown"), 1);

    // FLY at the heliport: the helicopter on its take-off ring, the car and its pads gone.
    json parked = r.dump("flying_parked.json");
    expectMode(parked, true);
    EXPECT_NEAR(coord(parked, "Heli", 0), 4.0, 0.01);
    EXPECT_NEAR(coord(parked, "Heli", 2), 85.0, 0.01);
    // DRIVE: the car again, waiting in the car park.
    json driving = r.dump("driving_again.json");
    expectMode(driving, false);
    EXPECT_NEAR(coord(driving, "CarRig/Car", 0), -6.0, 0.05);
    EXPECT_NEAR(coord(driving, "CarRig/Car", 2), 85.0, 0.05);

    // Flying over the river: high, nose down into the forward flight, the tower ahead.
    json flying = r.dump("in_flight.json");
    expectMode(flying, true);
    EXPECT_GT(coord(flying, "Heli", 1), 20.0);
    EXPECT_GT(fieldOf(flying, "Heli", "FlightBody", "pitch").get<double>(), 10.0);
    EXPECT_FALSE(shown(flying, "UI/Success"));

    // Hovering over the pad, more than 5 units up: not landed yet.
    json over = r.dump("over_pad.json");
    EXPECT_NEAR(coord(over, "Heli", 0), 24.0, 1.5);
    EXPECT_NEAR(coord(over, "Heli", 2), 165.0, 1.5);
    EXPECT_FALSE(shown(over, "UI/Success"));
    EXPECT_TRUE(fieldOf(over, "Heli", "HelicopterLanding", "a").get<bool>());

    json end = r.dump("final.json");
    expectFlightDialog(end, "UI/Success");
    EXPECT_FALSE(fieldOf(end, "Heli", "HelicopterLanding", "a").get<bool>());
    EXPECT_FALSE(shown(end, "FlightControls/joy1"));
    EXPECT_FALSE(shown(end, "FlightControls/joy2"));
    EXPECT_NEAR(coord(end, "Heli", 0), 24.0, 2.5) << "over the pad";
    EXPECT_NEAR(coord(end, "Heli", 2), 165.0, 2.5);
    // Touched down: within 1.25 of the pad's top (its skids a quarter unit over it at most), slow.
    EXPECT_LT(coord(end, "Heli", 1), 12.3 + 1.25 + 1e-3) << "on the pad, not over it";
    EXPECT_LE(fieldOf(end, "Heli", "HelicopterLanding", "groundSpeed").get<double>(), 1.5);
    EXPECT_LE(std::abs(fieldOf(end, "Heli", "HelicopterLanding", "climbSpeed").get<double>()), 1.5);
    EXPECT_EQ(stored(end, "LevelOpen"), 19);
    EXPECT_EQ(livesShown(end), 3);
    // The rotor started once each time the helicopter came out, and was then left running.
    EXPECT_EQ(rotorPlays(end), 2);
}

TEST_F(Scenario, FlightLevelIsLostByCrashingTheCarOrOnTime) {
    const struct {
        const char* kind;
        const char* panel;
        int lives;
    } losses[] = {
        {"lose_lives", "UI/Failed", 0},
        {"lose_time", "UI/TimesUp", 3},
        {"lose_flyby", "UI/TimesUp", 3},
    };
    for (const auto& l : losses) {
        SCOPED_TRACE(l.kind);
        Outcome r = run({"--scene", "20", "--ads", "none", "--input", script(l.kind)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
        json end = r.dump("final.json");
        expectFlightDialog(end, l.panel);
        EXPECT_EQ(livesShown(end), l.lives);
        EXPECT_FALSE(stored(end, "LevelOpen").has_value()) << "a lost level opens nothing";
        EXPECT_TRUE(fieldOf(end, "Heli", "HelicopterLanding", "a").get<bool>()) << "no landing was declared";
        if (std::string(l.panel) == "UI/Failed") {
            EXPECT_EQ(r.count("Bhai g dobara start karo"), 1) << "one failure, one dialog";
            EXPECT_EQ(fieldOf(end, "CarRig/Car", "RigidBody", "isKinematic"), true) << "the car is frozen";
            EXPECT_FALSE(shown(end, "CarCamera"));
        } else if (std::string(l.kind) == "lose_time") {
            // Hung over the pad the whole time, too high for the landing ray.
            json hovering = r.dump("hovering.json");
            EXPECT_NEAR(coord(hovering, "Heli", 0), 24.0, 1.5);
            EXPECT_NEAR(coord(hovering, "Heli", 2), 165.0, 1.5);
            EXPECT_GT(coord(end, "Heli", 1) - 12.3, 5.0);
            EXPECT_EQ(rotorPlays(end), 1);
        } else {
            // Over the pad at full speed, nose down and about 3 above it (well within the landing
            // ray's 5 units): flying over it is no landing.
            json over = r.dump("over_pad.json");
            EXPECT_NEAR(coord(over, "Heli", 0), 24.0, 4.0);
            EXPECT_NEAR(coord(over, "Heli", 2), 165.0, 4.0);
            EXPECT_LT(coord(over, "Heli", 1) - 12.3, 4.0);
            EXPECT_GT(fieldOf(over, "Heli", "HelicopterLanding", "groundSpeed").get<double>(), 8.0);
            EXPECT_GT(fieldOf(over, "Heli", "FlightBody", "pitch").get<double>(), 10.0);
            EXPECT_FALSE(shown(over, "UI/Success"));
            EXPECT_GT(coord(end, "Heli", 2), 175.0) << "flown on past the tower";
        }
    }
}

// Paused in flight: time stops, the swap buttons and the sticks go with the pause panel; resumed,
// the helicopter's sticks and DRIVE are back and the car's FLY stays away.
TEST_F(Scenario, FlightPausedInTheAirResumesWithTheHelicoptersControls) {
    fs::path s = write("pause.input",
                       "at 0.5 key-down w\nat 8.2 key-up w\nat 8.2 key-down s\nat 10.2 key-up s\n"
                       "at 10.5 tap-button CarToHelicopterSwap.Policecar\n"
                       "at 11.0 joystick joy1 0 1\n"
                       "at 13.0 tap-object controllers/pause\n"
                       "at 13.5 dump paused.json\n"
                       "at 14.0 tap-button GameDialogs.Btn_Resume\n"
                       "at 14.5 dump resumed.json\n"
                       "at 14.6 quit\n");
    Outcome r = run({"--scene", "20", "--ads", "none", "--input", s.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    json paused = r.dump("paused.json");
    EXPECT_EQ(timeScale(paused), 0.0);
    EXPECT_TRUE(shown(paused, "UI/Paused"));
    EXPECT_FALSE(shown(paused, "Swap/Drive"));
    EXPECT_FALSE(shown(paused, "FlightControls/joy1"));
    json resumed = r.dump("resumed.json");
    EXPECT_EQ(timeScale(resumed), 1.0);
    EXPECT_FALSE(shown(resumed, "UI/Paused"));
    expectMode(resumed, true);
    // The pause let go of the stick (as a finger lets go): it eases out of its climb and hovers.
    EXPECT_GE(coord(resumed, "Heli", 1), coord(paused, "Heli", 1)) << "it does not fall";
    EXPECT_FALSE(fieldOf(resumed, "FlightControls/joy1", "FlightStick", "pushed").get<bool>());
}

// On a phone the fingers drive and fly: a finger on GAS takes the car to the heliport, then, dragged
// up on the left stick it climbs, on the right stick it flies forward; the keys of a desktop count
// for nothing there.
TEST_F(Scenario, FlightOnAPhoneTheFingersFlyAndTheKeysDoNot) {
    fs::path s = write("touch.input",
                       "at 0.5 touch 2 began 730 400\n"
                       "at 0.55 touch 2 stationary 730 400\n"
                       "at 9.0 touch 2 ended 730 400\n"
                       "at 9.0 dump at_heliport.json\n"
                       "at 12.5 tap-button CarToHelicopterSwap.Policecar\n"
                       "at 13.0 key-down w\n"
                       "at 13.5 dump keys.json\n"
                       "at 13.5 key-up w\n"
                       "at 14.0 touch 0 began 115 355\n"
                       "at 14.05 touch 0 moved 115 290\n"
                       "at 14.1 touch 0 stationary 115 290\n"
                       "at 16.0 touch 0 ended 115 290\n"
                       "at 16.0 dump climbed.json\n"
                       "at 16.5 touch 1 began 685 355\n"
                       "at 16.55 touch 1 moved 685 290\n"
                       "at 16.6 touch 1 stationary 685 290\n"
                       "at 18.5 dump flown.json\n"
                       "at 18.6 quit\n");
    Outcome r = run({"--scene", "20", "--platform", "android", "--ads", "none", "--input", s.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shown(r.dump("at_heliport.json"), "Swap/Fly")) << "the finger on GAS drove the car to the heliport";
    EXPECT_NEAR(coord(r.dump("keys.json"), "Heli", 1), 1.05, 0.01) << "W climbs nothing on a phone";
    json climbed = r.dump("climbed.json");
    EXPECT_GT(coord(climbed, "Heli", 1), 5.0);
    EXPECT_GT(coord(r.dump("flown.json"), "Heli", 2), coord(climbed, "Heli", 2) + 5.0);
}

#ifdef SWIM_WINDOW
TEST_F(Scenario, FlightPictureShowsTheHelicopterThePadAndBothSticks) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv leaks("ASAN_OPTIONS", asanOptionsWithoutLeakChecks());
    fs::path shot = dir_ / "flight.png";
    // 23 s in: flying towards the tower, its pad in view.
    Outcome r = runBare({"--headless", "--scene", "20", "--ads", "none", "--frames", "1380", "--input", script("win"),
                         "--screenshot", shot.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture pic;
    ASSERT_TRUE(pic.load(shot.string()));
    ASSERT_EQ(pic.width, 800);
    int h = pic.height;
    // The blue helicopter in the middle of the view.
    int heli = pic.count(330, 170, 470, 300, [](int r, int g, int b) { return b > 110 && r < 60 && g < 80; });
    EXPECT_GT(heli, 500) << "the helicopter";
    // The pad's green on the tower's roof, above and right of the helicopter, through the haze:
    // bluer than the grass round the tower (which has less blue than red).
    int pad = pic.count(400, 150, 520, 200, [](int r, int g, int b) { return g > r + 30 && b > r + 5 && g > b + 10; });
    EXPECT_GT(pad, 800) << "the landing pad";
    // The two sticks: light round bases at the lower left and lower right, each with its knob.
    for (int x0 : {30, 600}) {
        int light = pic.count(x0, h - 210, x0 + 170, h - 40, [](int r, int g, int b) { return r > 175 && g > 175 && b > 175; });
        EXPECT_GT(light, 2500) << "the stick at x " << x0;
    }
}
#endif

// Played by a less exact hand: every key and stick command of each script moved by -3 to +3
// frames (ten seeded draws). The winning flight still lands in at least 8 of 10; the losing
// scripts lose every time.
TEST_F(Scenario, FlightLevelScriptsHoldUpUnderAWanderingHand) {
    constexpr unsigned kDraws = 10;
    for (const char* kind : {"win", "lose_lives", "lose_time", "lose_flyby"}) {
        SCOPED_TRACE(kind);
        const bool winning = std::string(kind) == "win";
        int wins = 0;
        std::string lost;
        for (unsigned seed = 1; seed <= kDraws; ++seed) {
            fs::path s = write(std::string(kind) + "_" + std::to_string(seed) + ".input",
                               jittered(readFile(script(kind)), seed));
            Outcome r = run({"--scene", "20", "--ads", "none", "--input", s.string()});
            std::string describe = std::string(kind) + " draw " + std::to_string(seed) + ": " + r.describe();
            EXPECT_EQ(r.status, 0) << describe;
            EXPECT_EQ(r.countStartingWith("[error]"), 0) << describe;
            bool won = r.status == 0 && shown(r.final(), "UI/Success");
            if (!winning) {
                EXPECT_FALSE(won) << describe;
            }
            if (winning && !won) lost += describe + "\n";
            wins += won ? 1 : 0;
        }
        RecordProperty(std::string(kind) + "_wins", wins);
        if (winning) {
            EXPECT_GE(wins, 8) << "landed " << wins << " of " << kDraws << "; the others:\n" << lost;
        }
    }
}
