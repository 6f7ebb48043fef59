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

#include "engine/core/AtomicFile.hpp"
#include "engine/core/LimitedFile.hpp"

namespace swim::engine {
namespace {

constexpr std::string_view kHeader = "swimrace-settings 1";
constexpr std::string_view kHeaderPrefix = "swimrace-settings ";
constexpr std::string_view kEndPrefix = "end bytes=";
constexpr std::string_view kHashField = " fnv1a64=";
// A settings file is a few kilobytes; anything far larger is not one of ours.
constexpr std::size_t kMaxFileBytes = 4 << 20;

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
    bool tooLarge = false;
    switch (readLimitedFile(path_, kMaxFileBytes, text, why, &tooLarge)) {
        case LimitedRead::Missing:
            return true;  // first run: defaults
        case LimitedRead::Failed:
            // A file too large to be ours is damaged: it is set aside like any other.
            if (tooLarge) break;
            report("[error] could not read settings file " + path_ + ": " + why +
                   "; started from the defaults");
            return false;
        case LimitedRead::Ok:
            if (parseFile(text, values_, why)) return true;
            break;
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
