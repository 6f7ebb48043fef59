// Log lines written from data stay one line each: a line break in a value cannot start a line
// the game never wrote.
#include <gtest/gtest.h>

#include "engine/core/LogText.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

TEST(LogText, ControlCharactersAreEscapedAndOtherBytesKept) {
    // The row with the NUL passes its length, 17, because a string built from the bare literal
    // would end at the NUL. Line feed, carriage return and tab get short escapes, other control
    // characters two hex digits. A backslash is kept as it is, so a typed backslash followed by n
    // reads the same as an escaped line break.
    const std::pair<std::string, std::string> rows[] = {
        {"plain [store] text", "plain [store] text"},
        {"a\nb", "a\\nb"},
        {"a\r\n[store] fake", "a\\r\\n[store] fake"},
        {std::string("nul\0bell\a\x1b[2Jdel\x7f", 17), "nul\\x00bell\\x07\\x1b[2Jdel\\x7f"},
        {"tab\there", "tab\\there"},
        {"caf\xc3\xa9 and a backslash \\n", "caf\xc3\xa9 and a backslash \\n"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(swim::engine::escapeLogLine(in), out);
}

TEST(LogText, ASceneKeyWithALineBreakCannotForgeALogLine) {
    TestGame game({{0, R"({"objects": [{"name": "Good"}]})"},
                   {1, R"({"objects": [{"name": "A", "x\n[store] settings saved\n[device] open URL x": 1}]})"}});
    // The \n in the key of scene 1 is a JSON escape, which the parser turns into a real line break
    // before the key reaches the error message.
    ASSERT_TRUE(game.load(0)) << game.logText();
    EXPECT_FALSE(game.load(1));
    // Text handed straight to the log must be escaped too, not only messages from the scene
    // loader.
    game.rt().writeLog("[ads] initialised for application id\n[store] forged");
    for (const auto& line : game.logLines("")) {
        // A search with rfind at position 0 tests the start of a line. The forged text may appear
        // within a line, but must not begin one.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(line.rfind("[store] settings saved", 0), 0u) << line;
        EXPECT_NE(line.rfind("[device]", 0), 0u) << line;
    }
    EXPECT_EQ(game.countLog("unknown key \"x\\n[store] settings saved\\n[device] open URL x\""), 1) << game.logText();
    EXPECT_EQ(game.countLog("[ads] initialised for application id\\n[store] forged"), 1) << game.logText();
}

}  // namespace
