#pragma once
// Reading the game's JSON files (scenes, prefabs, the build manifest) with the limits of game
// data: a bounded file size, a bounded nesting depth, and no key written twice in one object
// (a reader that let the last one win would hide a mistake in the first).
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace swim::engine {

// Nesting of objects and arrays in one file. The shipped scenes use 16 at most.
constexpr int kMaxJsonDepth = 64;
// A scene or prefab file; the shipped ones are a few kilobytes.
constexpr std::size_t kMaxSceneFileBytes = 16u << 20;

// Parses `text`; on failure returns false and sets `why` to one line without the file name,
// e.g. `duplicate key "name" at objects[2]` or `nested deeper than 64 levels at objects[0]...`.
bool parseLimitedJson(std::string_view text, nlohmann::json& out, std::string& why, int maxDepth = kMaxJsonDepth);

// Reads and parses a file; `why` is one line that starts with the file name.
bool readLimitedJsonFile(const std::string& path, std::size_t maxBytes, nlohmann::json& out, std::string& why);

// The nesting depth of JSON already in memory, counted without recursion.
int jsonDepth(const nlohmann::json& j);

// A value as shown in an error message: compact and cut short after `maxChars`.
std::string shortDump(const nlohmann::json& j, std::size_t maxChars = 80);

}  // namespace swim::engine
