// Replaying an input script: commands run in the frame they fall due whatever order the file
// lists them in, and commands due in the same frame run in file order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

TEST(InputScriptPlayer, CommandsRunWhenDueInFileOrderWithinAFrame) {
    TestGame game({{0, R"({"objects": [{"name": "Cam"}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto parsed = swim::app::parseInputScript(
        "frame 5 dump f5\n"
        "at 0.05 dump t0.05\n"  // the third frame at 1/60 s each
        "frame 2 dump f2a\n"
        "frame 2 dump f2b\n"
        "at 0 dump t0\n"
        "frame 1 dump f1\n"
        "frame 5 dump f5b\n"
        "at 0.06 dump t0.06\n"  // the fourth frame, listed after the fifth frame's
        "frame 0 dump f0\n",
        "order.txt");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    swim::app::InputPlayer player(parsed.commands, game.rt(), "order.txt");
    std::vector<std::string> ran;
    player.onDump = [&](const std::string& name) { ran.push_back(name); };
    const std::vector<std::vector<std::string>> expected = {
        {"t0", "f1", "f0"}, {"f2a", "f2b"}, {"t0.05"}, {"t0.06"}, {"f5", "f5b"}, {}};
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        ran.clear();
        ASSERT_TRUE(player.beforeFrame(1.0 / 60)) << player.error();
        EXPECT_EQ(ran, expected[frame]) << "frame " << frame + 1;
        game.frames(1);
    }
}

TEST(InputScriptPlayer, AQuitLeavesTheCommandsAfterItUnrun) {
    TestGame game({{0, R"({"objects": [{"name": "Cam"}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto parsed = swim::app::parseInputScript("frame 1 dump a\nframe 1 quit\nframe 1 dump b\n", "quit.txt");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    swim::app::InputPlayer player(parsed.commands, game.rt(), "quit.txt");
    std::vector<std::string> ran;
    player.onDump = [&](const std::string& name) { ran.push_back(name); };
    EXPECT_TRUE(player.beforeFrame(1.0 / 60));
    EXPECT_TRUE(player.quitRequested());
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
}

}  // namespace
