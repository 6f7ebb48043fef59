// The driving levels played by hand, roughly: each shipped script with every key command moved by a
// random -3 to +3 frames (ten seeded draws), as a driver's timing would wander. A winning script
// must still win in at least 8 of 10 draws, and every losing script must lose in every draw. Each
// run is the real program, headless, in a folder of its own. The car race's winning lap is a blind
// lap of held keys too: it holds up because the car settles onto each straight when the wheel is
// let go, so a turn a few frames long or short still ends on the line (RaceDriverTest shows the
// race won by drivers who watch the road as well).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRun.hpp"
#include "support/Jitter.hpp"

#ifndef SWIM_SOURCE_DIR
#error "SWIM_SOURCE_DIR must name the repository root"
#endif

namespace fs = std::filesystem;
using namespace swim::test_support;

namespace {

constexpr int kDraws = 10;

struct DrivingCase {
    int scene;
    std::string kind;  // the shipped script <scene file stem>_KIND.input
    bool wins;
};

class DrivingJitter : public Scenario, public ::testing::WithParamInterface<DrivingCase> {
protected:
    // Whether the draw `seed` of the case's script ended on the "Level complete" dialog.
    bool won(unsigned seed, std::string& describe) {
        const DrivingCase& c = GetParam();
        std::string shipped = readFile(swim::test_support::script(c.scene, c.kind));
        fs::path script = write(c.kind + "_" + std::to_string(seed) + ".input", jittered(shipped, seed));
        Outcome r = run({"--scene", std::to_string(c.scene), "--ads", "none", "--input", script.string()});
        describe = c.kind + " draw " + std::to_string(seed) + ": " + r.describe();
        EXPECT_EQ(r.status, 0) << describe;
        EXPECT_EQ(r.countStartingWith("[error]"), 0) << describe;
        return r.status == 0 && shown(r.final(), "UI/Success");
    }
};

TEST_P(DrivingJitter, AWanderingHandStillWinsTheWinningDriveAndLosesTheLosingOnes) {
    const DrivingCase& c = GetParam();
    int wins = 0;
    std::string lost;
    for (unsigned seed = 1; seed <= kDraws; ++seed) {
        std::string describe;
        bool w = won(seed, describe);
        if (!c.wins) {
            EXPECT_FALSE(w) << describe;
        } else if (!w) {
            lost += describe + "\n";
        }
        wins += w ? 1 : 0;
    }
    if (c.wins) {
        EXPECT_GE(wins, 8) << "won " << wins << " of " << kDraws << "; the lost ones:\n" << lost;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DrivingJitter,
                         ::testing::Values(DrivingCase{18, "win", true}, DrivingCase{18, "lose_lives", false},
                                           DrivingCase{18, "lose_pedestrian", false},
                                           DrivingCase{18, "lose_water", false}, DrivingCase{19, "win", true},
                                           DrivingCase{19, "lose_lives", false}, DrivingCase{19, "lose_time", false}),
                         [](const auto& info) { return "Scene" + std::to_string(info.param.scene) + "_" + info.param.kind; });

}  // namespace
