// Keeps saving the stored settings until it is killed, for the crash test.
//
//   settings_writer PATH [KEYS]
//
// Each round writes one whole consistent state: keys k0..k(KEYS-1) and "gen" all hold the round
// number g. After the save returns it prints "saved g" and flushes stdout, so whatever the
// killer has read is known to be on disk. At start it checks the state it loaded, prints
// "ready g" with the loaded generation, and goes on from g + 1.
#include "engine/core/SettingsStore.hpp"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: settings_writer PATH [KEYS]\n");
        return 64;
    }
    const int keyCount = argc == 3 ? std::atoi(argv[2]) : 20;
    if (keyCount < 1 || keyCount > 10000) {
        std::fprintf(stderr, "settings_writer: KEYS must be 1..10000, got %s\n", argv[2]);
        return 64;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < keyCount; ++i) keys.push_back("k" + std::to_string(i));

    swim::engine::SettingsStore store(argv[1], [](const std::string& line) {
        std::fprintf(stderr, "settings_writer: %s\n", line.c_str());
    });
    int gen = store.getInt("gen", 0);
    if (store.hasKey("gen")) {
        for (const auto& k : keys) {
            if (store.getInt(k, -1) != gen) {
                std::fprintf(stderr, "settings_writer: %s holds %d but gen is %d\n", k.c_str(),
                             store.getInt(k, -1), gen);
                return 2;
            }
        }
    }
    std::printf("ready %d\n", gen);
    if (std::fflush(stdout) != 0) return 3;

    while (gen < INT_MAX) {
        ++gen;
        for (const auto& k : keys) store.setInt(k, gen);
        store.setInt("gen", gen);
        if (!store.flush()) return 1;  // the store has logged why
        std::printf("saved %d\n", gen);
        if (std::fflush(stdout) != 0) return 3;  // the reader went away
    }
    return 4;
}
