// The monkey: the same seed plays the same game, and its aim at buttons gets it out of the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/Monkey.hpp"

namespace {

swim::app::MonkeyReport play(std::uint64_t seed, const std::string& store) {
    swim::app::MonkeyOptions m;
    m.run.headless = true;
    m.run.scene = 0;
    m.run.store = store;
    m.frames = 3000;
    m.seed = seed;
    return swim::app::runMonkey(m);
}

TEST(Monkey, TheSameSeedPlaysTheSameGameAndLeavesTheMenu) {
    const auto folder = std::filesystem::temp_directory_path() / ("swim_monkey_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto a = play(5, (folder / "a.txt").string());
    const auto b = play(5, (folder / "b.txt").string());
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(a.startError.empty()) << a.startError;
    EXPECT_EQ(a.frames, 3000);
    EXPECT_EQ(a.framesIn, b.framesIn);
    EXPECT_EQ(a.sceneLoads, b.sceneLoads);
    EXPECT_EQ(a.errors, 0);
    for (const auto& [line, n] : a.errorLines) ADD_FAILURE() << n << "x " << line;
    // From the main menu through the level list into a level.
    EXPECT_GE(a.scenesVisited.size(), 3u);
    EXPECT_GT(a.sceneLoads, 2);
}

}  // namespace
