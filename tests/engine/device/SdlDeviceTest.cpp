// The device layer's folder for stored settings is the one headless runs use.
#ifdef SWIM_WINDOW
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/GameSetup.hpp"
#include "engine/device/SdlDevice.hpp"

namespace swim {
namespace {

// Points XDG_DATA_HOME at a private folder and asks both sides for their path, so the user's own
// settings are not touched.
TEST(SdlDevice, WindowAndHeadlessRunsKeepSettingsInTheSameFile) {
    namespace fs = std::filesystem;
    // The pid keeps test runs that happen at the same time apart.
    fs::path home = fs::path(testing::TempDir()) / ("swim_prefs_" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because changing the environment can invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::string window = engine::sdl::prefStorePath();
    std::string headless = app::storePathFor(app::RunnerOptions{});
    // Restored before the checks, and unset if it was not set before, so later tests see the
    // original environment.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(window, (home / "swimrace" / "settings.txt").string());
    // Compared in normal form, so a doubled separator does not count as a difference.
    EXPECT_EQ(fs::path(window).lexically_normal(), fs::path(headless).lexically_normal());
    EXPECT_TRUE(fs::is_directory(home / "swimrace")) << "SDL makes the folder";
    fs::remove_all(home);
}

// "LLVM 15.0.6" appears both in a software renderer's name and in a Radeon's, so that text alone
// must not decide. An empty name counts as hardware.
TEST(SdlDevice, TellsTheRenderersThatDrawInSoftwareFromThoseOfAGpu) {
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Apple Software Renderer", true},
        {"Software Rasterizer", true},
        {"Microsoft Basic Render Driver", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"Adreno (TM) 640", false},
        {"Mali-G78", false},
        {"", false},
    };
    for (const auto& [name, software] : names)
        EXPECT_EQ(engine::sdl::isSoftwareRasteriser(name), software) << '"' << name << '"';
}

}  // namespace
}  // namespace swim
#endif
