// Kills a process in the middle of saving the stored settings, many times over, and checks that
// the file on disk is always a whole state that is at least as new as the last acknowledged one.
#include "engine/core/SettingsStore.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef SWIM_TOOL_DIR
#error "SWIM_TOOL_DIR must name the folder holding the settings_writer helper"
#endif

namespace fs = std::filesystem;
using swim::engine::SettingsStore;

namespace {

constexpr int kKeys = 20;
// 200 kills in the normal run; the long run (ctest -L slow, built with -DSWIM_SLOW_TESTS=ON)
// sets SWIM_SETTINGS_KILLS=1000.
int killCount() {
    const char* env = std::getenv("SWIM_SETTINGS_KILLS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 200;
}
constexpr int kMaxDelayMicros = 25000;

struct WriterRun {
    int readyGen = -1;
    std::vector<int> acks;
    int status = 0;
    std::string problem;  // empty when the run went as planned
};

enum class Pipe { Data, Idle, Closed };

// Reads whatever the pipe holds (waiting up to `waitMs`) into `buffer`.
Pipe pump(int fd, std::string& buffer, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, waitMs);
    if (r == 0 || (r < 0 && errno == EINTR)) return Pipe::Idle;
    if (r < 0) return Pipe::Closed;
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? Pipe::Idle : Pipe::Closed;
    if (n == 0) return Pipe::Closed;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return Pipe::Data;
}

long countLines(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

// Starts the writer, waits for "ready" (and for its first save when `afterFirstSave`), lets it
// go on for `delayMicros`, then kills it.
WriterRun runAndKill(const std::string& tool, const std::string& path, int delayMicros,
                     bool afterFirstSave) {
    WriterRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.problem = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    const std::string keys = std::to_string(kKeys);
    const char* argv[] = {tool.c_str(), path.c_str(), keys.c_str(), nullptr};
    const pid_t pid = ::fork();
    if (pid < 0) {
        run.problem = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);

    using Clock = std::chrono::steady_clock;
    std::string out;
    bool open = true;
    const long linesBeforeTimer = afterFirstSave ? 2 : 1;
    const auto startDeadline = Clock::now() + std::chrono::seconds(10);
    while (open && countLines(out) < linesBeforeTimer && Clock::now() < startDeadline) {
        open = pump(fds[0], out, 10) != Pipe::Closed;
    }
    const auto killAt = Clock::now() + std::chrono::microseconds(delayMicros);
    while (open && Clock::now() < killAt) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now());
        open = pump(fds[0], out, static_cast<int>(left.count())) != Pipe::Closed;
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    // Everything the writer printed before it died is still in the pipe.
    while (pump(fds[0], out, 1000) == Pipe::Data) {
    }
    ::close(fds[0]);

    if (!WIFSIGNALED(run.status) || WTERMSIG(run.status) != SIGKILL) {
        run.problem = "writer ended on its own (status " + std::to_string(run.status) + ")";
    }
    std::istringstream lines(out);
    std::string word;
    int value = 0;
    while (lines >> word >> value) {
        if (word == "ready" && run.readyGen < 0) {
            run.readyGen = value;
        } else if (word == "saved") {
            run.acks.push_back(value);
        } else {
            run.problem += " unexpected output \"" + word + "\"";
        }
    }
    if (run.readyGen < 0) run.problem += " writer never said ready";
    if (afterFirstSave && run.acks.empty()) run.problem += " writer never saved";
    return run;
}

TEST(SettingsCrash, KilledWriterLeavesWholeRecentState) {
    const std::string tool = std::string(SWIM_TOOL_DIR) + "/settings_writer";
    ASSERT_EQ(::access(tool.c_str(), X_OK), 0) << tool << ": " << std::strerror(errno);

    std::string folder = (fs::path(testing::TempDir()) / "swim_crash_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr) << std::strerror(errno);
    struct RemoveWhenDone {
        std::string folder;
        ~RemoveWhenDone() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } cleanup{folder};
    const std::string path = folder + "/settings.txt";

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(0, kMaxDelayMicros);

    int expectedGen = 0;  // what the file held after the previous kill
    long totalAcks = 0;
    int runsThatSaved = 0;
    int killsDuringSave = 0;  // a temp file was left: the kill landed inside a save
    const int kills = killCount();
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        // Every fourth run first waits for a save, so even a slow machine sees kills after progress.
        const WriterRun run = runAndKill(tool, path, delay(rng), i % 4 == 3);
        ASSERT_TRUE(run.problem.empty()) << run.problem;
        ASSERT_EQ(run.readyGen, expectedGen) << "writer loaded another state than the file held";
        for (std::size_t a = 0; a < run.acks.size(); ++a) {
            ASSERT_EQ(run.acks[a], run.readyGen + 1 + static_cast<int>(a));
        }
        const int lastAck = run.acks.empty() ? run.readyGen : run.acks.back();
        totalAcks += static_cast<long>(run.acks.size());
        runsThatSaved += run.acks.empty() ? 0 : 1;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename().string().find(".tmp.") != std::string::npos) {
                ++killsDuringSave;
                break;
            }
        }

        std::vector<std::string> log;
        SettingsStore store(path, [&log](const std::string& l) { log.push_back(l); });
        ASSERT_TRUE(log.empty()) << log.front();
        const int gen = store.getInt("gen", 0);
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_EQ(store.getInt("k" + std::to_string(k), 0), gen) << "torn state, key k" << k;
        }
        ASSERT_EQ(store.values().size(), gen == 0 ? 0u : static_cast<std::size_t>(kKeys + 1));
        // The save after the last acknowledgement may or may not have landed; nothing further can.
        ASSERT_GE(gen, lastAck) << "an acknowledged save was lost";
        ASSERT_LE(gen, lastAck + 1);
        expectedGen = gen;
        for (const auto& e : fs::directory_iterator(folder)) {
            ASSERT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << e.path();
        }
    }
    std::cout << "[ figures  ] " << kills << " kills, " << runsThatSaved << " runs saved, " << totalAcks
              << " acknowledged saves, " << killsDuringSave << " kills left a temp file, final gen "
              << expectedGen << "\n";
}

}  // namespace
