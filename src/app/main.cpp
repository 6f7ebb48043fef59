// swimrace: the game. For now it runs headless; see --help.
#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessRunner.hpp"
#include "app/RunnerOptions.hpp"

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
    if (!parsed.options.headless) {
        std::fprintf(stderr, "swimrace: this build has no window yet; run it with --headless\n");
        return 2;
    }
    return swim::app::runHeadless(parsed.options);
}
