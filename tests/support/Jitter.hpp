#pragma once
// A shipped input script played by a less exact hand: the same presses, each a few frames early
// or late.
#include <cstdio>
#include <random>
#include <sstream>
#include <string>

namespace swim::test_support {

// The script with each "at SECONDS key..." or "at SECONDS joystick..." line moved by a whole
// number of frames from -3 to +3 (at 60 frames a second), drawn from `seed`; every other line
// (taps of on-screen buttons, dumps, quit) as it was.
inline std::string jittered(const std::string& script, unsigned seed) {
    std::mt19937 draw(seed);
    std::uniform_int_distribution<int> frames(-3, 3);
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string at, command;
        double t = 0;
        if ((words >> at >> t) && at == "at" && (words >> std::ws, std::getline(words, command)) &&
            (command.rfind("key", 0) == 0 || command.rfind("joystick", 0) == 0)) {
            char moved[32];
            std::snprintf(moved, sizeof moved, "%.4f", t + frames(draw) / 60.0);
            out += std::string("at ") + moved + " " + command + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace swim::test_support
