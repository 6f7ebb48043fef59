// The stored settings on a hostile disk: the store path is a folder, a pipe, a device, a link
// (live, dangling, to a folder, in a loop), the file is replaced by another process while the game
// runs, the disk is full. Each time: one clear message, the game goes on with what it holds in
// memory, the last good file is never lost, nothing that is not the store is replaced, and a
// save succeeds once the path can hold the file again.
#include "engine/core/SettingsStore.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using swim::engine::SettingsStore;

namespace {

using ValueMap = std::map<std::string, int, std::less<>>;

class Folder {
public:
    Folder() {
        std::string pattern = (fs::path(testing::TempDir()) / "swim_hostile_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(path_)) out.push_back(e.path().string());
        return out;
    }

private:
    fs::path path_;
};

struct Log {
    std::vector<std::string> lines;
    SettingsStore::LogFn fn() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
    int errors() const {
        int n = 0;
        for (const auto& l : lines) n += l.rfind("[error] ", 0) == 0 ? 1 : 0;
        return n;
    }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

ValueMap valuesAt(const std::string& path) {
    Log log;
    SettingsStore s(path, log.fn());
    EXPECT_EQ(log.errors(), 0) << log.all();
    return s.values();
}

// A good settings file with the given values, written by the store itself.
void writeGood(const std::string& path, const ValueMap& values) {
    SettingsStore s(path, {});
    for (const auto& [k, v] : values) s.setInt(k, v);
    ASSERT_TRUE(s.flush());
}

bool noTempFiles(const Folder& f) {
    for (const auto& n : f.names())
        if (n.find(".tmp.") != std::string::npos) return false;
    return true;
}

struct Hostile {
    const char* name;
    // Makes the hostile path in `f` and returns the store path; `good` is a good settings file
    // elsewhere in the folder that must come out untouched.
    std::function<std::string(const Folder& f, const std::string& good)> make;
    // Still what it was (the folder, the pipe, the device, the link)?
    std::function<bool(const std::string& storePath)> untouched;
    // Makes the path writable again.
    std::function<void(const std::string& storePath)> repair;
    std::string mustSay;
};

bool isLink(const std::string& p) { return fs::is_symlink(fs::symlink_status(p)); }

TEST(SettingsHostile, PathsThatAreNotFilesAreNeverReplacedAndSaidOnce) {
    const Hostile rows[] = {
        {"a folder",
         [](const Folder& f, const std::string&) {
             fs::create_directory(f / "store");
             std::ofstream(f / "store/keep.txt") << "mine";
             return f / "store";
         },
         [](const std::string& p) { return fs::is_directory(p) && fs::exists(p + "/keep.txt"); },
         [](const std::string& p) { fs::remove_all(p); }, "it is a folder"},
        {"a pipe",
         [](const Folder& f, const std::string&) {
             EXPECT_EQ(::mkfifo((f / "fifo").c_str(), 0644), 0);
             return f / "fifo";
         },
         [](const std::string& p) { return fs::is_fifo(p); }, [](const std::string& p) { fs::remove(p); },
         "it is a pipe"},
        {"a link to a device",
         [](const Folder& f, const std::string&) {
             fs::create_symlink("/dev/null", f / "null");
             return f / "null";
         },
         [](const std::string& p) { return isLink(p) && fs::is_character_file("/dev/null"); },
         [](const std::string& p) { fs::remove(p); }, "it is a device"},
        {"a link to a folder",
         [](const Folder& f, const std::string&) {
             fs::create_directory(f / "dir");
             fs::create_symlink("dir", f / "todir");
             return f / "todir";
         },
         [](const std::string& p) { return isLink(p) && fs::is_directory(p); },
         [](const std::string& p) { fs::remove(p); }, "it is a folder"},
        {"a link in a loop",
         [](const Folder& f, const std::string&) {
             fs::create_symlink("loop2", f / "loop1");
             fs::create_symlink("loop1", f / "loop2");
             return f / "loop1";
         },
         [](const std::string& p) { return isLink(p); }, [](const std::string& p) { fs::remove(p); },
         std::strerror(ELOOP)},
    };
    for (const Hostile& row : rows) {
        SCOPED_TRACE(row.name);
        Folder f;
        const std::string good = f / "good.txt";
        writeGood(good, {{"best", 7}});
        const std::string path = row.make(f, good);

        Log log;
        SettingsStore store(path, log.fn());  // a pipe must not block here
        store.setInt("coins", 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(store.flush());
            store.tick(10.0 + i, 1.0);
        }
        // One line at start (when the path cannot be read) and one for the saves, however many.
        int saveLines = 0;
        for (const auto& l : log.lines) saveLines += l.find("could not save") != std::string::npos ? 1 : 0;
        EXPECT_EQ(saveLines, 1) << log.all();
        EXPECT_LE(log.errors(), 2) << log.all();
        EXPECT_NE(log.all().find(row.mustSay), std::string::npos) << log.all();
        EXPECT_TRUE(row.untouched(path));
        EXPECT_EQ(store.getInt("coins", 0), 5);  // the game plays on with what it has
        EXPECT_EQ(valuesAt(good), (ValueMap{{"best", 7}}));
        EXPECT_TRUE(noTempFiles(f));

        row.repair(path);
        EXPECT_TRUE(store.flush()) << log.all();
        EXPECT_NE(log.all().find("can be saved again"), std::string::npos) << log.all();
        EXPECT_EQ(valuesAt(path), (ValueMap{{"coins", 5}}));
    }
}

TEST(SettingsHostile, ALinkedStoreIsSavedThroughTheLinkIntoItsTarget) {
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "live link");
        Folder f;
        fs::create_directory(f / "real");
        fs::create_directory(f / "game");
        const std::string target = f / "real/settings.txt";
        const std::string link = f / "game/settings.txt";
        if (!dangling) writeGood(target, {{"best", 7}});
        fs::create_symlink("../real/settings.txt", link);

        Log log;
        {
            SettingsStore store(link, log.fn());
            EXPECT_EQ(store.getInt("best", 0), dangling ? 0 : 7);
            store.setInt("coins", 3);
            EXPECT_TRUE(store.flush()) << log.all();
        }
        EXPECT_EQ(log.errors(), 0) << log.all();
        EXPECT_TRUE(isLink(link)) << "the link was replaced by a plain file";
        ValueMap expected{{"coins", 3}};
        if (!dangling) expected["best"] = 7;
        EXPECT_EQ(valuesAt(target), expected);
        EXPECT_EQ(valuesAt(link), expected);
        EXPECT_TRUE(noTempFiles(f));
    }
}

TEST(SettingsHostile, AStoreFileReplacedWhileTheGameRunsIsHandled) {
    struct Swap {
        const char* name;
        std::function<void(const Folder& f, const std::string& path)> swap;
        bool saves;  // the next save goes through
    };
    const Swap rows[] = {
        // Another process writes its own file over ours: our next save puts the game's values back.
        {"another settings file", [](const Folder& f, const std::string& path) {
             writeGood(f / "other.txt", {{"other", 1}});
             fs::rename(f / "other.txt", path);
         }, true},
        {"a link to another file", [](const Folder& f, const std::string& path) {
             writeGood(f / "elsewhere.txt", {{"other", 1}});
             fs::remove(path);
             fs::create_symlink("elsewhere.txt", path);
         }, true},
        {"a folder", [](const Folder&, const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         }, false},
        {"removed", [](const Folder&, const std::string& path) { fs::remove(path); }, true},
    };
    for (const Swap& row : rows) {
        SCOPED_TRACE(row.name);
        Folder f;
        const std::string path = f / "settings.txt";
        writeGood(path, {{"best", 7}});
        Log log;
        SettingsStore store(path, log.fn());
        row.swap(f, path);
        store.setInt("coins", 4);
        EXPECT_EQ(store.flush(), row.saves) << log.all();
        EXPECT_EQ(store.flush(), row.saves);
        if (row.saves) {
            EXPECT_EQ(log.errors(), 0) << log.all();
            EXPECT_EQ(valuesAt(path), (ValueMap{{"best", 7}, {"coins", 4}}));
        } else {
            EXPECT_EQ(log.errors(), 1) << log.all();
            EXPECT_TRUE(fs::is_directory(path));
            EXPECT_EQ(store.getInt("best", 0), 7);
        }
        EXPECT_TRUE(noTempFiles(f));
    }
}

// A full disk, made real by the file-size limit of the process: every write past it fails as
// it would on a full disk, from the kernel. (A small tmpfs needs mount rights these machines
// may not give; this needs none.)
TEST(SettingsHostile, AFullDiskKeepsTheLastGoodFileAndALaterSaveSucceeds) {
    Folder f;
    const std::string path = f / "settings.txt";
    writeGood(path, {{"best", 7}});
    const std::string before = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();

    Log log;
    SettingsStore store(path, log.fn());
    for (int i = 0; i < 200; ++i) store.setInt("level_" + std::to_string(i), i);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;  // bytes: smaller than the new file, larger than nothing
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool savedWhileFull = store.flush();
    store.tick(100.0, 1.0);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(savedWhileFull);
    ASSERT_GE(log.errors(), 1) << log.all();
    EXPECT_NE(log.lines[0].find(std::strerror(EFBIG)), std::string::npos) << log.all();
    EXPECT_EQ(store.getInt("level_199", 0), 199);
    const std::string after = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_EQ(after, before) << "the last good file changed";
    EXPECT_TRUE(noTempFiles(f));

    EXPECT_TRUE(store.flush()) << log.all();
    EXPECT_EQ(valuesAt(path).size(), 201u);
}

// A real full disk: a 64 kB tmpfs in a mount namespace of a child process, filled up, then
// mounted read-only (a folder nobody may write, the superuser included). Machines that give no
// mount rights skip it (the file-size limit above still covers the full disk).
TEST(SettingsHostile, AFullThenReadOnlyTmpfsKeepsTheLastGoodFile) {
    Folder f;
    const std::string mountPoint = f / "disk";
    fs::create_directory(mountPoint);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        auto say = [&](const std::string& what, int code) {
            (void)!::write(fds[1], what.data(), what.size());
            ::_exit(code);
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            say(std::string("no mount rights: ") + std::strerror(errno), 77);
        const std::string path = mountPoint + "/settings.txt";
        {
            SettingsStore good(path, {});
            good.setInt("best", 7);
            if (!good.flush()) say("the first save failed", 1);
        }
        const std::string before = [&] {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        {  // fill the disk
            std::ofstream filler(mountPoint + "/filler", std::ios::binary);
            const std::string block(4096, 'x');
            for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        std::vector<std::string> lines;
        SettingsStore store(path, [&](const std::string& l) { lines.push_back(l); });
        for (int i = 0; i < 2000; ++i) store.setInt("level_" + std::to_string(i), i);
        if (store.flush()) say("saved onto a full disk", 1);
        if (lines.size() != 1 || lines[0].find(std::strerror(ENOSPC)) == std::string::npos)
            say("expected one line saying " + std::string(std::strerror(ENOSPC)) + ", got " +
                    (lines.empty() ? std::string("none") : lines[0]), 1);
        {
            std::ifstream in(path, std::ios::binary);
            if (std::string(std::istreambuf_iterator<char>(in), {}) != before) say("the last good file changed", 1);
        }
        for (const auto& e : fs::directory_iterator(mountPoint))
            if (e.path().string().find(".tmp.") != std::string::npos) say("a temp file was left", 1);
        fs::remove(mountPoint + "/filler");
        if (!store.flush()) say("the save after space came back failed", 1);
        if (store.getInt("level_1999", 0) != 1999) say("the values in memory changed", 1);
        // A folder that cannot be written, also for the superuser: the disk mounted read-only.
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            say(std::string("remounting read-only: ") + std::strerror(errno), 1);
        lines.clear();
        store.setInt("coins", 9);
        if (store.flush()) say("saved onto a read-only disk", 1);
        if (lines.size() != 1 || lines[0].find(std::strerror(EROFS)) == std::string::npos)
            say("expected one line saying " + std::string(std::strerror(EROFS)), 1);
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT, "size=64k") != 0)
            say(std::string("remounting writable: ") + std::strerror(errno), 1);
        if (!store.flush()) say("the save after the disk became writable failed", 1);
        SettingsStore reread(path, {});
        if (reread.getInt("coins", 0) != 9 || reread.getInt("level_1999", 0) != 1999) say("the file lost values", 1);
        say("", 0);
    }
    ::close(fds[1]);
    std::string message;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << message;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << message;
    EXPECT_EQ(WEXITSTATUS(status), 0) << message;
}

}  // namespace
