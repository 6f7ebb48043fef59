/*
 * Pins the input script language: which lines parse, into what command, and the exact wording of
 * errors. The small builders compose an expected command field by field, and expectSameCommand
 * compares it with the parser's result. Good and bad lines are tables run through parseInputScript
 * as one-line scripts; longer scripts then check order, line numbers and what survives an error.
 * The fixture at the end does the same for loadInputScript with real files, including ones that
 * must be refused without being read.
 */
#include "app/InputScript.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace swim::app {
namespace {

// Compares every field the builders below can set, so a row also proves that fields its command
// does not use keep their defaults: "at 2 up" must leave the coordinates, target and name
// untouched. The checks are EXPECTs, so one run reports all the fields that differ.
void expectSameCommand(const InputCommand& got, const InputCommand& want) {
    EXPECT_EQ(got.line, want.line);
    EXPECT_EQ(got.byFrame, want.byFrame);
    EXPECT_DOUBLE_EQ(got.atSeconds, want.atSeconds);
    EXPECT_EQ(got.atFrame, want.atFrame);
    EXPECT_EQ(got.kind, want.kind) << inputKindName(got.kind) << " vs " << inputKindName(want.kind);
    // Coordinates are floats, compared with a few units of rounding allowed, as decimals such as
    // -9.8 have no exact binary form.
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
    EXPECT_EQ(got.touchId, want.touchId);
    EXPECT_EQ(got.phase, want.phase);
    EXPECT_EQ(got.target, want.target);
    EXPECT_EQ(got.via, want.via);
    EXPECT_EQ(got.name, want.name);
}

// Builds the expected command for a one-line script at line 1.
InputCommand at(double seconds, InputKind kind) {
    InputCommand c;
    c.line = 1;
    c.atSeconds = seconds;
    c.kind = kind;
    return c;
}

// Starts from a time of 0, so a command timed by frame is also expected to carry atSeconds 0;
// byFrame tells which of the two timings counts.
InputCommand atFrame(long frame, InputKind kind) {
    InputCommand c = at(0, kind);
    c.byFrame = true;
    c.atFrame = frame;
    return c;
}

// Like the other with... builders it changes its own copy and returns it, so calls can be nested.
// Commands with one value, such as axis and pad-axis, carry it in x and are expected to have 0 in
// y; z matters only to tilt.
InputCommand withXYZ(InputCommand c, float x, float y, float z = 0) {
    c.x = x, c.y = y, c.z = z;
    return c;
}

InputCommand withTouch(InputCommand c, int id, TouchPhaseName phase, float x, float y) {
    c.touchId = id, c.phase = phase;
    return withXYZ(c, x, y);
}

// An empty via stands for a line without a "via" clause. The file of a dump command is expected in
// target as well, not in name.
InputCommand withTarget(InputCommand c, std::string target, std::string via = "") {
    c.target = std::move(target);
    c.via = std::move(via);
    return c;
}

// The name holds whatever word the command acts on: a key, an axis, a joystick, a pad button or a
// pad axis.
InputCommand withName(InputCommand c, std::string name) {
    c.name = std::move(name);
    return c;
}

// One script line and the single command it must give.
struct GoodLine {
    std::string text;
    InputCommand want;
};

// Covers each command word at least once, then the number forms the parser must take.
TEST(InputScript, ParsesEveryCommand) {
    using K = InputKind;
    using P = TouchPhaseName;
    // The last rows are edge cases: tabs and a trailing comment around the words, 1e1 read as 10
    // seconds, -0 accepted as zero although negative times are refused, .5 and 3. without a digit
    // on one side, and a frame number of 9000000000, which does not fit in 32 bits.
    const GoodLine cases[] = {
        {"at 0 tap 10 20", withXYZ(at(0, K::Tap), 10, 20)},
        {"at 1.25 down 0.5 479.5", withXYZ(at(1.25, K::Down), 0.5f, 479.5f)},
        {"frame 30 move -5 12", withXYZ(atFrame(30, K::Move), -5, 12)},
        {"at 2 up", at(2, K::Up)},
        {"frame 0 touch 3 began 100 200", withTouch(atFrame(0, K::Touch), 3, P::Began, 100, 200)},
        {"at 1 touch 0 moved 1 2", withTouch(at(1, K::Touch), 0, P::Moved, 1, 2)},
        {"at 1 touch 5 stationary 1 2", withTouch(at(1, K::Touch), 5, P::Stationary, 1, 2)},
        {"at 1 touch 7 ended 1 2", withTouch(at(1, K::Touch), 7, P::Ended, 1, 2)},
        {"at 1 touch 9 cancelled 1 2", withTouch(at(1, K::Touch), 9, P::Cancelled, 1, 2)},
        {"at 1 tap-ref Shop.buyButton", withTarget(at(1, K::TapRef), "Shop.buyButton")},
        {"at 1 tap-ref Shop.buyButton via Shop.panel",
         withTarget(at(1, K::TapRef), "Shop.buyButton", "Shop.panel")},
        {"at 1 tap-object HUD/Timer", withTarget(at(1, K::TapObject), "HUD/Timer")},
        {"at 1 tap-object Canvas/Pause via HUD",
         withTarget(at(1, K::TapObject), "Canvas/Pause", "HUD")},
        {"at 1 tap-button MainMenu.Play", withTarget(at(1, K::TapButton), "MainMenu.Play")},
        {"at 1 key escape", withName(at(1, K::Key), "escape")},
        {"at 1 key z", withName(at(1, K::Key), "z")},
        {"at 1 key-down a", withName(at(1, K::KeyDown), "a")},
        {"at 1 key-up space", withName(at(1, K::KeyUp), "space")},
        {"at 1 key left", withName(at(1, K::Key), "left")},
        {"at 1 axis horizontal -0.75", withName(withXYZ(at(1, K::Axis), -0.75f, 0), "horizontal")},
        {"at 1 tilt 0 -9.8 0.5", withXYZ(at(1, K::Tilt), 0, -9.8f, 0.5f)},
        {"at 1 joystick Steer 0.5 -1", withName(withXYZ(at(1, K::Joystick), 0.5f, -1), "Steer")},
        {"at 1 joystick-release Steer", withName(at(1, K::JoystickRelease), "Steer")},
        {"at 0.5 pad-connect", at(0.5, K::PadConnect)},
        {"frame 9 pad-disconnect", atFrame(9, K::PadDisconnect)},
        {"at 1 pad-button a", withName(at(1, K::PadButton), "a")},
        {"at 1 pad-button x", withName(at(1, K::PadButton), "x")},
        {"at 1 pad-button-down start", withName(at(1, K::PadButtonDown), "start")},
        {"at 1 pad-button-up dpleft", withName(at(1, K::PadButtonUp), "dpleft")},
        {"at 1 pad-axis leftx -0.8", withName(withXYZ(at(1, K::PadAxis), -0.8f, 0), "leftx")},
        {"at 1 pad-axis lefty -1", withName(withXYZ(at(1, K::PadAxis), -1, 0), "lefty")},
        {"at 1 pad-axis righty 1", withName(withXYZ(at(1, K::PadAxis), 1, 0), "righty")},
        {"at 1 pad-axis righttrigger 0.25", withName(withXYZ(at(1, K::PadAxis), 0.25f, 0), "righttrigger")},
        {"at 1 pad-axis lefttrigger 0", withName(withXYZ(at(1, K::PadAxis), 0, 0), "lefttrigger")},
        {"at 3 dump out/level.dump", withTarget(at(3, K::Dump), "out/level.dump")},
        {"at 4 quit", at(4, K::Quit)},
        {"  at\t5   quit   # all done", at(5, K::Quit)},
        {"at 1e1 quit", at(10, K::Quit)},
        {"at -0 quit", at(0, K::Quit)},
        {"at 1 tap .5 3.", withXYZ(at(1, K::Tap), 0.5f, 3)},
        {"frame 9000000000 quit", atFrame(9000000000L, K::Quit)},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        InputScriptResult r = parseInputScript(c.text, "t.input");
        // Both ASSERTs must come before commands[0] is read; a failure ends the whole test, so the
        // rows after it do not run.
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(r.commands.size(), 1u);
        expectSameCommand(r.commands[0], c.want);
    }
}

// The table is kept by hand: a new kind needs its own row here, since nothing walks the enum. The
// names matter beyond the parser, as expectSameCommand prints them when kinds differ.
TEST(InputScript, KindNamesAreTheCommandWords) {
    const std::pair<InputKind, const char*> names[] = {
        {InputKind::Tap, "tap"},          {InputKind::Down, "down"},
        {InputKind::Move, "move"},        {InputKind::Up, "up"},
        {InputKind::Touch, "touch"},      {InputKind::TapRef, "tap-ref"},
        {InputKind::TapObject, "tap-object"}, {InputKind::TapButton, "tap-button"},
        {InputKind::Key, "key"},          {InputKind::KeyDown, "key-down"},
        {InputKind::KeyUp, "key-up"},     {InputKind::Axis, "axis"},
        {InputKind::Tilt, "tilt"},        {InputKind::Joystick, "joystick"},
        {InputKind::JoystickRelease, "joystick-release"}, {InputKind::Dump, "dump"},
        {InputKind::Quit, "quit"},        {InputKind::PadConnect, "pad-connect"},
        {InputKind::PadDisconnect, "pad-disconnect"}, {InputKind::PadButton, "pad-button"},
        {InputKind::PadButtonDown, "pad-button-down"}, {InputKind::PadButtonUp, "pad-button-up"},
        {InputKind::PadAxis, "pad-axis"},
    };
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    for (const auto& [kind, word] : names) EXPECT_STREQ(inputKindName(kind), word);
}

TEST(InputScript, KeepsFileOrderAndLineNumbersAcrossCommentsBlanksAndCrlf) {
    const std::string text =
        "\xEF\xBB\xBF# warm-up lap\r\n"
        "\r\n"
        "frame 10 key-down right   # hold right\r\n"
        "at 2.5 tap 400 240\n"
        "   \t \n"
        "at 1 key-up right\n"  // earlier time after a later one: order is the file's
        "#at 9 quit\n"
        "frame 600 quit";  // no final newline
    InputScriptResult r = parseInputScript(text, "demo.input");
    ASSERT_TRUE(r.ok()) << r.error;
    // The loop below indexes four commands, so the count has to be certain first.
    ASSERT_EQ(r.commands.size(), 4u);
    const std::pair<InputKind, int> want[] = {
        {InputKind::KeyDown, 3}, {InputKind::Tap, 4}, {InputKind::KeyUp, 6}, {InputKind::Quit, 8}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.commands[i].kind, want[i].first) << i;
        EXPECT_EQ(r.commands[i].line, want[i].second) << i;
    }
    EXPECT_EQ(r.commands[0].name, "right");
    EXPECT_TRUE(r.commands[0].byFrame);
    EXPECT_EQ(r.commands[0].atFrame, 10);
    EXPECT_FALSE(r.commands[1].byFrame);
    EXPECT_DOUBLE_EQ(r.commands[1].atSeconds, 2.5);
    // The last line has no newline after it and must still be read in full.
    EXPECT_EQ(r.commands[3].atFrame, 600);
}

// A script with nothing to run is valid, not an error. Blanks, tabs and a carriage return alone
// make an empty line.
TEST(InputScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    for (const char* text : {"", "\n\n", "# nothing here\n   # still nothing", " \t\r\n"}) {
        InputScriptResult r = parseInputScript(text, "empty.input");
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.commands.empty()) << text;
    }
}

// The problem is only a part of the message, so a row can quote just the words that matter to it.
struct BadLine {
    std::string text;
    std::string problem;
};

TEST(InputScript, RejectsBadLinesWithFileLineAndProblem) {
    const std::string number = "must be a finite number";
    // The number rows mark the limits. Seconds must be finite, so nan, inf and 1e999 fail, and the
    // whole word must be a number, so 1s fails. Frames take digits only: 1e2 is refused although
    // "at 1e1" is good. 1e39 would fit a double but overflows the float a coordinate is kept in.
    // The last row gives its length, 12, because a plain C string would stop at the zero byte and
    // leave "at 1 key a", a valid line.
    const BadLine cases[] = {
        {"tap 1 2", "missing \"at SECONDS\" or \"frame N\" before \"tap\""},
        {"hello", "unknown command \"hello\""},
        {"at", "at: missing SECONDS"},
        {"frame", "frame: missing N"},
        {"at abc tap 1 2", "at: expected seconds, a finite number 0 or more, got \"abc\""},
        {"at -1 quit", "got \"-1\""},
        {"at nan quit", "got \"nan\""},
        {"at inf quit", "got \"inf\""},
        {"at 1e999 quit", "got \"1e999\""},
        {"at 1s quit", "got \"1s\""},
        {"frame 1.5 quit", "frame: expected a whole frame number 0 or more, got \"1.5\""},
        {"frame -1 quit", "got \"-1\""},
        {"frame 1e2 quit", "got \"1e2\""},
        {"frame 99999999999999999999999 quit", "frame: expected a whole frame number"},
        {"at 1", "missing command after \"at 1\""},
        {"frame 3 # quit", "missing command after \"frame 3\""},
        {"at 1 jump", "unknown command \"jump\""},
        {"at 1 TAP 1 2", "unknown command \"TAP\""},
        {"at 1 tap", "tap: missing X (expected \"tap X Y\")"},
        {"at 1 tap 1", "tap: missing Y"},
        {"at 1 tap 1 2 3", "tap: unexpected extra argument \"3\""},
        {"at 1 tap x 2", "tap: X " + number + ", got \"x\""},
        {"at 1 tap 1 2px", "tap: Y " + number + ", got \"2px\""},
        {"at 1 tap 1e39 0", "tap: X " + number},
        {"at 1 move 1 nan", "move: Y " + number},
        {"at 1 down 1", "down: missing Y"},
        {"at 1 up now", "up: unexpected extra argument \"now\""},
        {"at 1 quit now", "quit: unexpected extra argument \"now\""},
        {"at 1 touch 10 began 1 2", "touch: ID must be a whole number from 0 to 9, got \"10\""},
        {"at 1 touch -1 began 1 2", "touch: ID must be"},
        {"at 1 touch a began 1 2", "touch: ID must be"},
        {"at 1 touch 0 pressed 1 2", "touch: bad phase \"pressed\""},
        {"at 1 touch 0 Began 1 2", "touch: bad phase \"Began\""},
        {"at 1 touch 0 began 1", "touch: missing Y"},
        {"at 1 touch 0", "touch: missing PHASE"},
        {"at 1 touch 0 began 1 2 3", "touch: unexpected extra argument \"3\""},
        {"at 1 tap-ref Shop", "tap-ref: \"Shop\" has no dot, expected TYPE.FIELD"},
        {"at 1 tap-ref .buy", "tap-ref: \".buy\" has an empty name"},
        {"at 1 tap-ref Shop.", "tap-ref: \"Shop.\" has an empty name"},
        {"at 1 tap-ref a.b.c", "tap-ref: \"a.b.c\" has more than one dot"},
        {"at 1 tap-ref", "tap-ref: missing TYPE.FIELD"},
        {"at 1 tap-ref Shop.buy via", "tap-ref: missing TYPE.FIELD after via"},
        {"at 1 tap-ref Shop.buy over Shop.panel",
         "tap-ref: expected \"via\" or the end of the line, got \"over\""},
        {"at 1 tap-ref Shop.buy via Shop", "tap-ref: \"Shop\" has no dot"},
        {"at 1 tap-ref Shop.buy via Shop.panel extra",
         "tap-ref: unexpected extra argument \"extra\""},
        {"at 1 tap-object HUD//Timer", "tap-object: bad object path \"HUD//Timer\""},
        {"at 1 tap-object /HUD", "tap-object: bad object path"},
        {"at 1 tap-object HUD/", "tap-object: bad object path"},
        {"at 1 tap-object HUD via /", "tap-object: bad object path \"/\""},
        {"at 1 tap-object HUD Timer", "tap-object: expected \"via\""},
        {"at 1 tap-button Play", "tap-button: \"Play\" has no dot, expected TYPE.OPERATION"},
        {"at 1 tap-button Menu.Play via Menu.x", "tap-button: unexpected extra argument \"via\""},
        {"at 1 key enter", "key: bad key name \"enter\""},
        {"at 1 key A", "key: bad key name \"A\""},
        {"at 1 key-down ab", "key-down: bad key name \"ab\""},
        {"at 1 key-up 1", "key-up: bad key name \"1\""},
        {"at 1 key", "key: missing NAME"},
        {"at 1 key a b", "key: unexpected extra argument \"b\""},
        {"at 1 axis vertical 1", "axis: unknown axis \"vertical\", expected horizontal"},
        {"at 1 axis horizontal", "axis: missing VALUE"},
        {"at 1 axis horizontal inf", "axis: VALUE " + number},
        {"at 1 tilt 1 2", "tilt: missing Z"},
        {"at 1 tilt 1 2 z", "tilt: Z " + number},
        {"at 1 joystick Steer 1", "joystick: missing Y"},
        {"at 1 joystick Steer a 1", "joystick: X " + number},
        {"at 1 joystick-release", "joystick-release: missing NAME"},
        {"at 1 joystick-release a b", "joystick-release: unexpected extra argument \"b\""},
        {"at 1 pad-connect 2", "pad-connect: unexpected extra argument \"2\""},
        {"at 1 pad-button", "pad-button: missing NAME (expected \"pad-button NAME\")"},
        {"at 1 pad-button A", "pad-button: bad pad button \"A\", expected a, b, x, start"},
        {"at 1 pad-button-down guide", "pad-button-down: bad pad button \"guide\""},
        {"at 1 pad-button-up a b", "pad-button-up: unexpected extra argument \"b\""},
        {"at 1 pad-axis leftx", "pad-axis: missing VALUE"},
        {"at 1 pad-axis horizontal 1", "pad-axis: bad pad axis \"horizontal\", expected leftx"},
        {"at 1 pad-axis leftx 1.5", "pad-axis: VALUE of leftx must be from -1 to 1, got \"1.5\""},
        {"at 1 pad-axis lefty -1.01", "pad-axis: VALUE of lefty must be from -1 to 1"},
        {"at 1 pad-axis righttrigger -0.1", "pad-axis: VALUE of righttrigger must be from 0 to 1"},
        {"at 1 pad-axis lefttrigger nan", "pad-axis: VALUE " + number},
        {"at 1 dump", "dump: missing FILE"},
        {"at 1 dump a b", "dump: unexpected extra argument \"b\""},
        {std::string("at 1 key \x01"), "bad key name \"\\x01\""},
        {std::string("at 1 key a\0b", 12), "bad key name \"a\\x00b\""},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        InputScriptResult r = parseInputScript(c.text, "t.input");
        ASSERT_FALSE(r.ok());
        // Each row is a script of one line, so the place is the same for all.
        EXPECT_EQ(r.error.rfind("t.input:1: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
        // The length of 4 keeps the zero byte in the set. Messages quote the script's own text, so
        // control bytes have to appear escaped, as \x01 does, or one error could spread over
        // several lines.
        const std::string rawControl("\n\r\x01\0", 4);
        EXPECT_EQ(r.error.find_first_of(rawControl), std::string::npos) << r.error;
        // The only line is the bad one, so there is no earlier command to keep.
        EXPECT_TRUE(r.commands.empty());
    }
}

TEST(InputScript, ErrorNamesTheLineAfterCommentsAndKeepsEarlierCommands) {
    const std::string text = "# start\nat 0 tap 1 2\n\nat 1 tap 1 two # typo\nat 2 quit\n";
    InputScriptResult r = parseInputScript(text, "levels/spine.input");
    ASSERT_FALSE(r.ok());
    // Compared whole, unlike the table above, to pin the full layout: file, line, command,
    // problem.
    EXPECT_EQ(r.error, "levels/spine.input:4: tap: Y must be a finite number, got \"two\"");
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].line, 2);
}

TEST(InputScript, NamelessScriptsStillSayWhere) {
    InputScriptResult r = parseInputScript("\nat 1 jump", "");
    EXPECT_EQ(r.error, "<input>:2: unknown command \"jump\"");
}

// Gives each test a folder of its own under the temporary directory. Process id and test name
// together form its name, so tests running side by side in separate processes do not share files.
class InputScriptFile : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("input_script_" + std::to_string(::getpid()) + "_" +
                unit->current_test_info()->name());
        // A run that was cut short may have left a folder of this name behind, as process ids are
        // reused; its files must not leak into this test.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Needs the folder made by SetUp. Binary mode keeps line endings as given, and the temporary
    // stream is closed at the end of its statement, so the text is on disk before the path is
    // returned.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path dir_;
};

// Reading from a file must give the same commands and messages as parsing a string, with the path,
// exactly as passed in, in the place of the script name.
TEST_F(InputScriptFile, LoadsAFileAndNamesItInErrors) {
    std::string good = write("good.input", "at 0.5 tap 10 20\nframe 3 quit\n");
    InputScriptResult r = loadInputScript(good);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].kind, InputKind::Tap);
    EXPECT_EQ(r.commands[1].kind, InputKind::Quit);

    std::string bad = write("bad.input", "at 0 quit\nat 1 fly\n");
    EXPECT_EQ(loadInputScript(bad).error, bad + ":2: unknown command \"fly\"");
}

// Failing to read has its own message form: path and reason without a line number, since no line
// was reached.
TEST_F(InputScriptFile, UnreadableFilesAreErrorsNamingThem) {
    const std::string missing = (dir_ / "missing.input").string();
    const std::string folder = dir_.string();
    for (const std::string& path : {missing, folder}) {
        SCOPED_TRACE(path);
        InputScriptResult r = loadInputScript(path);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error.rfind(path + ": cannot read input script", 0), 0u) << r.error;
        // The message must stay on one line, whatever the reason given.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        EXPECT_TRUE(r.commands.empty());
    }
    // An empty path is an error too, not an empty script.
    EXPECT_FALSE(loadInputScript("").ok());
}

TEST_F(InputScriptFile, FilesThatAreNotRegularOrTooLargeAreRefusedAtOnce) {
    // An endless device would be read for ever, a pipe nobody writes to would block.
    const std::string fifo = (dir_ / "fifo.input").string();
    // Nothing ever opens the other end, so an ordinary open for reading would wait here without
    // end. The file's type has to be known before that.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The file must exist before it can be resized, hence the empty write.
    const std::string huge = write("huge.input", "");
    // 64 << 20 is 67108864, so this is one byte over the limit named in the message. Growing the
    // file this way avoids writing 64 MB of text.
    std::filesystem::resize_file(huge, (64u << 20) + 1);
    // The device and the pipe need the check on type, because neither has a length that a size
    // limit could catch. A folder gets wording of its own.
    const std::pair<std::string, std::string> rows[] = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {dir_.string(), "it is a folder"},
        {huge, "larger than 67108864 bytes"},
    };
    for (const auto& [path, why] : rows) {
        InputScriptResult r = loadInputScript(path);
        // The whole message is compared, so the reason must be the exact one and nothing may
        // follow it.
        EXPECT_EQ(r.error, path + ": cannot read input script: " + why);
        EXPECT_TRUE(r.commands.empty());
    }
}

}  // namespace
}  // namespace swim::app
