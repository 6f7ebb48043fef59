/*
 * Feeds argument lists to parseRunnerOptions and checks either the options that come back or the
 * wording of the error. Accepted arguments go through a table: each row starts from default
 * options, changes what its arguments should set, and compares the two field by field, so an
 * option that disturbs another field is caught as well. Refused arguments go through a second
 * table that checks how the message starts and a phrase within it. The last tests hold the usage
 * text and the enum names to the spellings the parser takes. Rows and tests share no state, so
 * they can be added or moved freely.
 */
#include "app/RunnerOptions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swim::app {
namespace {

// The separator depends on what has been gathered so far, so the first argument gets none:
// {"--scene", "3"} becomes "--scene 3". Arguments are not quoted, so the result suits failure
// labels but cannot be split back into the list.
std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
}

// Uses EXPECT throughout, so one run reports every differing field of a row. A field added to
// RunnerOptions has to be added here too, or the table of accepted arguments cannot notice a wrong
// value in it.
void expectSameOptions(const RunnerOptions& got, const RunnerOptions& want) {
    EXPECT_EQ(got.headless, want.headless);
    EXPECT_EQ(got.scene, want.scene);
    // Both sides are optionals: they are equal when both are empty or both hold the same number,
    // so a run without a frame count does not pass for one of 0 frames.
    EXPECT_EQ(got.frames, want.frames);
    EXPECT_DOUBLE_EQ(got.dt, want.dt);
    EXPECT_EQ(got.input, want.input);
    EXPECT_EQ(got.store, want.store);
    EXPECT_EQ(got.log, want.log);
    EXPECT_EQ(got.dump, want.dump);
    EXPECT_EQ(got.screenshot, want.screenshot);
    EXPECT_EQ(got.manifest, want.manifest);
    EXPECT_EQ(got.platform, want.platform);
    EXPECT_EQ(got.screenWidth, want.screenWidth);
    EXPECT_EQ(got.screenHeight, want.screenHeight);
    EXPECT_EQ(got.ads, want.ads);
    EXPECT_EQ(got.look, want.look);
    EXPECT_EQ(got.help, want.help);
    EXPECT_EQ(got.version, want.version);
    EXPECT_EQ(got.printDump, want.printDump);
}

// Writes the defaults out as literal values. The table below builds its expectations from a
// default RunnerOptions and would follow a changed default without complaint; this test would not.
TEST(RunnerOptions, NoArgumentsGiveWindowModeDefaults) {
    OptionsResult r = parseRunnerOptions({});
    ASSERT_TRUE(r.ok()) << r.error;
    const RunnerOptions& o = r.options;
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.scene, 0);
    // Unset is a state of its own here, because 0 is a frame count the command line accepts.
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60);
    EXPECT_EQ(o.input, "");
    EXPECT_EQ(o.store, "");
    EXPECT_EQ(o.log, "");
    EXPECT_EQ(o.dump, "");
    EXPECT_EQ(o.screenshot, "");
    EXPECT_EQ(o.manifest, "");
    EXPECT_EQ(o.platform, Platform::Desktop);
    EXPECT_EQ(o.screenWidth, 800);
    EXPECT_EQ(o.screenHeight, 480);
    EXPECT_EQ(o.ads, AdsMode::Fill);
    EXPECT_EQ(o.look, LookChoice::Auto);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
    EXPECT_EQ(o.printDump, "");
}

// The expectation is a plain function pointer, so the lambdas in the table can capture nothing;
// each row has to spell out its values.
struct GoodCase {
    std::vector<std::string> args;
    void (*change)(RunnerOptions&);  // turns the defaults into what the args should give
};

// Rows that ask for a default, such as "--scene 0", "--platform desktop" or "--ads fill", prove
// only that the spelling is accepted. The other rows also prove that the value arrives in its
// field.
TEST(RunnerOptions, AcceptsEveryOptionInBothSpellings) {
    // The rows include the ends of the ranges: scenes 0 and 1000, screen sides 1 and 16384, a dt
    // of exactly 1. "--log=a=b.txt" shows that only the first equals sign splits, leaving
    // "a=b.txt" as the value. A lone "-" is a valid value for --log, and 100000000000 frames needs
    // a type wider than 32 bits.
    const GoodCase cases[] = {
        {{"--headless"}, [](RunnerOptions& o) { o.headless = true; }},
        {{"--scene", "3"}, [](RunnerOptions& o) { o.scene = 3; }},
        {{"--scene=1000"}, [](RunnerOptions& o) { o.scene = 1000; }},
        {{"--scene", "0"}, [](RunnerOptions& o) { o.scene = 0; }},
        {{"--frames", "0"}, [](RunnerOptions& o) { o.frames = 0; }},
        {{"--frames=120"}, [](RunnerOptions& o) { o.frames = 120; }},
        {{"--frames", "100000000000"}, [](RunnerOptions& o) { o.frames = 100000000000L; }},
        {{"--dt", "0.02"}, [](RunnerOptions& o) { o.dt = 0.02; }},
        {{"--dt=1"}, [](RunnerOptions& o) { o.dt = 1; }},
        {{"--dt", "1e-4"}, [](RunnerOptions& o) { o.dt = 1e-4; }},
        {{"--input", "demo/spine.input"}, [](RunnerOptions& o) { o.input = "demo/spine.input"; }},
        {{"--store=/tmp/s.txt"}, [](RunnerOptions& o) { o.store = "/tmp/s.txt"; }},
        {{"--log=a=b.txt"}, [](RunnerOptions& o) { o.log = "a=b.txt"; }},
        {{"--log", "-"}, [](RunnerOptions& o) { o.log = "-"; }},
        {{"--dump", "out dir/scene.dump"}, [](RunnerOptions& o) { o.dump = "out dir/scene.dump"; }},
        {{"--screenshot", "shot.png"}, [](RunnerOptions& o) { o.screenshot = "shot.png"; }},
        {{"--manifest=m.json"}, [](RunnerOptions& o) { o.manifest = "m.json"; }},
        {{"--platform", "android"}, [](RunnerOptions& o) { o.platform = Platform::Android; }},
        {{"--platform=iphone"}, [](RunnerOptions& o) { o.platform = Platform::IPhone; }},
        {{"--platform", "editor"}, [](RunnerOptions& o) { o.platform = Platform::Editor; }},
        {{"--platform", "desktop"}, [](RunnerOptions& o) { o.platform = Platform::Desktop; }},
        {{"--screen", "1x16384"},
         [](RunnerOptions& o) { o.screenWidth = 1, o.screenHeight = 16384; }},
        {{"--screen=1920X1080"},
         [](RunnerOptions& o) { o.screenWidth = 1920, o.screenHeight = 1080; }},
        {{"--ads", "fail"}, [](RunnerOptions& o) { o.ads = AdsMode::Fail; }},
        {{"--ads=none"}, [](RunnerOptions& o) { o.ads = AdsMode::None; }},
        {{"--ads", "fill"}, [](RunnerOptions& o) { o.ads = AdsMode::Fill; }},
        {{"--look", "light"}, [](RunnerOptions& o) { o.look = LookChoice::Light; }},
        {{"--look=full"}, [](RunnerOptions& o) { o.look = LookChoice::Full; }},
        {{"--look", "auto"}, [](RunnerOptions& o) { o.look = LookChoice::Auto; }},
        {{"--help"}, [](RunnerOptions& o) { o.help = true; }},
        {{"-h"}, [](RunnerOptions& o) { o.help = true; }},
        {{"--version"}, [](RunnerOptions& o) { o.version = true; }},
        {{"--print-dump", "final.json"}, [](RunnerOptions& o) { o.printDump = "final.json"; }},
        {{"--print-dump=out dir/d.json"}, [](RunnerOptions& o) { o.printDump = "out dir/d.json"; }},
        {{"--headless", "--scene", "3", "--frames=600", "--dt", "0.05", "--input", "in.txt",
          "--store", "st.txt", "--platform", "iphone", "--screen", "640x1136", "--log", "log.txt",
          "--dump=d.txt", "--screenshot", "s.png", "--ads", "none", "--manifest", "m.json"},
         [](RunnerOptions& o) {
             // This row mixes both spellings in one command line. Every field it sets differs from
             // its default, so an option dropped or overwritten by a later one shows up in the
             // comparison.
             o.headless = true;
             o.scene = 3;
             o.frames = 600;
             o.dt = 0.05;
             o.input = "in.txt";
             o.store = "st.txt";
             o.platform = Platform::IPhone;
             o.screenWidth = 640;
             o.screenHeight = 1136;
             o.log = "log.txt";
             o.dump = "d.txt";
             o.screenshot = "s.png";
             o.ads = AdsMode::None;
             o.manifest = "m.json";
         }},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(joined(c.args));
        OptionsResult r = parseRunnerOptions(c.args);
        // A refused row ends the whole test here, since its options would mean nothing; the rows
        // after it are then not tried.
        ASSERT_TRUE(r.ok()) << r.error;
        // Built anew for each row, so no change carries over from the row before.
        RunnerOptions want;
        c.change(want);
        expectSameOptions(r.options, want);
    }
}

struct BadCase {
    std::vector<std::string> args;
    std::string prefix;   // the error must start with this (names the option)
    std::string problem;  // and mention this
};

TEST(RunnerOptions, RejectsBadArgumentsWithOneLineNamingOptionAndProblem) {
    // These phrases stand before the offending value in the message. Most rows check just the
    // phrase; a few add the ", got ..." part to pin how the value is quoted.
    const std::string scene = "expected a whole number from 0 to 1000";
    const std::string frames = "expected a whole number of frames, 0 or more";
    const std::string dt = "expected a number of seconds greater than 0";
    const std::string screen = "expected WIDTHxHEIGHT";
    // Neighbouring rows draw fine lines. "--scene" alone or followed by "--headless" lacks a
    // value, but "-1" is taken as the value and fails the range. "--scene=" is a bad number, while
    // "--log=" is reported as empty. Numbers too large for their type, such as
    // 99999999999999999999 or 1e999, must be refused and not wrapped or clamped. "--help -h"
    // counts as one option given twice, under its long name.
    const BadCase cases[] = {
        {{"--speed", "3"}, "--speed: ", "unknown option"},
        {{"--speed=3"}, "--speed: ", "unknown option"},
        {{"-x"}, "-x: ", "unknown option"},
        {{"--"}, "--: ", "unknown option"},
        {{"scene"}, "\"scene\": ", "unexpected argument"},
        {{"-"}, "\"-\": ", "unexpected argument"},
        {{"--headless", "3"}, "\"3\": ", "unexpected argument"},
        {{"--scene"}, "--scene: ", "missing value"},
        {{"--scene", "--headless"}, "--scene: ", "missing value"},
        {{"--input"}, "--input: ", "missing value"},
        {{"--scene", "abc"}, "--scene: ", scene + ", got \"abc\""},
        {{"--scene", "-1"}, "--scene: ", scene},
        {{"--scene", "1001"}, "--scene: ", scene},
        {{"--scene", "3.5"}, "--scene: ", scene},
        {{"--scene", " 3"}, "--scene: ", scene},
        {{"--scene", "+3"}, "--scene: ", scene},
        {{"--scene", "3 "}, "--scene: ", scene},
        {{"--scene", "99999999999999999999"}, "--scene: ", scene},
        {{"--scene="}, "--scene: ", scene},
        {{"--frames", "-1"}, "--frames: ", frames},
        {{"--frames", "1e3"}, "--frames: ", frames},
        {{"--frames", "99999999999999999999999"}, "--frames: ", frames},
        {{"--dt", "0"}, "--dt: ", dt},
        {{"--dt", "-0.1"}, "--dt: ", dt},
        {{"--dt", "nan"}, "--dt: ", dt},
        {{"--dt", "inf"}, "--dt: ", dt},
        {{"--dt", "1e999"}, "--dt: ", dt},
        {{"--dt", "0.1s"}, "--dt: ", dt},
        {{"--dt", "1/60"}, "--dt: ", dt},
        {{"--dt", "1.5"}, "--dt: ", "at most 1"},
        {{"--dt="}, "--dt: ", dt},
        {{"--screen", "800"}, "--screen: ", screen},
        {{"--screen", "800x"}, "--screen: ", screen},
        {{"--screen", "x480"}, "--screen: ", screen},
        {{"--screen", "0x480"}, "--screen: ", screen},
        {{"--screen", "800x16385"}, "--screen: ", screen},
        {{"--screen", "800x480x2"}, "--screen: ", screen},
        {{"--screen", "-800x480"}, "--screen: ", screen},
        {{"--screen", "800*480"}, "--screen: ", screen},
        {{"--platform", "ios"},
         "--platform: ",
         "expected android, iphone, desktop or editor, got \"ios\""},
        {{"--platform", "Android"}, "--platform: ", "got \"Android\""},
        {{"--ads", "always"}, "--ads: ", "expected fill, fail or none, got \"always\""},
        {{"--look", "fast"}, "--look: ", "expected auto, full or light, got \"fast\""},
        {{"--scene", "1", "--scene", "2"}, "--scene: ", "given more than once"},
        {{"--log=a", "--log", "b"}, "--log: ", "given more than once"},
        {{"--headless", "--headless"}, "--headless: ", "given more than once"},
        {{"--help", "-h"}, "--help: ", "given more than once"},
        {{"--version", "--version"}, "--version: ", "given more than once"},
        {{"--version=2"}, "--version: ", "takes no value"},
        {{"--print-dump"}, "--print-dump: ", "missing value, expected a state dump file"},
        {{"--print-dump="}, "--print-dump: ", "empty"},
        {{"--headless=yes"}, "--headless: ", "takes no value"},
        {{"--log="}, "--log: ", "empty"},
        {{"--store", ""}, "--store: ", "empty"},
        {{"--scene", "1\n2"}, "--scene: ", "\"1\\n2\""},
        {{"--bad\noption"}, "--bad\\noption: ", "unknown option"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(joined(c.args));
        OptionsResult r = parseRunnerOptions(c.args);
        // The checks below read the error text, which only matters for a refusal, so an accepted
        // row stops the test.
        ASSERT_FALSE(r.ok());
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the prefix. An option named later in the text would not
        // satisfy it.
        EXPECT_EQ(r.error.rfind(c.prefix, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
        // The rows with a line break in the value or the option name give this check its point:
        // the break must come out as a backslash and an n, keeping the message on one line.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// Compares the complete message. The table above looks only at the start and one phrase, so it
// would let extra words before or after the phrase pass.
TEST(RunnerOptions, BadSecondsMessageReadsAsDocumented) {
    EXPECT_EQ(parseRunnerOptions({"--dt", "abc"}).error,
              "--dt: expected a number of seconds greater than 0, got \"abc\"");
}

// The value is 5000 characters long, yet the whole message, option name and explanation included,
// has to stay under 200.
TEST(RunnerOptions, LongBadValuesAreCutShortInTheMessage) {
    std::string huge(5000, '9');
    OptionsResult r = parseRunnerOptions({"--scene", huge});
    ASSERT_FALSE(r.ok());
    EXPECT_LT(r.error.size(), 200u) << r.error;
    // The dots come directly before the closing quote, so a shortened value is still quoted on
    // both sides.
    EXPECT_NE(r.error.find("...\""), std::string::npos) << r.error;
}

// The list is kept by hand: a new option has to be added here before its absence from the usage
// text can be noticed. The last three entries are whole groups of choices, so their order and the
// bars between them count too.
TEST(RunnerOptions, UsageTextListsEveryOption) {
    const std::string usage = usageText();
    for (const char* option :
         {"--headless", "--scene", "--frames", "--dt", "--input", "--store", "--platform",
          "--screen", "--log", "--dump", "--screenshot", "--ads", "--look", "--manifest", "--help", "-h",
          "--version", "--print-dump",
          "android|iphone|desktop|editor", "fill|fail|none", "auto|full|light"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // The text brings its own line end, so whoever prints it need not add one.
    EXPECT_EQ(usage.back(), '\n');
}

// Ties the naming functions to the parser in both directions: a value's name must be the expected
// word, and parsing that word must give the value back. A new platform or ads mode needs a row in
// these lists to be covered.
TEST(RunnerOptions, EnumNamesMatchWhatTheCommandLineAccepts) {
    const std::pair<Platform, std::string> platforms[] = {{Platform::Desktop, "desktop"},
                                                           {Platform::Editor, "editor"},
                                                           {Platform::Android, "android"},
                                                           {Platform::IPhone, "iphone"}};
    for (const auto& [platform, name] : platforms) {
        EXPECT_EQ(platformName(platform), name);
        // Passes on what platformName returned, not the literal from the table, so the round trip
        // itself is tested.
        OptionsResult r = parseRunnerOptions({"--platform", platformName(platform)});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.platform, platform) << name;
    }
    const std::pair<AdsMode, std::string> ads[] = {
        {AdsMode::Fill, "fill"}, {AdsMode::Fail, "fail"}, {AdsMode::None, "none"}};
    for (const auto& [mode, name] : ads) {
        EXPECT_EQ(adsModeName(mode), name);
        // Uses the spelling with the equals sign, where the platforms above use two separate
        // arguments.
        OptionsResult r = parseRunnerOptions({"--ads=" + name});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.ads, mode) << name;
    }
}

}  // namespace
}  // namespace swim::app
