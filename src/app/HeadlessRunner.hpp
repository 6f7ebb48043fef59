#pragma once
// The headless runner: runs scenes without a window at a fixed frame duration, replays an input
// script, writes the log and the state dump. Deterministic: the same options and script give
// the same log every time.
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/InputScript.hpp"
#include "app/PadActions.hpp"
#include "app/RunnerOptions.hpp"
#include "platform/Math.hpp"

namespace swim::engine {
class Runtime;
}

namespace swim::app {

// What both runners open before the game starts: the input script's commands and the log (a
// file, or standard output). False, with `error` set to one line, when either cannot be read or
// written.
struct RunFiles {
    std::vector<InputCommand> commands;
    std::unique_ptr<std::ofstream> logFile;
    std::function<void(const std::string&)> sink;
    void flush();
};
bool openRunFiles(const RunnerOptions& options, RunFiles& files, std::string& error);

// Writes the state dump as JSON; false, with `error` set, when the file cannot be written.
bool writeDump(engine::Runtime& rt, const std::string& path, std::string& error);

// Runs to the end and returns the exit status: 0, or 2 for bad options, unreadable files, a bad
// input script or an input command that cannot be carried out (one line on standard error).
int runHeadless(const RunnerOptions& options);

// The replay of an input script against a running game, one frame at a time.
class InputPlayer {
public:
    InputPlayer(std::vector<InputCommand> commands, engine::Runtime& rt, std::string scriptName);
    // Feeds every command due before the coming frame. False (with `error` set) when a command
    // cannot be carried out.
    bool beforeFrame(double dt);
    bool quitRequested() const { return quit_; }
    const std::string& error() const { return error_; }
    // Called with the file name of each `dump` command.
    std::function<void(const std::string&)> onDump;

private:
    bool run(const InputCommand& c);
    bool fail(const InputCommand& c, const std::string& message);
    bool tapAt(Vec2 screen);
    bool runPad(const InputCommand& c);
    std::vector<InputCommand> commands_;
    // Commands by frame and by time, each in the order they fall due: a frame looks only at the
    // next of each, so a long script costs nothing per frame for the commands still ahead.
    std::vector<size_t> byFrame_, byTime_;
    size_t nextFrame_ = 0, nextTime_ = 0;
    std::vector<size_t> due_;  // fallen due and not run yet, in file order
    engine::Runtime& rt_;
    std::string scriptName_;
    std::string error_;
    bool quit_ = false;
    ScreenTap tap_{0};                                // taps use touch 0
    std::vector<std::pair<long, int>> keyReleases_;  // (frame, key)
    std::vector<std::pair<long, int>> padReleases_;  // (frame, pad button)
};

}  // namespace swim::app
