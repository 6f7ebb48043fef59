/*
 * Answers questions about a scene index from constant data, keeping no state. Limits and rewards
 * are array lookups; briefings and race rules are chosen in code. An unknown index makes timeLimit
 * throw, while the other lookups return a neutral value: false, empty text or -1.
 */
#include "level/LevelTables.hpp"

#include <array>
#include <stdexcept>

namespace level_tables {

namespace {

// Time limit in seconds by scene index (0: the scene has no level timer of its own).
constexpr std::array<int, 23> kTimeLimits = {180, 0,   0,   50,  70,  90,  50,  70,  90,  50,  70, 90,
                                             90,  300, 300, 300, 300, 300, 200, 200, 200, 200, 220};

// Holds 17 - 3 + 1 = 15 labels, read at scene - 3: scene 3 gives "100$", scene 17 "3400$". If the
// level range grows without a new label, the last entries become null pointers and still compile.
constexpr std::array<const char*, kLastLevelScene - kFirstLevelScene + 1> kRewardLabels = {
    "100$", "500$", "800$", "1200$", "1600$", "1800$", "2000$", "2200$",
    "2600$", "2800$", "3000$", "3100$", "3200$", "3300$", "3400$"};

}  // namespace

int timeLimit(int scene) {
    // Only an index outside 0 to 22 throws; scene 1 is in the table and returns its 0.
    if (scene < 0 || scene >= static_cast<int>(kTimeLimits.size()))
        throw std::runtime_error("scene " + std::to_string(scene) + " has no time limit: the table covers scenes 0 to " +
                                 std::to_string(kTimeLimits.size() - 1));
    return kTimeLimits[static_cast<size_t>(scene)];
}

bool hasTimeLimit(int scene) {
    // The range tests come first so that the table is never read out of bounds.
    return scene >= 0 && scene < static_cast<int>(kTimeLimits.size()) && kTimeLimits[static_cast<size_t>(scene)] > 0;
}

const char* rewardLabel(int scene) { return isLevelScene(scene) ? kRewardLabels[scene - kFirstLevelScene] : ""; }

std::string briefing(int scene) {
    // A scene without a case, such as 0, gets empty text, and MissionBriefing::start then types
    // nothing.
    switch (scene) {
        case 3:
        case 7: return "Jump into pool, and swimmng fast to win.";
        case 4:
        case 8:
        case 11: return "Go to the other side and complete one lap \n and complete race fast.";
        case 5:
        case 9:
        case 13: return "Don't breath fast, and swimm and \n won the race.";
        case 6:
        case 10:
        case 12: return "Our mission is to swimming pool race and complete all the laps first.";
        case 15:
            return "Drive car to the restaurant and enter the drive \nthru path, order the pizza, take the hot "
                   "pizza\n from counter, pay your bill and enjoy hot\n pizza.";
        case 16: return "Our mission is to deliver three large pizzas to \n street # 7, house # 5.";
        case 17: return "Go to the restaurant and walk toward the \n highlighted table to order the pizza";
        default: return "";
    }
}

int lastWinningFinish(int scene) {
    // Three levels each allow third, second, first place.
    if (scene >= 3 && scene <= 5) return 2;
    // In scene 7 the player still wins with one opponent already home, but not with two.
    if (scene >= 6 && scene <= 8) return 1;
    if (scene >= 9 && scene <= 11) return 0;
    return -1;
}

}  // namespace level_tables
