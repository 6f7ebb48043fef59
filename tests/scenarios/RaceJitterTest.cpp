// The nine swimming levels played by hand, roughly: each level's shipped winning script with
// every key and joystick command moved by a random -3 to +3 frames (ten seeded draws), as a
// player's timing would wander. The race must still be won in at least 8 of 10 draws in levels
// 1 to 6 and 5 of 10 in levels 7 to 9, and the losing script must lose in every draw. Each run is
// the real program, headless, in a folder of its own.
#include <gtest/gtest.h>

#include <cmath>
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

const fs::path kLevels = fs::path(SWIM_SOURCE_DIR) / "assets/levels";
constexpr int kDraws = 10;

std::string shippedScript(int level, const std::string& kind) {
    char name[64];
    std::snprintf(name, sizeof name, "level_%02d_%s.input", level, kind.c_str());
    return readFile(kLevels / name);
}

struct JitterCase {
    int level;
    int mustWin;  // of kDraws
};

class RaceJitter : public Scenario, public ::testing::WithParamInterface<JitterCase> {
protected:
    struct Race {
        bool won = false;
        std::string describe;
    };
    Race play(const std::string& kind, unsigned seed) {
        const JitterCase& c = GetParam();
        std::string name = kind + "_" + std::to_string(seed) + ".input";
        fs::path script = write(name, jittered(shippedScript(c.level, kind), seed));
        Outcome r = run({"--scene", std::to_string(c.level + 2), "--ads", "none", "--input", script.string()});
        Race race;
        race.describe = kind + " draw " + std::to_string(seed) + ": " + r.describe();
        // A race that ended on a rope hides the joystick; a later command of the script for it
        // then ends the run. That race is lost.
        bool endedEarly = r.status == 2 && r.err.find("no on-screen joystick named") != std::string::npos;
        EXPECT_TRUE(r.status == 0 || endedEarly) << race.describe;
        EXPECT_EQ(r.countStartingWith("[error]"), 0) << race.describe;
        if (r.status == 0) race.won = shown(r.final(), "UI/Success");
        return race;
    }
};

TEST_P(RaceJitter, AWanderingHandStillWinsTheWinningRaceAndLosesTheLosingOne) {
    const JitterCase& c = GetParam();
    int wins = 0;
    std::string lost;
    for (unsigned seed = 1; seed <= kDraws; ++seed) {
        Race r = play("win", seed);
        if (r.won)
            ++wins;
        else
            lost += r.describe + "\n";
    }
    EXPECT_GE(wins, c.mustWin) << "won " << wins << " of " << kDraws << "; the lost ones:\n" << lost;

    for (unsigned seed = 1; seed <= kDraws; ++seed) {
        Race r = play("lose", seed);
        EXPECT_FALSE(r.won) << r.describe;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RaceJitter,
                         ::testing::Values(JitterCase{1, 8}, JitterCase{2, 8}, JitterCase{3, 8}, JitterCase{4, 8},
                                           JitterCase{5, 8}, JitterCase{6, 8}, JitterCase{7, 5}, JitterCase{8, 5},
                                           JitterCase{9, 5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The jitter itself: commands of the hand move by whole frames within three, the rest stays.
TEST(RaceJitterScript, MovesOnlyKeyAndJoystickCommandsByUpToThreeFrames) {
    const std::string script =
        "# a comment\n"
        "at 1 tap-object MD/LSB via HUD\n"
        "at 4.9 joystick Move_Turn_Joystick 0 1\n"
        "at 6 key-down left\n"
        "at 9 quit\n";
    bool anyMoved = false;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::istringstream out(jittered(script, seed));
        std::vector<std::string> lines;
        for (std::string l; std::getline(out, l);) lines.push_back(l);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "# a comment");
        EXPECT_EQ(lines[1], "at 1 tap-object MD/LSB via HUD");
        EXPECT_EQ(lines[4], "at 9 quit");
        const double base[] = {4.9, 6.0};
        const char* rest[] = {"joystick Move_Turn_Joystick 0 1", "key-down left"};
        for (int i = 0; i < 2; ++i) {
            std::istringstream words(lines[static_cast<size_t>(2 + i)]);
            std::string at, command;
            double t = 0;
            ASSERT_TRUE(words >> at >> t);
            std::getline(words >> std::ws, command);
            EXPECT_EQ(command, rest[i]);
            double frames = (t - base[i]) * 60.0;
            EXPECT_LE(std::abs(frames), 3.0 + 1e-6) << lines[static_cast<size_t>(2 + i)];
            EXPECT_NEAR(frames, std::round(frames), 0.01) << lines[static_cast<size_t>(2 + i)];
            anyMoved = anyMoved || std::abs(frames) > 0.5;
        }
    }
    EXPECT_TRUE(anyMoved);
}

}  // namespace
