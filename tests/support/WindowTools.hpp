#pragma once
// The tools the window tests drive a real window with (xvfb-run, xdotool, ImageMagick's import).
// Where one is missing the test is skipped: a developer's machine may lack them. In CI (SWIM_CI
// set, as .ci/run sets it), whose scripts/install-deps installs them all, a missing tool fails the
// test instead: a window test that never ran must not count as passed there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace swim::test_support {

inline bool onPath(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// The tools of the list that are not on the PATH, ", " between them.
inline std::string missingTools(std::initializer_list<const char*> tools) {
    std::string missing;
    for (const char* t : tools)
        if (!onPath(t)) missing += (missing.empty() ? "" : ", ") + std::string(t);
    return missing;
}

inline bool inCi() {
    const char* ci = std::getenv("SWIM_CI");
    return ci && *ci && std::string(ci) != "0";
}

}  // namespace swim::test_support

// At the start of a test body: skips it (or, in CI, fails it) when a tool is missing.
#define SWIM_NEEDS_TOOLS(...)                                                                        \
    if (const std::string missing_ = ::swim::test_support::missingTools({__VA_ARGS__}); !missing_.empty()) { \
        if (::swim::test_support::inCi()) FAIL() << "CI installs these tools, but they are missing: " << missing_; \
        GTEST_SKIP() << "needs " << missing_;                                                          \
    }
