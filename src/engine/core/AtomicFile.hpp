#pragma once
// The file-system steps of the stored settings' atomic save: a temp file written whole and synced,
// renamed over the file, its folder made first; a damaged file moved aside under a free
// ".corrupt" name; temp files of dead savers cleared away; the path a save may replace.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace swim::engine {

// "a/b/c.txt" -> "a/b"; "c.txt" -> "."; "/c.txt" -> "/".
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
// Creates `folder` and its missing parents. On failure names the folder that could not be made.
bool makeFolders(const std::string& folder, std::string& failed, int& err);
// Writes all of `bytes`, retrying after interruptions; false with errno set.
bool writeAll(int fd, std::string_view bytes);
// fsync, retried after interruptions.
int syncRetrying(int fd);
// What a path that is not a regular file is, in a message ("it is a folder").
const char* kindOf(mode_t mode);
// The file a save replaces: the path itself, or the file its symbolic links lead to (a link
// that leads nowhere yet names the file to create). False, with `why` (and the errno in `err`),
// when the path is or leads to something that is not a regular file: that is never replaced.
bool resolveStoreFile(const std::string& path, std::string& file, std::string& why, int& err);
// Moves a damaged file to the first free "<path>.corrupt[.N]" name.
bool moveAside(const std::string& path, std::string& movedTo, int& err);
// Removes "<name>.tmp.<pid>" files whose writing process no longer exists.
void removeStaleTempFiles(const std::string& path);

}  // namespace swim::engine
