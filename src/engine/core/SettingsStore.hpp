#pragma once
// The stored settings: integers by string key, kept in memory and written behind to one file.
// A save writes a complete new file next to the old one and renames it over, so a crash at any
// moment leaves either the old or the new content on disk, never a torn file. A store path that
// is a symbolic link is saved through it into the file it leads to; a path that is (or leads to)
// a folder, a pipe, a device or a socket is never replaced: the store says so once and keeps the
// values in memory until the path can hold the file again.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace swim::engine {

class SettingsStore {
public:
    using LogFn = std::function<void(const std::string&)>;

    // Loads `path` if it exists. A file that fails its header or checksum is renamed aside
    // (path + ".corrupt", or ".corrupt.N" when that exists), reported through `log` with both
    // names, and the store starts from the defaults. An empty path keeps the store in memory only.
    SettingsStore(std::string path, LogFn log);
    ~SettingsStore();  // flushes
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int getInt(std::string_view key, int defaultValue) const;
    bool hasKey(std::string_view key) const;
    // Writing the value a key already holds marks nothing dirty and does no disk work.
    void setInt(std::string_view key, int value);

    // Write-behind: called once per frame with the real (unscaled) time in seconds; saves when
    // there are unsaved changes and at least `interval` seconds passed since the last save.
    void tick(double realSeconds, double interval = 1.0);
    // Saves now if there are unsaved changes. Returns false (and logs) when the disk refused.
    bool flush();

    bool dirty() const { return dirty_; }
    const std::string& path() const { return path_; }
    const std::map<std::string, int, std::less<>>& values() const { return values_; }
    // Number of completed saves, for tests and benchmarks.
    long saveCount() const { return saves_; }
    // Called after every completed save. The browser's file system lives in memory until it is
    // copied to the browser's storage: its window hands every save on to that copy here.
    void onSaved(std::function<void()> fn) { onSaved_ = std::move(fn); }

private:
    bool load();
    bool save();                    // writes the whole file now; false (and logged) on failure
    void report(const std::string& line) const;
    std::string path_;
    LogFn log_;
    std::map<std::string, int, std::less<>> values_;
    bool dirty_ = false;
    double lastSave_ = -1e300;
    double lastTick_ = -1e300;      // the time of the latest tick, so a flush restarts the interval
    long saves_ = 0;
    std::string lastRefusal_;       // the refusal said last (the path is not a file), said once
    std::function<void()> onSaved_;
};

}  // namespace swim::engine
