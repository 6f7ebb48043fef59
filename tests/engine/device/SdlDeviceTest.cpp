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

TEST(SdlDevice, WindowAndHeadlessRunsKeepSettingsInTheSameFile) {
    namespace fs = std::filesystem;
    fs::path home = fs::path(testing::TempDir()) / ("swim_prefs_" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::string window = engine::sdl::prefStorePath();
    std::string headless = app::storePathFor(app::RunnerOptions{});
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(window, (home / "swimrace" / "settings.txt").string());
    EXPECT_EQ(fs::path(window).lexically_normal(), fs::path(headless).lexically_normal());
    EXPECT_TRUE(fs::is_directory(home / "swimrace")) << "SDL makes the folder";
    fs::remove_all(home);
}

}  // namespace
}  // namespace swim
#endif
