// The program itself given files that are not what they claim: each is one line on standard
// error and exit status 2, at once (an endless device or a pipe nobody writes to must not hang
// it), and nothing is written where the settings store path is not a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/GameRun.hpp"

namespace {

using swim::test_support::Scenario;

class HostileFilesRun : public Scenario {};

TEST_F(HostileFilesRun, BadFilesGiveOneLineAndStatusTwo) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string odd = (dir_ / "no\nsuch folder/log.txt").string();
    const struct {
        std::vector<std::string> args;
        std::string mustSay;
    } rows[] = {
        {{"--headless", "--input", "/dev/zero", "--frames", "1"}, "/dev/zero: cannot read input script: not a regular file"},
        {{"--headless", "--input", fifo, "--frames", "1"}, fifo + ": cannot read input script: not a regular file"},
        {{"--headless", "--manifest", "/dev/zero", "--frames", "1"}, "cannot read the build manifest /dev/zero: not a regular file"},
        {{"--headless", "--manifest", fifo, "--frames", "1"}, "not a regular file"},
        {{"--headless", "--log", odd, "--frames", "1"}, "--log: cannot write "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mustSay);
        auto r = runBare(row.args);
        EXPECT_EQ(r.status, 2) << r.describe();
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(row.mustSay), std::string::npos) << r.err;
    }
}

TEST_F(HostileFilesRun, AStoreThatIsAPipeOrAFolderDoesNotStopTheGame) {
    const std::string fifo = (dir_ / "store.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = (dir_ / "store.folder").string();
    std::filesystem::create_directory(folder);
    for (const std::string& store : {fifo, folder}) {
        SCOPED_TRACE(store);
        auto r = runBare({"--headless", "--scene", "0", "--frames", "120", "--store", store});
        EXPECT_EQ(r.status, 0) << r.describe();
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
}

}  // namespace
