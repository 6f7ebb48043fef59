#pragma once
// Scene files: JSON that a person can read and edit. See docs/architecture.md for the format.
// Loading checks everything and reports file, object, component and field of every error; a
// scene with any error is refused as a whole.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Scene.hpp"
#include "platform/Describe.hpp"

namespace swim::engine {

// What one scene may hold. Past these the scene is refused with a message naming the file and
// the object where the limit was hit.
//  - objects built, prefab copies included: a prefab that holds itself three times would
//    otherwise grow without end within the prefab nesting limit;
//  - objects nested in objects, across prefabs;
//  - prefabs inside prefabs (a prefab that contains itself is caught here).
// The scene file, each prefab file, and the nesting of JSON inside them are limited too (see
// SceneLoaderJson.hpp). Colliders cost by the pairs that touch: thousands of them piled at one
// spot make one physics step take seconds, the same number spread out does not.
constexpr long kMaxSceneObjects = 20000;
constexpr int kMaxObjectDepth = 48;
constexpr int kMaxPrefabDepth = 16;

std::unique_ptr<Scene> loadSceneFile(const std::string& file, int buildIndex, std::vector<std::string>& errors);
// The same from JSON already in memory; `file` names it in messages and anchors prefab paths.
std::unique_ptr<Scene> loadSceneJson(const nlohmann::json& doc, const std::string& file, int buildIndex,
                                     std::vector<std::string>& errors);

// A copy of an object with its children and components; handles that pointed inside the
// original point at the matching part of the copy.
std::unique_ptr<SceneObject> copyObject(const SceneObject& original);

// Field values as JSON, for state dumps.
nlohmann::json fieldToJson(Component& c, const FieldInfo& f);

}  // namespace swim::engine
