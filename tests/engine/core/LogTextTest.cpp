// Log lines written from data stay one line each: a line break in a value cannot start a line
// the game never wrote.
#include <gtest/gtest.h>

#include "engine/core/LogText.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

// Checks the two functions that clean log lines, escapeLogLine and shortenLogLine, first with
// tables of input and expected output and then through a running game. In the game tests a scene
// file carries awkward text in a key or a reference, the load is refused, and the test reads the
// log that the refusal left. Escaping keeps one entry on one line, while shortening limits how
// long that line can get.
TEST(LogText, ControlCharactersAreEscapedAndOtherBytesKept) {
    // The third-last row but one passes the length 17 to the string constructor because the text
    // holds a zero byte, where a plain C string would end after "nul". A backslash already in the
    // text is not doubled, so the escaped form cannot be turned back with certainty.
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
    // Inside the raw string \n is a JSON escape, so the parser hands the loader a key with real
    // line breaks.
    TestGame game({{0, R"({"objects": [{"name": "Good"}]})"},
                   {1, R"({"objects": [{"name": "A", "x\n[store] settings saved\n[device] open URL x": 1}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    EXPECT_FALSE(game.load(1));
    game.rt().writeLog("[ads] initialised for application id\n[store] forged");
    for (const auto& line : game.logLines("")) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // rfind with position 0 gives 0 only when the line starts with the text; the same words
        // further along a line are fine.
        EXPECT_NE(line.rfind("[store] settings saved", 0), 0u) << line;
        EXPECT_NE(line.rfind("[device]", 0), 0u) << line;
    }
    EXPECT_EQ(game.countLog("unknown key \"x\\n[store] settings saved\\n[device] open URL x\""), 1) << game.logText();
    EXPECT_EQ(game.countLog("[ads] initialised for application id\\n[store] forged"), 1) << game.logText();
}

TEST(LogText, LongQuotedDataKeepsItsFirst200CharactersAndSaysHowManyMore) {
    const std::string a250(250, 'a'), a200(200, 'a');
    std::string accents;  // 201 two-byte characters: the cut never splits one
    for (int i = 0; i < 201; ++i) accents += "\xc3\xa9";
    // The limit counts characters, not bytes: 201 accents are 402 bytes, of which 400 are kept and
    // one character is reported. Each quoted part is cut by itself, and exactly 200 characters
    // pass unchanged.
    const std::pair<std::string, std::string> rows[] = {
        {"no quotes at all", "no quotes at all"},
        {"short \"quoted\" data", "short \"quoted\" data"},
        {"exactly \"" + a200 + "\" kept", "exactly \"" + a200 + "\" kept"},
        {"no object at \"" + a250 + "\" here", "no object at \"" + a200 + "...\" (50 more characters) here"},
        {"unclosed \"" + a250, "unclosed \"" + a200 + "... (50 more characters)"},
        {"\"" + accents + "\"", "\"" + accents.substr(0, 400) + "...\" (1 more characters)"},
        {"two \"" + a250 + "\" and \"b\"", "two \"" + a200 + "...\" (50 more characters) and \"b\""},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(swim::engine::shortenLogLine(in), out) << in.size();
    // Long data outside quotes: the whole line is cut.
    std::string longLine = swim::engine::shortenLogLine("unknown type " + std::string(5000, 'x'));
    // The line has 13 + 5000 = 5013 characters; 2000 are kept, which leaves 3013 to report.
    EXPECT_EQ(longLine.size(), swim::engine::kMaxLogLine + std::string("... (3013 more characters)").size());
    EXPECT_NE(longLine.find("... (3013 more characters)"), std::string::npos);
}

// A 200,000-character reference in a scene: the refusal names it by its start, in a short line.
TEST(LogText, AHugeReferenceInASceneMakesAShortLine) {
    const std::string path(200000, 'r');
    TestGame game({{0, R"({"objects": [{"name": "A", "components": [{"type": "CarWheel"}]},
                                       {"name": "B", "components": [{"type": "SmoothFollow", "target": ")" + path + R"("}]}]})"}});
    EXPECT_FALSE(game.load(0));
    ASSERT_TRUE(game.logContains("field target: no object at \"" + path.substr(0, 200) + "...\" (199800 more characters)"))
        << game.logText().substr(0, 2000);
    for (const auto& line : game.log()) EXPECT_LT(line.size(), 600u);
}

}  // namespace
