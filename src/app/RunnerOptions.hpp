#pragma once
// The runner's command line: which scene to start, how many frames to run, where scripted input,
// the settings store, the log and the dumps go. Parsing is pure so the same rules apply to the
// executable, the tests and any tool that starts the runner.
#include <optional>
#include <string>
#include <vector>

namespace swim::app {

// Which device the game pretends to run on; changes how the shell lays out and what it offers.
enum class Platform { Desktop, Editor, Android, IPhone };

// How the fake ad network answers: shows an ad, reports a failure, or has no ads at all.
enum class AdsMode { Fill, Fail, None };

// How much of the world's look is drawn per pixel. Auto: the full look, or the light one where a
// window's screen is drawn in software (no GPU); pictures of headless runs are drawn full.
enum class LookChoice { Auto, Full, Light };

struct RunnerOptions {
    bool headless = false;       // no window: render nothing, step frames as fast as possible
    int scene = 0;               // build index of the first scene
    std::optional<long> frames;  // stop after this many frames; unset = run until quit
    double dt = 1.0 / 60;        // seconds per frame in headless mode
    bool fixedDt = false;        // --dt given: window mode steps that duration too (replays)
    std::string input;           // input script to replay, empty = none
    std::string store;           // settings file, empty = the user's data folder
    std::string log;             // log file, empty = standard output
    std::string dump;            // scene dump written at exit, empty = none
    std::string screenshot;      // picture of the last frame, empty = none
    std::string manifest;        // build manifest, empty = the one shipped with the game
    Platform platform = Platform::Desktop;
    int screenWidth = 800, screenHeight = 480;
    AdsMode ads = AdsMode::Fill;
    LookChoice look = LookChoice::Auto;
    bool help = false;     // --help / -h: print usageText() and exit
    bool version = false;  // --version: print the game's and its libraries' versions and exit
    // --print-dump FILE: print that state dump as one "key<TAB>value" line per value and exit,
    // so that shell scripts can read dumps without a JSON tool of their own
    std::string printDump;
};

struct OptionsResult {
    RunnerOptions options;
    std::string error;  // one line naming the option and the problem; empty on success
    bool ok() const { return error.empty(); }
};

// `args` excludes the program name. Options may be written `--opt value` or `--opt=value`; each may
// be given at most once. Parsing stops at the first bad argument.
OptionsResult parseRunnerOptions(const std::vector<std::string>& args);

// The --help text: synopsis plus one line per option with its default.
std::string usageText();

// Lower-case names as written on the command line.
const char* platformName(Platform platform);  // "desktop", "editor", "android", "iphone"
const char* adsModeName(AdsMode mode);        // "fill", "fail", "none"
const char* lookName(LookChoice look);         // "auto", "full", "light"

}  // namespace swim::app
