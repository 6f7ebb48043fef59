#pragma once
// What `swimrace --version` prints: the game's own version and the versions of the libraries
// this build uses.
#include <string>

namespace swim::app {

// The game's version: raised with every release to players.
inline constexpr const char* kGameVersion = "0.9.0";

// "swimrace 0.9.0" and one line per library: Bullet, nlohmann-json (as compiled in), SDL2 and
// OpenAL Soft (as the program finds them linked when it runs; builds without the window layer
// say they have none).
std::string versionText();

}  // namespace swim::app
