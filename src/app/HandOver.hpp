#pragma once
// Where the program is built in two (a lean headless one and the whole game beside it), the lean
// one passes runs that need the window, drawing or sound layers over to the whole one.
#include "app/RunnerOptions.hpp"

namespace swim::app {

// A window, a headless picture (--screenshot) or the libraries' versions (--version, which asks
// the window and sound libraries themselves).
bool needsWindowLayers(const RunnerOptions& options);

// Replaces this process with `program` from this program's own folder, given the same arguments;
// returns only when that fails, with exit status 2 (one line on standard error).
int handOver(const char* program, char** argv);

}  // namespace swim::app
