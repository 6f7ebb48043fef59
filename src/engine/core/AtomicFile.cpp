#include "engine/core/AtomicFile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace swim::engine {

namespace {

// How many ".corrupt.N" names to try before giving up on keeping the damaged file.
constexpr int kMaxCorruptNames = 1000;

bool pidFrom(std::string_view text, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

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
            why = std::strerror(err);
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        p = !target.empty() && target[0] == '/' ? target : folderOf(p) + "/" + target;
    }
    err = ELOOP;
    why = std::strerror(err);
    return false;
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
        if (!name.starts_with(prefix) || !pidFrom(name.substr(prefix.size()), pid)) continue;
        if (pid <= 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string full = folder + "/" + std::string(name);
        ::unlink(full.c_str());
    }
    ::closedir(dir);
}

}  // namespace swim::engine
