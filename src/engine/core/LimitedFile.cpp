/*
 * Reads a whole file into memory under a byte limit and refuses anything but a regular file. The
 * type and size are checked on the open descriptor, so checks and read concern the same file even
 * if the path is replaced meanwhile. Once the file is open, success and failure both run through
 * the single close at the end, and the text is left empty unless the result is Ok.
 */
#include "engine/core/LimitedFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace swim::engine {

LimitedRead readLimitedFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why,
                            bool* tooLarge) {
    text.clear();
    if (tooLarge) *tooLarge = false;
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer before the type
    // check below could refuse it. It changes nothing for regular files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // A missing file is told apart from a failure and leaves `why` untouched.
        if (errno == ENOENT) return LimitedRead::Missing;
        why = std::strerror(errno);
        return LimitedRead::Failed;
    }
    struct stat st {};
    LimitedRead result = LimitedRead::Ok;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        result = LimitedRead::Failed;
    } else if (S_ISDIR(st.st_mode)) {
        why = "it is a folder";
        result = LimitedRead::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        result = LimitedRead::Failed;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "larger than " + std::to_string(maxBytes) + " bytes";
        if (tooLarge) *tooLarge = true;
        result = LimitedRead::Failed;
    } else {
        // One byte past the limit shows a file that grew since fstat.
        text.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            // A full buffer means the file grew: stop once past the limit, else enlarge, to
            // maxBytes + 1 at most. With a limit of 100 and a file first seen at 10 bytes, the
            // sizes run 11, 23, 47, 95, 101.
            if (got == text.size()) {
                if (got > maxBytes) break;
                text.resize(std::min(text.size() * 2 + 1, maxBytes + 1));
            }
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                why = std::strerror(errno);
                result = LimitedRead::Failed;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        if (result == LimitedRead::Ok && got > maxBytes) {
            why = "larger than " + std::to_string(maxBytes) + " bytes";
            if (tooLarge) *tooLarge = true;
            result = LimitedRead::Failed;
        }
    }
    ::close(fd);
    if (result != LimitedRead::Ok) text.clear();
    return result;
}

}  // namespace swim::engine
