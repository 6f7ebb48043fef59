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

// A script's game controller, frame by frame: what the game's input shows after each frame.
TEST(InputScriptPlayer, APadIsPluggedInPlayedAndPulledOut) {
    using swim::input::Key;
    TestGame game({{0, R"({"objects": [{"name": "Cam"}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto parsed = swim::app::parseInputScript(
        "frame 1 pad-connect\n"
        "frame 2 pad-axis lefty -1\n"      // pushed forward, as SDL reports it
        "frame 2 pad-axis leftx 0.3\n"     // a little to the right: no key, an amount
        "frame 3 pad-button b\n"           // the back key, for one frame
        "frame 3 pad-axis righttrigger 0.6\n"
        "frame 6 pad-disconnect\n",
        "pad.input");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    swim::app::InputPlayer player(parsed.commands, game.rt(), "pad.input");
    auto& in = game.rt().input();
    auto step = [&] {
        ASSERT_TRUE(player.beforeFrame(1.0 / 60)) << player.error();
        game.frames(1);
    };
    step();  // frame 1: plugged in, nothing held
    EXPECT_EQ(in.pad().connected, 1);
    EXPECT_FALSE(in.keyHeld(Key::Up));
    step();  // frame 2
    EXPECT_TRUE(in.keyDown(Key::Up));
    EXPECT_FALSE(in.keyHeld(Key::Right));
    EXPECT_FLOAT_EQ(in.horizontal(), 0.3f);
    EXPECT_FLOAT_EQ(in.vertical(), 1.0f);
    step();  // frame 3
    EXPECT_TRUE(in.keyDown(Key::Escape));
    EXPECT_FLOAT_EQ(in.gas(), 1.0f);  // the stick is forward too
    step();  // frame 4: let go
    EXPECT_TRUE(in.keyUp(Key::Escape));
    step();  // frame 5
    EXPECT_FALSE(in.keyHeld(Key::Escape));
    EXPECT_TRUE(in.keyHeld(Key::Up));
    step();  // frame 6: pulled out mid-push
    EXPECT_EQ(in.pad().connected, 0);
    EXPECT_TRUE(in.keyUp(Key::Up));
    EXPECT_EQ(in.horizontal(), 0.0f);
    EXPECT_EQ(in.gas(), 0.0f);
}

TEST(InputScriptPlayer, PadCommandsNeedAPadPluggedInOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"frame 1 pad-button a\n", "pad.input:1: pad-button: no pad is plugged in (pad-connect first)"},
        {"frame 1 pad-axis leftx 1\n", "pad.input:1: pad-axis: no pad is plugged in"},
        {"frame 1 pad-disconnect\n", "pad.input:1: pad-disconnect: no pad is plugged in"},
        {"frame 1 pad-connect\nframe 2 pad-connect\n", "pad.input:2: pad-connect: a pad is plugged in already"},
        {"frame 1 pad-connect\nframe 2 pad-disconnect\nframe 3 pad-button-down a\n",
         "pad.input:3: pad-button-down: no pad is plugged in"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        TestGame game({{0, R"({"objects": [{"name": "Cam"}]})"}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        auto parsed = swim::app::parseInputScript(text, "pad.input");
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        swim::app::InputPlayer player(parsed.commands, game.rt(), "pad.input");
        bool ok = true;
        for (int f = 0; f < 4 && ok; ++f) {
            ok = player.beforeFrame(1.0 / 60);
            game.frames(1);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(player.error().rfind(error, 0), 0u) << player.error();
    }
}

}  // namespace
