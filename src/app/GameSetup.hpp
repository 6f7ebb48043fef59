#pragma once
// Start-up shared by the headless runner and the window: the manifest, the stored settings file,
// the runtime with its physics and package stand-ins.
#include <functional>
#include <memory>
#include <string>

#include "app/RunnerOptions.hpp"
#include "engine/core/Runtime.hpp"

namespace swim::app {

// The stored-settings file: --store, else settings.txt in the user's data folder
// ($XDG_DATA_HOME/swimrace, or ~/.local/share/swimrace). Window mode asks SDL for the same folder
// (SDL_GetPrefPath with no organisation), which also finds the right place on phones.
std::string storePathFor(const RunnerOptions& options);

// Builds the runtime and loads the first scene. On failure returns null and sets `error` to one
// line; the details are in the log. Sound is the silent layer (it records what plays), unless
// `soundDevice` asks for the machine's sound device (window builds): without one the log gets
// one notice and the game runs silent.
// The input script's joystick commands: the first joystick of that name that takes part in the
// scene is held at the value or let go; false when there is none. Letting go also finds one that
// was hidden meanwhile (hiding it already let go), so a script can end its push after the level
// hid the controls.
bool driveJoystick(engine::Runtime& rt, const std::string& name, Vec2 value, bool release);

std::unique_ptr<engine::Runtime> startGame(const RunnerOptions& options, std::function<void(const std::string&)> logSink,
                                           std::string& error, bool soundDevice = false);

}  // namespace swim::app
