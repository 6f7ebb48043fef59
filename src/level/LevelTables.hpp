#pragma once
// The tables of the level flow keyed by scene index, in one place: which scenes are levels of the
// level selection, each scene's time limit, each level's reward label, the briefings and the
// swimming races' winning places. Level n (the level selection's button n) is scene n + 2. A new
// level scene needs its row in each table that its family reads (see "Adding a level" in
// docs/levels.md); the test LevelTables checks the shipped build against them.
#include <string>

namespace level_tables {

// The level scenes: the fifteen the level selection offers. Their intros take the start button.
constexpr int kFirstLevelScene = 3;
constexpr int kLastLevelScene = 17;
constexpr bool isLevelScene(int scene) { return scene >= kFirstLevelScene && scene <= kLastLevelScene; }
// The button label of a level scene (scene - 2).
constexpr int levelButton(int scene) { return scene - 2; }

// The level timer's limit in seconds. A scene past the table is a build mistake: it throws an
// error that names the scene and the table's end, which ends the hook that asked with a log line.
int timeLimit(int scene);
// Whether the time-limit table has a positive limit for the scene.
bool hasTimeLimit(int scene);

// The reward label shown by the level timer ("100$" ...) of a level scene, empty elsewhere.
const char* rewardLabel(int scene);

// The briefing that the briefing panel types in a scene, empty where the scene has none.
std::string briefing(int scene);

// A swimming race's rule: the most opponents that may have finished before the player for the
// race to be won (2: third place or better, 1: second, 0: first); -1 for a scene that is no
// swimming race.
int lastWinningFinish(int scene);

}  // namespace level_tables
