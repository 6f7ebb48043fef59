/*
 * Tells from the options whether a run needs the fuller program, and swaps this process for it. A
 * swap that works does not come back, so a caller can pass the returned value straight on as its
 * exit status.
 */
#include "app/HandOver.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__linux__)
#include <limits.h>
#include <unistd.h>
#endif

namespace swim::app {

bool needsWindowLayers(const RunnerOptions& options) {
    return !options.headless || !options.screenshot.empty() || options.version;
}

int handOver(const char* program, char** argv) {
#if defined(__linux__)
    // This program's own folder: the whole game is built beside it.
    char self[PATH_MAX];
    // readlink adds no terminating zero, so one byte is kept back for it.
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        std::string path(self);
        // The slash is kept: "/opt/game/lean" becomes "/opt/game/" followed by `program`.
        path = path.substr(0, path.find_last_of('/') + 1) + program;
        ::execv(path.c_str(), argv);
        std::fprintf(stderr, "swimrace: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
        return 2;
    }
    std::fprintf(stderr, "swimrace: cannot find its own folder to start %s: %s\n", program, std::strerror(errno));
#else
    (void)argv;
    std::fprintf(stderr, "swimrace: this build cannot start %s\n", program);
#endif
    return 2;
}

}  // namespace swim::app
