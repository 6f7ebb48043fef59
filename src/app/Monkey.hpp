#pragma once
// The monkey: plays a scene headless for a number of frames with seeded random input (taps,
// drags, several fingers at once, keys, the horizontal axis, tilt, on-screen joystick pushes),
// aimed mostly at the buttons and the objects with colliders the scene shows, so that it gets
// into the dialogs, the pause, the restarts and the scene changes. A game that quits is started
// again. It measures what a long play-through does to memory and frame time.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/RunnerOptions.hpp"

namespace swim::app {

struct MonkeyOptions {
    RunnerOptions run;       // scene, dt, manifest, store, platform, screen size
    long frames = 10000;
    std::uint64_t seed = 1;
};

struct MonkeyReport {
    long frames = 0;
    std::set<int> scenesVisited;
    std::map<int, long> framesIn;          // frames played in each scene
    long sceneLoads = 0;                   // scene loads, restarts of a level included
    long restarts = 0;                     // the game quit and was started again
    long errors = 0;                       // "[error]" lines logged
    std::map<std::string, long> errorLines;  // the first distinct ones, with their counts
    long peakKb = 0;                       // peak resident memory of the process
    long warmKb = 0, endKb = 0;            // resident memory after the warm-up and at the end
    double startFrameMs = 0, endFrameMs = 0;  // mean frame time just after the warm-up and at the end
    std::string startError;                // set when the game could not start at all
};

MonkeyReport runMonkey(const MonkeyOptions& options);

// One line per scene, as scripts/soak prints it.
std::string describe(const MonkeyReport& r, int scene);

}  // namespace swim::app
