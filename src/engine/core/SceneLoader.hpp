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
