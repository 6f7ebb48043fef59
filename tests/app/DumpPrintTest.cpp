/*
 * Pins the text form of a state dump and of the version listing. The first test parses small JSON
 * dumps and compares the whole output, so key spelling, line order and the tab between key and
 * value are all part of the contract. The others check only the parts that must hold: bytes that
 * are not UTF-8, and a row for each library.
 */
#include "app/DumpPrint.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/Version.hpp"

namespace swim::app {
namespace {

using nlohmann::json;

struct LinesCase {
    const char* what;
    const char* dump;
    const char* lines;
};

// Members come out sorted by key, not in input order: scene, time, store prints as scene,
// store.LevelOpen, time. Array elements keep their order, which is what makes the second
// AudioSource "#2".
TEST(DumpPrint, EveryValueOnOneKeyedLine) {
    const LinesCase cases[] = {
        {"top-level values, sections by dotted keys", R"({"scene": 3, "time": 1.5, "store": {"LevelOpen": 2}})",
         "scene\t3\nstore.LevelOpen\t2\ntime\t1.5\n"},
        {"static names keep their own dots", R"({"statics": {"SwimmingRace.Result": 1, "TimeController.isGamePaused": true}})",
         "statics.SwimmingRace.Result\t1\nstatics.TimeController.isGamePaused\ttrue\n"},
        {"empty sections stay one value", R"({"store": {}, "audio": []})", "audio\t[]\nstore\t{}\n"},
        {"lists of records by index", R"({"audio": [{"clip": "typing", "frame": 7}]})",
         "audio[0].clip\t\"typing\"\naudio[0].frame\t7\n"},
        {"objects by path, spaces kept, components by type",
         R"({"objects": [{"path": "Main Camera", "active": true,
                          "components": [{"type": "Camera", "enabled": true, "fields": {"depth": 0}}]}]})",
         "objects[Main Camera].active\ttrue\nobjects[Main Camera].components[Camera].enabled\ttrue\n"
         "objects[Main Camera].components[Camera].fields.depth\t0\nobjects[Main Camera].path\t\"Main Camera\"\n"},
        {"a second component of a type is told apart",
         R"({"objects": [{"path": "A", "components": [{"type": "AudioSource", "enabled": true},
                                                      {"type": "AudioSource", "enabled": false}]}]})",
         "objects[A].components[AudioSource].enabled\ttrue\nobjects[A].components[AudioSource#2].enabled\tfalse\n"
         "objects[A].path\t\"A\"\n"},
        {"plain lists, null references and empty field sets are values",
         R"({"objects": [{"path": "P", "position": [0, 1.5, 2], "components": [{"type": "T", "fields": {}},
                                                                              {"type": "U", "fields": {"r": null}}]}]})",
         "objects[P].components[T].fields\t{}\nobjects[P].components[U].fields.r\tnull\nobjects[P].path\t\"P\"\n"
         "objects[P].position\t[0,1.5,2]\n"},
        {"text with tabs and newlines stays on its line", R"({"objects": [{"path": "L", "text": "a\tb\nc"}]})",
         "objects[L].path\t\"L\"\nobjects[L].text\t\"a\\tb\\nc\"\n"},
        {"an object without a path is keyed by its index", R"({"objects": [{"name": "x"}]})", "objects[0].name\t\"x\"\n"},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dumpLines(json::parse(c.dump)), c.lines);
    }
}

TEST(DumpPrint, StringsThatAreNotUtf8AreShownReplacedNotThrown) {
    // Built in code because the parser would refuse the byte 0xff, which no UTF-8 text contains.
    // The library's default dump throws on such a string.
    json dump = {{"objects", json::array({{{"path", "P"}, {"text", std::string("bad \xff byte")}}})}};
    std::string lines;
    ASSERT_NO_THROW(lines = dumpLines(dump));
    // Stops before the bad byte, leaving the replacement character open.
    EXPECT_NE(lines.find("objects[P].text\t\"bad "), std::string::npos) << lines;
}

TEST(Version, NamesTheGameAndEveryLinkedLibraryWithANumber) {
    const std::string text = versionText();
    // rfind from position 0 is a starts-with test.
    EXPECT_EQ(text.rfind(std::string("swimrace ") + kGameVersion + "\n", 0), 0u) << text;
    for (const char* library : {"Bullet", "nlohmann-json", "SDL2", "OpenAL Soft"}) {
        SCOPED_TRACE(library);
        // The newline and two spaces tie the match to the start of a row, so a mention elsewhere
        // does not count.
        size_t at = text.find(std::string("\n  ") + library + " ");
        ASSERT_NE(at, std::string::npos) << text;
        std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        // Skips the whole name, then the padding: in "  SDL2   N" the name starts at 2, the search
        // at 6, and value is 9.
        size_t value = line.find_first_not_of(' ', line.find(library) + std::string(library).size());
        ASSERT_NE(value, std::string::npos) << line;
#if SWIM_WINDOW
        // Each library's number: digits, a dot, digits.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[value]))) << line;
        EXPECT_NE(line.find('.', value), std::string::npos) << line;
        EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
#endif
    }
}

}  // namespace
}  // namespace swim::app
