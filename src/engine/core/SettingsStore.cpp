#include "engine/core/SettingsStore.hpp"

// File layout (plain text, one record per line, every line ends with '\n'):
//
//   swimrace-settings 1
//   best_time=8123
//   music%20volume=70
//   end bytes=52 fnv1a64=0123456789abcdef
//
// Keys are written percent-escaped: every byte outside '!'..'~', and '%' and '=' themselves,
// becomes %XX (upper-case hex). So any key, including an empty one or one holding '=', a line
// break or a NUL, round-trips, and the first '=' on a line always ends the key. Values are
// plain decimal 32-bit integers. The end line gives the byte length and the FNV-1a 64 hash of
// everything before it, so a cut or altered file is caught on load.
//
// A save writes "<path>.tmp.<pid>", syncs it, renames it over <path> and syncs the folder.
// A temp file left by a process that died mid-save is removed the next time the file is opened.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace swim::engine {
namespace {

constexpr std::string_view kHeader = "swimrace-settings 1";
constexpr std::string_view kHeaderPrefix = "swimrace-settings ";
constexpr std::string_view kEndPrefix = "end bytes=";
constexpr std::string_view kHashField = " fnv1a64=";
// A settings file is a few kilobytes; anything far larger is not one of ours.
constexpr off_t kMaxFileBytes = 4 << 20;
// How many ".corrupt.N" names to try before giving up on keeping the damaged file.
constexpr int kMaxCorruptNames = 1000;

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool isPlainKeyByte(unsigned char c) { return c >= 0x21 && c <= 0x7e && c != '%' && c != '='; }

void appendEscapedKey(std::string& out, std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : key) {
        if (isPlainKeyByte(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes appendEscapedKey; false when the text holds a raw byte we never write or a bad escape.
bool unescapeKey(std::string_view text, std::string& key) {
    key.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return false;
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            key += static_cast<char>((hi << 4) | lo);
            i += 2;
        } else if (isPlainKeyByte(static_cast<unsigned char>(c))) {
            key += c;
        } else {
            return false;
        }
    }
    return true;
}

template <typename T>
bool parseWhole(std::string_view text, T& out, int base = 10) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out, base);
    return ec == std::errc() && ptr == end;
}

std::string errnoText(int err) { return std::strerror(err); }

// Bytes from the file as shown in a message: control characters and bytes past ASCII escaped
// (so a damaged file cannot break or forge log lines), cut short after 32.
std::string shownBytes(std::string_view bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < 32; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (bytes.size() > 32) out += "...";
    return out;
}

// Checks a whole file image and fills `out`; on failure returns false and says why in `why`.
bool parseFile(std::string_view text, std::map<std::string, int, std::less<>>& out,
               std::string& why) {
    out.clear();
    if (text.empty()) {
        why = "empty file";
        return false;
    }
    const std::size_t headerEnd = text.find('\n');
    const std::string_view header = text.substr(0, headerEnd);
    if (!header.starts_with(kHeaderPrefix)) {
        why = "bad header";
        return false;
    }
    if (headerEnd == std::string_view::npos) {
        why = "cut short after the header";
        return false;
    }
    if (header != kHeader) {
        why = "unknown version \"" + shownBytes(header.substr(kHeaderPrefix.size())) + "\"";
        return false;
    }
    if (text.back() != '\n') {
        why = "cut short (last line incomplete)";
        return false;
    }
    // The end line is the last line; the header's '\n' is at worst the one just before it.
    const std::size_t endStart = text.rfind('\n', text.size() - 2) + 1;
    if (endStart <= headerEnd) {
        why = "cut short (no end line)";
        return false;
    }
    const std::string_view endLine = text.substr(endStart, text.size() - 1 - endStart);
    if (!endLine.starts_with("end ")) {
        why = "cut short (no end line)";
        return false;
    }
    const std::size_t hashAt = endLine.find(kHashField);
    std::uint64_t declaredBytes = 0;
    std::uint64_t declaredHash = 0;
    const std::string_view hashText =
        hashAt == std::string_view::npos ? std::string_view() : endLine.substr(hashAt + kHashField.size());
    if (!endLine.starts_with(kEndPrefix) || hashAt == std::string_view::npos ||
        !parseWhole(endLine.substr(kEndPrefix.size(), hashAt - kEndPrefix.size()), declaredBytes) ||
        hashText.size() != 16 || !parseWhole(hashText, declaredHash, 16)) {
        why = "bad end line";
        return false;
    }
    if (declaredBytes != endStart) {
        why = "length mismatch: end line says " + std::to_string(declaredBytes) + " bytes, found " +
              std::to_string(endStart);
        return false;
    }
    if (fnv1a64(text.substr(0, endStart)) != declaredHash) {
        why = "bad checksum";
        return false;
    }

    std::string key;
    int lineNo = 1;
    std::size_t pos = headerEnd + 1;
    while (pos < endStart) {
        ++lineNo;
        const std::size_t nl = text.find('\n', pos);  // always found: the end line follows
        const std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        const std::size_t eq = line.find('=');
        int value = 0;
        if (eq == std::string_view::npos) {
            why = "line " + std::to_string(lineNo) + " has no '='";
            return false;
        }
        if (!unescapeKey(line.substr(0, eq), key)) {
            why = "line " + std::to_string(lineNo) + " has a badly written key";
            return false;
        }
        if (!parseWhole(line.substr(eq + 1), value)) {
            why = "line " + std::to_string(lineNo) + " has a value that is not a 32-bit integer";
            return false;
        }
        if (!out.emplace(key, value).second) {
            why = "line " + std::to_string(lineNo) + " repeats a key";
            return false;
        }
    }
    return true;
}

std::string serialize(const std::map<std::string, int, std::less<>>& values) {
    std::string text;
    text.reserve(32 + values.size() * 24);
    text += kHeader;
    text += '\n';
    char num[24];
    for (const auto& [key, value] : values) {
        appendEscapedKey(text, key);
        text += '=';
        auto res = std::to_chars(num, num + sizeof num, value);
        text.append(num, res.ptr);
        text += '\n';
    }
    const std::uint64_t hash = fnv1a64(text);
    const std::size_t bytes = text.size();
    text += kEndPrefix;
    text += std::to_string(bytes);
    text += kHashField;
    auto res = std::to_chars(num, num + sizeof num, hash, 16);
    text.append(16 - static_cast<std::size_t>(res.ptr - num), '0');
    text.append(num, res.ptr);
    text += '\n';
    return text;
}

// "a/b/c.txt" -> "a/b"; "c.txt" -> "."; "/c.txt" -> "/".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates `folder` and its missing parents. On failure names the folder that could not be made.
bool makeFolders(const std::string& folder, std::string& failed, int& err) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i != folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0755) == 0) continue;
        err = errno;
        if (err == EEXIST && ::stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            err = ENOTDIR;
        }
        failed = part;
        return false;
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // no progress and no error: treat as a full disk rather than spin
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int syncRetrying(int fd) {
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r;
}

// What a path that is not a regular file is, in a message.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

// The file a save replaces: the path itself, or the file its symbolic links lead to (a link
// that leads nowhere yet names the file to create). False, with `why` (and the errno in `err`),
// when the path is or leads to something that is not a regular file: that is never replaced.
bool resolveStoreFile(const std::string& path, std::string& file, std::string& why, int& err) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            // Nothing there yet (a first save creates it), or a folder on the way that is not
            // one or cannot be entered: the save itself then says which.
            file = p;
            return true;
        }
        if (S_ISREG(st.st_mode)) {
            file = p;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            why = std::string(kindOf(st.st_mode)) + ", not a settings file";
            if (p != path) why += " (the link " + path + " leads to " + p + ")";
            return false;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
        if (n < 0) {
            err = errno;
            why = errnoText(err);
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        p = !target.empty() && target[0] == '/' ? target : folderOf(p) + "/" + target;
    }
    err = ELOOP;
    why = errnoText(err);
    return false;
}

enum class ReadResult { Missing, Ok, Failed };

ReadResult readWholeFile(const std::string& path, std::string& text, std::string& why) {
    // O_NONBLOCK: a pipe at the path would otherwise block the start until someone writes to
    // it; the type check below refuses it. Regular files read the same either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = errnoText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, &st) != 0) {
        why = errnoText(errno);
        result = ReadResult::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        why = std::string(kindOf(st.st_mode)) + ", not a settings file";
        result = ReadResult::Failed;
    } else {
        // Read one byte past the limit so an oversized file shows up as such.
        text.resize(static_cast<std::size_t>(std::min(st.st_size, kMaxFileBytes) + 1));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                why = errnoText(errno);
                result = ReadResult::Failed;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
            if (got == text.size() && got <= static_cast<std::size_t>(kMaxFileBytes)) {
                text.resize(text.size() * 2);  // the file grew since fstat
            }
        }
        text.resize(got);
    }
    ::close(fd);
    return result;
}

// Moves a damaged file to the first free "<path>.corrupt[.N]" name. A hard link claims the name
// without racing another process; folders that cannot hold links fall back to a checked rename.
bool moveAside(const std::string& path, std::string& movedTo, int& err) {
    err = 0;
    for (int n = 0; n < kMaxCorruptNames; ++n) {
        std::string candidate = path + ".corrupt";
        if (n > 0) candidate += "." + std::to_string(n);
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            const bool unlinked = ::unlink(path.c_str()) == 0;
            err = errno;
            if (!unlinked) ::unlink(candidate.c_str());  // keep one copy, not two
            movedTo = std::move(candidate);
            return unlinked;
        }
        if (errno == EEXIST) continue;
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), candidate.c_str()) == 0) {
            movedTo = std::move(candidate);
            return true;
        }
        err = errno;
        movedTo = std::move(candidate);
        return false;
    }
    err = EEXIST;
    movedTo = path + ".corrupt.*";
    return false;
}

// Removes "<name>.tmp.<pid>" files whose writing process no longer exists. Files of live
// processes (or of ourselves) are left alone: they may be a save in progress.
void removeStaleTempFiles(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = nameOf(path) + ".tmp.";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        long pid = 0;
        if (!name.starts_with(prefix) || !parseWhole(name.substr(prefix.size()), pid)) continue;
        if (pid <= 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string full = folder + "/" + std::string(name);
        ::unlink(full.c_str());
    }
    ::closedir(dir);
}

}  // namespace

SettingsStore::SettingsStore(std::string path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {
    if (!path_.empty()) {
        load();
        std::string target, why;
        int err = 0;
        removeStaleTempFiles(resolveStoreFile(path_, target, why, err) ? target : path_);
    }
}

SettingsStore::~SettingsStore() {
    try {
        flush();
    } catch (...) {
        // Out of memory while building the file, or a throwing log: nothing more we can do here.
    }
}

void SettingsStore::report(const std::string& line) const {
    if (log_) log_(line);
}

bool SettingsStore::load() {
    std::string text;
    std::string why;
    switch (readWholeFile(path_, text, why)) {
        case ReadResult::Missing:
            return true;  // first run: defaults
        case ReadResult::Failed:
            report("[error] could not read settings file " + path_ + ": " + why +
                   "; started from the defaults");
            return false;
        case ReadResult::Ok:
            break;
    }
    if (text.size() > static_cast<std::size_t>(kMaxFileBytes)) {
        why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else if (parseFile(text, values_, why)) {
        return true;
    }
    values_.clear();
    std::string movedTo;
    int err = 0;
    // Through a symbolic link the damaged file is the one it leads to; the link stays.
    std::string damaged, unused;
    if (!resolveStoreFile(path_, damaged, unused, err)) damaged = path_;
    if (moveAside(damaged, movedTo, err)) {
        report("[store] settings file " + path_ + " is damaged (" + why + "); moved it to " + movedTo +
               " and started from the defaults");
    } else {
        report("[error] settings file " + path_ + " is damaged (" + why + ") and could not be moved to " +
               movedTo + ": " + errnoText(err) + "; started from the defaults");
    }
    return false;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::setInt(std::string_view key, int value) {
    // lower_bound serves both as the lookup and as the insertion hint, so a new key costs one walk.
    const auto it = values_.lower_bound(key);
    if (it != values_.end() && it->first == key) {
        if (it->second == value) return;
        it->second = value;
    } else {
        values_.emplace_hint(it, std::string(key), value);
    }
    dirty_ = true;
}

void SettingsStore::tick(double realSeconds, double interval) {
    if (!std::isfinite(realSeconds)) return;
    lastTick_ = realSeconds;
    if (!dirty_) return;
    if (path_.empty()) {  // memory-only store: nothing to write to
        dirty_ = false;
        return;
    }
    // A clock that went backwards (a restarted timer) counts as "interval passed".
    if (realSeconds - lastSave_ >= interval || realSeconds < lastSave_) {
        // A failed save waits a full interval too, so a full disk logs once per interval, not per frame.
        lastSave_ = realSeconds;
        save();
    }
}

bool SettingsStore::flush() {
    if (!dirty_) return true;
    if (path_.empty()) {  // memory-only store: nothing to write to
        dirty_ = false;
        return true;
    }
    lastSave_ = lastTick_;
    return save();
}

bool SettingsStore::save() {
    std::string target;
    std::string refusal;
    int err = 0;
    // Said once while it lasts: retrying every interval would only repeat it.
    auto refuse = [&](const std::string& why) {
        const std::string line = "[error] could not save settings file " + path_ + ": " + why +
                                 "; this run's progress stays in memory until it can be saved";
        if (line != lastRefusal_) report(line);
        lastRefusal_ = line;
        return false;
    };
    const std::string text = serialize(values_);
    // The reader takes a larger file for a damaged one and sets it aside with all progress:
    // such a file is never written.
    if (text.size() > static_cast<std::size_t>(kMaxFileBytes))
        return refuse("the settings would be larger than the " + std::to_string(kMaxFileBytes) +
                      " bytes a settings file may hold");
    if (!resolveStoreFile(path_, target, refusal, err)) return refuse(refusal + " (" + errnoText(err) + ")");
    if (!lastRefusal_.empty()) {
        report("[store] settings file " + path_ + " can be saved again");
        lastRefusal_.clear();
    }
    const std::string folder = folderOf(target);
    const std::string temp = target + ".tmp." + std::to_string(::getpid());

    std::string failedAt;
    auto fail = [&](const std::string& what, const std::string& file) {
        report("[error] could not save settings file " + path_ + ": " + what + " " + file + ": " +
               errnoText(err));
        return false;
    };

    if (!makeFolders(folder, failedAt, err)) return fail("creating folder", failedAt);

    const int fd = ::open(temp.c_str(), O_CREAT | O_TRUNC | O_CLOEXEC | O_WRONLY, 0644);
    if (fd < 0) {
        err = errno;
        return fail("creating", temp);
    }
    const char* step = nullptr;
    std::string stepFile = temp;
    if (!writeAll(fd, text)) {
        step = "writing";
    } else if (syncRetrying(fd) != 0) {
        step = "syncing";
    }
    if (step != nullptr) err = errno;
    if (::close(fd) != 0 && step == nullptr) {
        err = errno;
        step = "closing";
    }
    if (step == nullptr && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        step = "renaming";
        stepFile = temp + " over " + target;
    }
    if (step != nullptr) {
        ::unlink(temp.c_str());
        return fail(step, stepFile);
    }

    // Sync the folder so the rename itself survives a power cut. Some file systems cannot sync a
    // folder (EINVAL); the file is in place then and there is nothing more to do.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        err = errno;
        return fail("opening folder", folder);
    }
    const int synced = syncRetrying(dirFd);
    err = errno;
    ::close(dirFd);
    if (synced != 0 && err != EINVAL) return fail("syncing folder", folder);

    dirty_ = false;
    ++saves_;
    if (onSaved_) onSaved_();
    return true;
}

}  // namespace swim::engine
