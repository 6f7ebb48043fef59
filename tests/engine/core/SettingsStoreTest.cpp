/*
 * Runs SettingsStore against real files in throwaway folders and checks what it loads, when it
 * saves, and how it treats damaged files and places it cannot write to. A typical test makes a
 * TempFolder, collects the store's messages in LogLines, changes values, and reads the result back
 * through a second store, so that it checks the disk and not the first store's memory. Bad files
 * come from damagedCases, which alters a good file or uses seal to give a wrong body a matching
 * end line. The log has to be declared before the store, because the store keeps a callback into
 * it and may still save while being destroyed.
 */
#include "engine/core/SettingsStore.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using swim::engine::SettingsStore;

namespace {

using ValueMap = std::map<std::string, int, std::less<>>;

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    // mkdtemp fills in the X's in place, so it needs the string's own writable buffer. ASSERT
    // macros cannot be used in a constructor; ADD_FAILURE marks the test as failed and lets it run
    // on.
    TempFolder() {
        std::string pattern = (fs::path(testing::TempDir()) / "swim_settings_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp " << pattern << ": " << std::strerror(errno);
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // Removing entries needs write and search rights on the folder that holds them, so these
        // are given back first. Only the top folder is covered: a test that restricts a folder
        // inside it has to restore that one itself. The error_code forms keep the destructor from
        // throwing.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Collects what a store logs. The function from fn() points back at this object, so the object
// must stay where it is and outlive each store that was given the function.
struct LogLines {
    std::vector<std::string> lines;
    SettingsStore::LogFn fn() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

// A file that cannot be opened gives an empty string, the same as a file with nothing in it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. It does not create folders, so the parent must already exist. Binary
// mode and the explicit size let NUL bytes and line ends through unchanged.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lists direct entries only, in no fixed order. A folder that cannot be opened gives an empty
// list, because the error goes into ec instead of being thrown.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    return names;
}

// Does not look into subfolders: to check a nested place, pass that nested folder.
bool anyNameContains(const fs::path& folder, const std::string& part) {
    for (const auto& n : namesIn(folder)) {
        if (n.find(part) != std::string::npos) return true;
    }
    return false;
}

// Our own copy of the file's seal (FNV-1a 64 and byte length of everything before the end
// line), so the tests can build files whose seal is right but whose lines are wrong.
std::string seal(const std::string& body) {
    std::uint64_t h = 14695981039346656037ull;
    // Reading as unsigned char matters: a byte above 127 would otherwise be sign-extended and flip
    // the upper bits of the hash.
    for (unsigned char c : body) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits, padded with leading zeros, and the terminating NUL.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    // The end line is glued straight on, so the body must finish with a newline. For
    // "swimrace-settings 1\nalpha=1\n" the body is 20 + 8 bytes and the line begins "end
    // bytes=28".
    return body + "end bytes=" + std::to_string(body.size()) + " fnv1a64=" + hex + "\n";
}

// Opens a store just long enough to copy its values. Nothing is set, so its destructor has nothing
// to save, but opening it can still move a damaged file aside or remove leftover temp files.
ValueMap loadValues(const std::string& path, LogLines& log) {
    SettingsStore store(path, log.fn());
    return store.values();
}

TEST(SettingsStore, FreshStartUsesDefaultsAndWritesNothing) {
    TempFolder dir;
    const std::string path = dir.file("settings.txt");
    LogLines log;
    {
        SettingsStore store(path, log.fn());
        EXPECT_EQ(store.getInt("music_volume", 70), 70);
        EXPECT_FALSE(store.hasKey("music_volume"));
        EXPECT_FALSE(store.dirty());
        // With nothing to save, flush counts as a success, and a tick at a late time does not save
        // either.
        EXPECT_TRUE(store.flush());
        store.tick(100.0);
        EXPECT_EQ(store.saveCount(), 0);
    }
    EXPECT_FALSE(fs::exists(path)) << "a store with no changes must not create its file";
    EXPECT_TRUE(log.lines.empty()) << log.all();

    // A memory-only store accepts changes and never touches the disk.
    {
        SettingsStore memory("", log.fn());
        memory.setInt("lap", 3);
        EXPECT_EQ(memory.getInt("lap", 0), 3);
        // With no file behind it, flush still succeeds and clears the dirty mark.
        EXPECT_TRUE(memory.flush());
        EXPECT_FALSE(memory.dirty());
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST(SettingsStore, RoundTripsThroughNewStoreAndCreatesMissingFolders) {
    TempFolder dir;
    const std::string path = dir.file("profile/slot1/settings.txt");
    // Covers both ends of the int range, a negative number, and a zero, which has to stay distinct
    // from a key that was never set.
    const ValueMap expected = {{"best_time_ms", 81234}, {"coins", 0},        {"min", INT_MIN},
                               {"max", INT_MAX},        {"negative", -1},    {"music_volume", 70}};
    LogLines log;
    {
        SettingsStore store(path, log.fn());
        for (const auto& [k, v] : expected) store.setInt(k, v);
        EXPECT_TRUE(store.dirty());
        ASSERT_TRUE(store.flush()) << log.all();
        EXPECT_FALSE(store.dirty());
        // Six changes followed by one flush make one save, not one per key.
        EXPECT_EQ(store.saveCount(), 1);
    }
    SettingsStore again(path, log.fn());
    EXPECT_EQ(again.values(), expected);
    // The default differs from the stored value, so a lost key would show up here as 5.
    EXPECT_EQ(again.getInt("min", 5), INT_MIN);
    EXPECT_TRUE(log.lines.empty()) << log.all();
    // The file stays readable by a person: plain keys appear as written.
    EXPECT_NE(readFile(path).find("\nbest_time_ms=81234\n"), std::string::npos) << readFile(path);
    // This looks in the folder of the settings file itself, since the listing does not go deeper
    // than one level.
    EXPECT_FALSE(anyNameContains(dir.file("profile/slot1"), ".tmp")) << "temp file left behind";
}

TEST(SettingsStore, DestructorSavesPendingChanges) {
    TempFolder dir;
    const std::string path = dir.file("settings.txt");
    LogLines log;
    {
        SettingsStore store(path, log.fn());
        // There is no flush or tick here on purpose: leaving the scope is the only thing that can
        // save.
        store.setInt("laps", 4);
    }
    EXPECT_EQ(loadValues(path, log), (ValueMap{{"laps", 4}}));
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST(SettingsStore, WritingTheSameValueDoesNoDiskWork) {
    TempFolder dir;
    const std::string path = dir.file("settings.txt");
    LogLines log;
    {
        SettingsStore store(path, log.fn());
        store.setInt("coins", 5);
        ASSERT_TRUE(store.flush());
        ASSERT_EQ(store.saveCount(), 1);
        // Remove the file behind the store's back: any later save would bring it back.
        ASSERT_TRUE(fs::remove(path));
        store.setInt("coins", 5);
        EXPECT_FALSE(store.dirty());
        // A time far past any waiting period, so only the unchanged value can be what holds the
        // save back.
        store.tick(1e6);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(store.saveCount(), 1);
        // A real change after that is still noticed.
        store.setInt("coins", 6);
        EXPECT_TRUE(store.dirty());
        // Repeating a value that is still waiting to be saved must not clear the dirty mark, or
        // the change from 5 to 6 would be lost.
        store.setInt("coins", 6);
        EXPECT_TRUE(store.dirty());
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(store.saveCount(), 2);
        ASSERT_TRUE(fs::remove(path));
        // The same value once more with the file gone; the destructor then runs with nothing
        // pending and must not create the file again.
        store.setInt("coins", 6);
    }
    EXPECT_FALSE(fs::exists(path)) << "destructor saved although nothing changed";
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST(SettingsStore, TickWritesBehindOncePerInterval) {
    TempFolder dir;
    const std::string path = dir.file("settings.txt");
    LogLines log;
    SettingsStore store(path, log.fn());
    // One row of the timetable below. The rows run in order on a single store, so each depends on
    // the saves and times of those before it.
    struct Step {
        int setTo;        // value written to "v" before the step; 0 = no write
        bool flushFirst;  // call flush() instead of tick
        double tickAt;
        long savesAfter;
        int onDisk;       // value of "v" a new store reads afterwards (-1 = file missing)
    };
    const Step steps[] = {
        {0, false, 5.0, 0, -1},    // nothing dirty: no save
        {1, false, 10.0, 1, 1},    // first change saves on the next tick
        {2, false, 10.5, 1, 1},    // inside the interval: wait
        {0, false, 10.99, 1, 1},
        {0, false, 11.0, 2, 2},    // interval reached: save
        {0, false, 20.0, 2, 2},    // clean: no save however long it has been
        {3, true, 0.0, 3, 3},      // flush saves at once ...
        {4, false, 20.5, 3, 3},    // ... and restarts the interval from the last tick (20.0)
        {0, false, 21.0, 4, 4},
        {5, false, 3.0, 5, 5},     // a clock that restarted does not stall saving
    };
    int n = 0;
    // For example, the 2 set in the row at 10.5 waits because the last save was at 10.0 and the
    // interval is 1.0. It is still waiting at 10.99 and reaches the disk at 11.0, which makes the
    // second save.
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        if (s.setTo != 0) store.setInt("v", s.setTo);
        if (s.flushFirst) {
            EXPECT_TRUE(store.flush());
        } else {
            store.tick(s.tickAt, 1.0);
        }
        EXPECT_EQ(store.saveCount(), s.savesAfter);
        LogLines readerLog;
        // A separate store reads the file after each step, so a value that is only in the first
        // store's memory is not mistaken for a saved one.
        const ValueMap disk = loadValues(path, readerLog);
        // The rows write only 1 to 5, so -1 can stand for a missing value.
        EXPECT_EQ(disk.count("v") ? disk.at("v") : -1, s.onDisk);
        EXPECT_TRUE(readerLog.lines.empty()) << readerLog.all();
    }
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

// A std::string holds the bytes because the garbage may contain NULs; the name labels failures in
// the test's trace.
struct DamagedCase {
    const char* name;
    std::string bytes;
};

// Expects a good file that starts with the header and contains "beta=2" and an end line. If
// "beta=2" were missing, find would give npos and replace would throw.
std::vector<DamagedCase> damagedCases(const std::string& good) {
    std::string badSum = good;
    // One digit is swapped for another, so the byte count in the end line still fits and the line
    // still parses. Only the checksum can tell.
    badSum.replace(badSum.find("beta=2"), 6, "beta=3");
    std::string badHeader = good;
    // Both texts are 17 characters long, so the rest of the file keeps its position and length.
    badHeader.replace(0, 17, "swimrace-setting ");
    std::string newer = good;
    newer.replace(0, 19, "swimrace-settings 2");
    std::string garbage;
    std::uint32_t x = 12345;
    // A fixed seed gives the same 300 bytes on each run, so a failure can be repeated. The top
    // byte is taken because the low bits of such a generator follow short cycles.
    for (int i = 0; i < 300; ++i) {
        x = x * 1664525u + 1013904223u;
        garbage += static_cast<char>(x >> 24);
    }
    const std::string head = "swimrace-settings 1\n";
    // The cases called "sealed" have a correct length and checksum, except the last, so the store
    // must find the fault in the line itself. 2147483648 is one more than INT_MAX. The oversized
    // file is padded to 4194305 bytes, one past 4 MB.
    return {
        {"empty file", ""},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"cut after the header", head},
        {"last newline missing", good.substr(0, good.size() - 1)},
        {"end line missing", good.substr(0, good.find("end "))},
        {"bad header", badHeader},
        {"unknown version", newer},
        {"bad checksum", badSum},
        {"garbage bytes", garbage},
        {"bytes after the end line", good + "alpha=9\n"},
        {"larger than a settings file can be", good + std::string((4 << 20) + 1 - good.size(), '#')},
        {"sealed, line without '='", seal(head + "alpha=1\nnovalue\n")},
        {"sealed, value too large", seal(head + "alpha=2147483648\n")},
        {"sealed, value not a number", seal(head + "alpha=12x\n")},
        {"sealed, empty value", seal(head + "alpha=\n")},
        {"sealed, raw space in key", seal(head + "a b=1\n")},
        {"sealed, short escape", seal(head + "ab%4=1\n")},
        {"sealed, bad escape digit", seal(head + "%G1=1\n")},
        {"sealed, repeated key", seal(head + "alpha=1\nalpha=2\n")},
        {"sealed, wrong length", [&] {
             std::string s = seal(head + "alpha=1\n");
             // The body is 28 bytes, so two digits are replaced by two others. The checksum stays
             // right and only the length is wrong.
             s.replace(s.find("bytes=") + 6, 2, "99");
             return s;
         }()},
    };
}

TEST(SettingsStore, DamagedFilesAreMovedAsideAndDefaultsUsed) {
    std::string good;
    {
        // The good file is written by the store itself. The inner scope must end before the file
        // is read, because the destructor does the saving, and the read must come before the
        // folder is removed.
        TempFolder dir;
        LogLines log;
        {
            SettingsStore store(dir.file("s"), log.fn());
            store.setInt("alpha", 1);
            store.setInt("beta", 2);
            store.setInt("gamma", -3);
        }
        good = readFile(dir.file("s"));
    }
    // Positive controls: the untouched file and our own seal both load, so each failure below
    // comes from the damage it names.
    {
        TempFolder dir;
        LogLines log;
        writeFile(dir.file("s"), good);
        EXPECT_EQ(loadValues(dir.file("s"), log), (ValueMap{{"alpha", 1}, {"beta", 2}, {"gamma", -3}}));
        writeFile(dir.file("s"), seal("swimrace-settings 1\nalpha=7\n"));
        EXPECT_EQ(loadValues(dir.file("s"), log), (ValueMap{{"alpha", 7}}));
        ASSERT_TRUE(log.lines.empty()) << log.all();
    }

    for (const DamagedCase& c : damagedCases(good)) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.file("settings.txt");
        writeFile(path, c.bytes);
        LogLines log;
        {
            SettingsStore store(path, log.fn());
            // Nothing is kept from a damaged file, not even the lines that were fine: "alpha=1"
            // ahead of a line without '=' is dropped too.
            EXPECT_TRUE(store.values().empty());
            EXPECT_EQ(store.getInt("alpha", 42), 42);
            // Setting the file aside is not a change of settings, so it must not lead to a save of
            // its own.
            EXPECT_FALSE(store.dirty());
            // This has to be an ASSERT, since the next lines index into the log.
            ASSERT_EQ(log.lines.size(), 1u) << log.all();
            const std::string& line = log.lines[0];
            // rfind with position 0 can match only at the start, so this checks the prefix.
            EXPECT_EQ(line.rfind("[store] ", 0), 0u) << line;
            // The space after the path matters: without it the name ending in ".corrupt" would
            // satisfy this check as well.
            EXPECT_NE(line.find(path + " "), std::string::npos) << line;
            EXPECT_NE(line.find(path + ".corrupt "), std::string::npos) << line;
            EXPECT_NE(line.find("damaged"), std::string::npos) << line;
            EXPECT_FALSE(fs::exists(path));
            EXPECT_EQ(readFile(path + ".corrupt"), c.bytes) << "damaged file not kept as it was";
            // The store carries on: a save after that loads cleanly.
            store.setInt("alpha", 5);
            EXPECT_TRUE(store.flush());
        }
        // A new log, because the first one already holds the message about the damage.
        LogLines after;
        EXPECT_EQ(loadValues(path, after), (ValueMap{{"alpha", 5}}));
        EXPECT_TRUE(after.lines.empty()) << after.all();
    }
}

TEST(SettingsStore, RepeatedDamageTakesNumberedNames) {
    TempFolder dir;
    const std::string path = dir.file("settings.txt");
    const std::string names[] = {".corrupt", ".corrupt.1", ".corrupt.2"};
    // The store in each round changes nothing and so writes nothing, which leaves the path free
    // for the next piece of junk.
    for (int i = 0; i < 3; ++i) {
        const std::string junk = "junk number " + std::to_string(i);
        writeFile(path, junk);
        LogLines log;
        SettingsStore store(path, log.fn());
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        // The trailing space tells ".corrupt" from ".corrupt.1", which begins with the same text.
        EXPECT_NE(log.lines[0].find(path + names[i] + " "), std::string::npos) << log.lines[0];
        EXPECT_EQ(readFile(path + names[i]), junk);
    }
    // Reads all three again after the last round, to show that no later file was moved over an
    // earlier one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(readFile(path + names[i]), "junk number " + std::to_string(i));
}

TEST(SettingsStore, UnwritablePlaceReportsFailureAndKeepsChanges) {
    // One way of making the save fail. The expected error is the system's own text for it, which
    // must appear in the logged line.
    struct Case {
        const char* name;
        std::string file;     // relative to the temp folder
        std::string blocker;  // made before the store, removed to let the save through
        bool blockerIsFolder;
        std::string expectedError;
        // A disk that refuses is retried (and reported) once per interval; a store path that is
        // a folder is reported once while it stays one, then saved to once it is gone.
        int linesAfterRetry;
    };
    const Case cases[] = {
        {"folder is a file", "blocker/settings.txt", "blocker", false, std::strerror(ENOTDIR), 2},
        {"target is a folder", "settings.txt", "settings.txt", true, std::strerror(EISDIR), 1},
        {"read-only folder", "ro/settings.txt", "ro", true, std::strerror(EACCES), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const bool readOnly = std::string(c.name) == "read-only folder";
        if (readOnly && ::geteuid() == 0) {
            continue;  // the superuser writes through folder permissions
        }
        const std::string path = dir.file(c.file);
        const std::string blocker = dir.file(c.blocker);
        if (c.blockerIsFolder) {
            fs::create_directory(blocker);
        } else {
            writeFile(blocker, "not a folder");
        }
        // Read and search without write: the folder can be listed and entered, but no file can be
        // created in it.
        if (readOnly) fs::permissions(blocker, fs::perms::owner_read | fs::perms::owner_exec);

        LogLines log;
        SettingsStore store(path, log.fn());
        log.lines.clear();  // a folder in the file's place is also reported on load
        store.setInt("coins", 12);
        EXPECT_FALSE(store.flush());
        // A failed save must leave the change pending, or the later flush would have nothing to
        // write.
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(store.saveCount(), 0);
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_EQ(log.lines[0].rfind("[error] ", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.expectedError), std::string::npos) << log.lines[0];
        EXPECT_FALSE(anyNameContains(dir.path(), ".tmp")) << "temp file left behind";
        // This leaves the case where the settings path is itself a folder: a temp file could end
        // up inside it, where the listing above does not look.
        if (c.blockerIsFolder && !readOnly) {
            EXPECT_FALSE(anyNameContains(blocker, ".tmp")) << "temp file left behind";
        }

        // While the disk refuses, the per-frame hook retries once per interval, not every frame.
        store.tick(50.0, 1.0);
        store.tick(50.5, 1.0);
        // The failed flush logged one line. The tick at 50.0 tries again and the one at 50.5 is
        // still inside the interval, which makes two lines where each attempt is reported, and one
        // where the path is a folder.
        EXPECT_EQ(log.lines.size(), static_cast<std::size_t>(c.linesAfterRetry)) << log.all();

        // The read-only folder only gets its rights back, while the other blockers are removed so
        // that the store can put its file, or the missing folder, in their place.
        if (readOnly) {
            fs::permissions(blocker, fs::perms::owner_all);
        } else {
            fs::remove_all(blocker);
        }
        // flush does not wait for the retry interval, so it succeeds as soon as the way is clear.
        EXPECT_TRUE(store.flush()) << log.all();
        EXPECT_FALSE(store.dirty());
        LogLines reader;
        EXPECT_EQ(loadValues(path, reader), (ValueMap{{"coins", 12}}));
    }
}

// The reader sets aside a file over 4 MB as damaged, with all progress: the writer never writes
// one. A store that grows past the limit keeps its last good file, keeps the values in memory
// and says so once while it lasts.
TEST(SettingsStore, ASaveThatWouldPassTheReadersLimitIsRefusedAndTheLastFileKept) {
    TempFolder dir;
    const std::string path = dir.file("settings.txt");
    const std::size_t limit = 4u << 20;
    LogLines log;
    SettingsStore store(path, log.fn());
    // Long keys fill the file with few entries. From key 1000 on, a line takes 1007 characters of
    // key, '=', four digits and a newline: 1013 bytes. About 4140 keys therefore reach 4194304
    // bytes.
    auto key = [](int i) { return "key" + std::to_string(i) + std::string(1000, 'k'); };
    int n = 0;
    for (; n < 4000; ++n) store.setInt(key(n), n);
    ASSERT_TRUE(store.flush()) << log.all();
    ASSERT_LT(fs::file_size(path), limit);
    // Close to the limit in one go (each key takes about the same room), then one key at a time:
    // each save that fits is written.
    const std::size_t perKey = fs::file_size(path) / 4000 + 1;
    // perKey is rounded up and three keys are held back, so this jump stops just short of the
    // limit. The loop after it then finds the exact point of refusal without thousands of large
    // saves.
    for (const int close = n + static_cast<int>((limit - fs::file_size(path)) / perKey) - 3; n < close; ++n)
        store.setInt(key(n), n);
    ASSERT_TRUE(store.flush()) << log.all();
    // When the loop breaks, n is the key that was refused: keys 0 to n - 1 are on disk, and key n
    // is only in memory.
    while (true) {
        store.setInt(key(n), n);
        if (!store.flush()) break;
        ASSERT_LE(fs::file_size(path), limit);
        ++n;
        // 6000 keys of over 1000 bytes cannot fit in 4 MB, so this ends the loop if the limit is
        // never enforced.
        ASSERT_LT(n, 6000) << "never refused";
    }
    // One more entry takes about 1013 bytes, so a file with more than 1100 bytes to spare would
    // mean the save was refused too early.
    EXPECT_GT(fs::file_size(path) + 1100, limit) << "refused only at the limit";
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_EQ(log.lines[0].rfind("[error] could not save settings file " + path + ": the settings would be larger than the 4194304 bytes", 0), 0u)
        << log.lines[0];
    EXPECT_EQ(store.getInt(key(n), -1), n) << "the value stays in memory";
    EXPECT_TRUE(store.dirty());
    // Makes the store larger still, so the next flush is refused for the same reason and must add
    // no second line.
    store.setInt(key(n + 1), 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.lines.size(), 1u) << "said once while it lasts\n" << log.all();

    LogLines reader;
    ValueMap stored = loadValues(path, reader);
    // The file holds exactly the keys from before the refusal, and loading it raises no complaint
    // about damage.
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(n)) << reader.all();
    EXPECT_EQ(stored.count(key(n)), 0u);
    EXPECT_EQ(reader.all().find("damaged"), std::string::npos) << reader.all();
}

TEST(SettingsStore, KeysWithOddCharactersRoundTrip) {
    // These are keys that could break a file of key=value lines: separators, line breaks, and
    // texts that look like the header or the end line. "%41" must come back as it is and not as
    // "A". The NUL key needs its length of 10 given, or it would stop at "nul".
    const std::vector<std::string> keys = {
        "",
        "plain_key",
        "a=b",
        "=",
        "==start",
        "%",
        "%41",
        "100%",
        "line\nbreak",
        "k=1\nend bytes=0 fnv1a64=0000000000000000",
        "carriage\rreturn",
        "tab\there",
        "space key",
        " ",
        std::string("nul\0inside", 10),
        "\xc3\xbcnicode \xe2\x9c\x93",
        "\xff\xfe",
        "swimrace-settings 1",
        "end bytes",
    };
    TempFolder dir;
    const std::string path = dir.file("settings.txt");
    ValueMap expected;
    LogLines log;
    {
        SettingsStore store(path, log.fn());
        // Each key gets a different number, from -5 in steps of 7, so values swapped between keys
        // would be noticed.
        int v = -5;
        for (const auto& k : keys) {
            store.setInt(k, v);
            expected[k] = v;
            v += 7;
        }
        ASSERT_EQ(store.values().size(), keys.size());
        ASSERT_TRUE(store.flush()) << log.all();
    }
    const std::string text = readFile(path);
    // One line per key plus the header and the end line: 19 keys give 21 newlines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(keys.size() + 2))
        << "a key broke out of its line:\n" << text;
    SettingsStore again(path, log.fn());
    EXPECT_EQ(again.values(), expected);
    for (const auto& k : keys) EXPECT_TRUE(again.hasKey(k)) << k;
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST(SettingsStore, LeftoverTempFilesOfDeadWritersAreRemoved) {
    TempFolder dir;
    const std::string path = dir.file("settings.txt");
    LogLines log;
    {
        SettingsStore store(path, log.fn());
        store.setInt("coins", 3);
    }
    // A pid that surely belongs to no running process: a child we have already reaped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips destructors and exit handlers. A normal return in the child would go on running
    // the test and remove the folder the parent is still using.
    if (child == 0) ::_exit(0);
    // Until it is waited for, a finished child still occupies its pid and would look alive.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = path + ".tmp." + std::to_string(child);
    // The parent process is running and is not this one, so its pid stands for another live
    // writer.
    const std::string live = path + ".tmp." + std::to_string(::getppid());
    const std::string other = path + ".tmp.notapid";
    // All three hold the same bytes, so only the name can decide which one goes.
    for (const auto& f : {dead, live, other}) writeFile(f, "half a sav");

    // Opening a store does the clean-up, and the real settings must still load beside the
    // leftovers.
    EXPECT_EQ(loadValues(path, log), (ValueMap{{"coins", 3}}));
    EXPECT_FALSE(fs::exists(dead)) << "temp file of a dead writer kept";
    EXPECT_TRUE(fs::exists(live)) << "temp file of a live process removed";
    EXPECT_TRUE(fs::exists(other)) << "a file that is not ours removed";
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

}  // namespace
