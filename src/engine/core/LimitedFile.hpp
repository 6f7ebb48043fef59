#pragma once
// Reading a data file whole, but only a regular file of a sane size: a path that names a
// device (/dev/zero), a pipe or a folder is refused at once instead of being read for ever or
// blocking the start.
#include <cstddef>
#include <string>

namespace swim::engine {

enum class LimitedRead { Ok, Missing, Failed };

// Reads `path` into `text`. Missing: nothing exists at the path. Failed: `why` says in a few
// words what is wrong ("it is a folder", "not a regular file", "larger than N bytes", an errno
// text). Symbolic links are followed; the file they lead to must be regular. `tooLarge`, when
// given, says whether a failure was the size alone.
LimitedRead readLimitedFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why,
                            bool* tooLarge = nullptr);

}  // namespace swim::engine
