// swimrace: the game. Opens its window by default; --headless runs it without one (see --help).
#include <cstdio>
#include <string>
#include <vector>

#include "app/DumpPrint.hpp"
#include "app/HandOver.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/RunnerOptions.hpp"
#include "app/Version.hpp"
#include "app/WindowRunner.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = swim::app::parseRunnerOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "swimrace: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(swim::app::usageText().c_str(), stdout);
        return 0;
    }
#ifdef SWIM_HAND_OVER_TO
    // This program is built without the window, drawing and sound layers (a headless run starts
    // faster without them); the whole game, built beside it, takes what needs them.
    if (parsed.options.printDump.empty() && swim::app::needsWindowLayers(parsed.options))
        return swim::app::handOver(SWIM_HAND_OVER_TO, argv);
#endif
    if (parsed.options.version) {
        std::fputs(swim::app::versionText().c_str(), stdout);
        return 0;
    }
    if (!parsed.options.printDump.empty()) return swim::app::printDumpFile(parsed.options.printDump);
    // Builds without the window layer answer window mode with one line and status 2.
    if (!parsed.options.headless) return swim::app::runWindow(parsed.options);
    return swim::app::runHeadless(parsed.options);
}
