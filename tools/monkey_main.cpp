// swimrace_monkey: plays one scene headless with seeded random input and prints one line of
// figures (frames, scenes visited, errors logged, memory, frame time).
//
//   swimrace_monkey [--scene N] [--frames N] [--seed N] [--store FILE] [--manifest FILE]
//                   [--dt SECONDS] [--platform NAME] [--max-growth-mb MB]
//
// The settings store is a file of its own (a fresh temporary one unless --store is given), never
// the player's. Exit status: 0; 1 when an error was logged, the game could not start, or
// memory grew by more than --max-growth-mb (default 1; not judged in sanitizer builds, whose
// address checker holds freed memory back) after the warm-up; 2 for bad arguments.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Monkey.hpp"
#include "app/RunnerOptions.hpp"
#include "app/TextTokens.hpp"

int main(int argc, char** argv) {
    using namespace swim::app;
    MonkeyOptions m;
#if defined(__SANITIZE_ADDRESS__)
    // The address checker keeps freed memory aside for a while (its quarantine), so memory grows
    // with every scene load there: growth is judged in normal builds only.
    double maxGrowthMb = 1e9;
#else
    double maxGrowthMb = 1.0;
#endif
    std::vector<std::string> runnerArgs{"--headless"};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "swimrace_monkey: %s needs %s\n", a.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--frames") {
            if (!text::parseWhole(value("a number of frames"), m.frames) || m.frames < 1) {
                std::fprintf(stderr, "swimrace_monkey: --frames needs a whole number from 1\n");
                return 2;
            }
        } else if (a == "--seed") {
            if (!text::parseWhole(value("a number"), m.seed)) {
                std::fprintf(stderr, "swimrace_monkey: --seed needs a whole number\n");
                return 2;
            }
        } else if (a == "--max-growth-mb") {
            if (!text::parseReal(value("megabytes"), maxGrowthMb)) {
                std::fprintf(stderr, "swimrace_monkey: --max-growth-mb needs a number\n");
                return 2;
            }
        } else if (a == "--scene" || a == "--store" || a == "--manifest" || a == "--dt" || a == "--platform") {
            runnerArgs.push_back(a);
            runnerArgs.push_back(value("a value"));
        } else {
            std::fprintf(stderr, "swimrace_monkey: unknown argument %s\n", text::shown(a).c_str());
            return 2;
        }
    }
    OptionsResult parsed = parseRunnerOptions(runnerArgs);
    if (!parsed.ok()) {
        std::fprintf(stderr, "swimrace_monkey: %s\n", parsed.error.c_str());
        return 2;
    }
    m.run = parsed.options;
    std::string tempStore;
    if (m.run.store.empty()) {
        tempStore = (std::filesystem::temp_directory_path() / ("swimrace-monkey-" + std::to_string(::getpid()))).string();
        m.run.store = tempStore + "/settings.txt";
    }
    MonkeyReport r = runMonkey(m);
    if (!tempStore.empty()) std::filesystem::remove_all(tempStore);
    if (!r.startError.empty()) {
        std::fprintf(stderr, "swimrace_monkey: scene %d: %s\n", m.run.scene, r.startError.c_str());
        return 1;
    }
    std::printf("%s\n", describe(r, m.run.scene).c_str());
    for (const auto& [line, count] : r.errorLines) std::printf("    %ldx %s\n", count, line.c_str());
    const double growthMb = double(r.endKb - r.warmKb) / 1024;
    bool bad = r.errors > 0;
    if (growthMb > maxGrowthMb) {
        std::printf("    memory grew %.1f MB after the warm-up (limit %.1f MB)\n", growthMb, maxGrowthMb);
        bad = true;
    }
    std::fflush(stdout);
    return bad ? 1 : 0;
}
