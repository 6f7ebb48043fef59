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
// ($XDG_DATA_HOME/swimrace, or ~/.local/share/swimrace).
std::string storePathFor(const RunnerOptions& options);

// Builds the runtime and loads the first scene. On failure returns null and sets `error` to one
// line; the details are in the log.
std::unique_ptr<engine::Runtime> startGame(const RunnerOptions& options, std::function<void(const std::string&)> logSink,
                                           std::string& error);

}  // namespace swim::app
