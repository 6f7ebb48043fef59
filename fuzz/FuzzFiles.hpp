#pragma once
// What the fuzz targets share: a private scratch folder for the files an input becomes, and the
// bundle format of the scene target (a scene file followed by the prefab files it uses):
//
//   { "objects": [ { "prefab": "prefabs/car.json" } ] }
//   #file prefabs/car.json
//   { "root": { "name": "Car" } }
//
// The first part is the scene; each "#file NAME" line starts the next file, NAME relative to
// the scene's folder, which is two folders deep so that "../prefabs/x.json" works (names that
// would leave the bundle's folder are skipped).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace swim::fuzz {

// A folder of this process only, made once, under /dev/shm when it exists (the targets write a
// file per input).
const std::string& scratchFolder();

// Writes `text` to `name` under the scratch folder (creating folders); returns the full path.
std::string writeScratch(std::string_view name, std::string_view text);

// Splits a bundle into (name, text) parts; the first is named "scene.json".
std::vector<std::pair<std::string, std::string>> splitBundle(std::string_view data);

// Writes a bundle's files under `folder` of the scratch folder (cleared first): the scene as
// a/b/scene.json, the other files by their names (those that would leave the folder, or take the
// scene's place, are skipped). Returns the scene file's full path.
std::string writeBundle(std::string_view folder, std::string_view data);

// Aborts (so the fuzzer keeps the input) when a message the player sees spans several lines.
void requireOneLine(std::string_view message, const char* what);

}  // namespace swim::fuzz
