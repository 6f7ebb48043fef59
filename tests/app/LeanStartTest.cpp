// The headless program opens only the libraries it uses: the window, GL and sound libraries are
// left to the whole game built beside it, which still answers for a window, a picture and
// --version through the same program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifndef SWIM_BINARY
#error "SWIM_BINARY must name the built swimrace program"
#endif

namespace {

#if SWIM_WINDOW && defined(__linux__)
// What a shell command prints on its standard output.
std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

TEST(LeanStart, TheHeadlessProgramLoadsNoWindowGlOrSoundLibrary) {
    // The dynamic loader lists what the program would open, and runs nothing.
    std::string libraries = output(std::string("LD_TRACE_LOADED_OBJECTS=1 '") + SWIM_BINARY + "' --headless");
    EXPECT_NE(libraries.find("libBulletDynamics"), std::string::npos) << libraries;
    for (const char* unused : {"libSDL2", "libepoxy", "libopenal", "libGL", "libX11", "libpulse", "libasound"})
        EXPECT_EQ(libraries.find(unused), std::string::npos) << unused << " in\n" << libraries;
}

TEST(LeanStart, VersionStillNamesTheWindowAndSoundLibrariesWithTheirNumbers) {
    std::string text = output(std::string("'") + SWIM_BINARY + "' --version");
    for (const char* library : {"\n  Bullet         3.", "\n  SDL2           2.", "\n  OpenAL Soft    1."})
        EXPECT_NE(text.find(library), std::string::npos) << library << " in\n" << text;
}
#endif

}  // namespace
